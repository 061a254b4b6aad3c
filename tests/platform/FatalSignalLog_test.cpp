#include "platform/FatalSignalLog.h"
#include "support/TestHome.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(FatalSignalLogDeathTest, AFatalSignalLeavesAReportAndStillEndsTheProcess)
{
    // Forked without a new exec, so that the child writes where this test reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString path =
        testsupport::makeScratchFolder(QStringLiteral("crash")) + QStringLiteral("/Hourmark.crash.log");
    testsupport::writeFile(path, "earlier report\n");

    EXPECT_EXIT(
        {
            platform::FatalSignalLog::install(path, QStringLiteral("Hourmark"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    const QByteArray report = testsupport::readFile(path);
    EXPECT_TRUE(
        report.startsWith("earlier report\nHourmark quit unexpectedly on signal 11 (SEGV).\nCall stack:\n"))
        << report.constData();
}

} // namespace

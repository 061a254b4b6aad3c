#include "platform/FatalSignalLog.h"
#include "support/NamedPipe.h"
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

// A pipe in the report's place (nobody reading it) must not hold the dying process: the open
// would wait for a reader, and the write then end the process by another signal. The report is
// left out, and the process still ends by its own signal.
TEST(FatalSignalLogDeathTest, APipeInTheReportsPlaceNeitherWaitsNorChangesTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const testsupport::NamedPipe pipe(testsupport::makeScratchFolder(QStringLiteral("crash-pipe")) +
                                      QStringLiteral("/Hourmark.crash.log"));
    ASSERT_TRUE(pipe.made());

    EXPECT_EXIT(
        {
            platform::FatalSignalLog::install(pipe.path(), QStringLiteral("Hourmark"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

} // namespace

#include "support/AnotherUser.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The child's exit status when it could not become the other user; gtest's own are 0 and 1.
constexpr int kCouldNotBecomeUser = 125;
constexpr int kChildMilliseconds = 120 * 1000;

} // namespace

void runThisTestAsAnotherUser()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const passwd* account = ::getpwnam("nobody");
    if (!account)
        GTEST_SKIP() << "passed over: there is no account \"nobody\" to run the test as";
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    if (uid == ::geteuid())
        GTEST_SKIP() << "passed over: this test already runs as \"nobody\", for whom nothing is refused";

    QProcess child;
    // The test program as this process runs it: the child cannot be stopped by a folder on
    // its path that the other user may not enter.
    child.setProgram(QStringLiteral("/proc/self/exe"));
    child.setArguments(
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // A home of its own, which its test main makes where that user may write.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOURMARK_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"})
        environment.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QStringLiteral("/"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(kCouldNotBecomeUser);
    });
    child.start();
    if (!child.waitForStarted())
        GTEST_SKIP() << "passed over: the test program could not be started as \"nobody\": "
                     << child.errorString().toStdString();
    if (!child.waitForFinished(kChildMilliseconds)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the test run as \"nobody\" did not end:\n" << child.readAll().toStdString();
    }
    const QByteArray output = child.readAll();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == kCouldNotBecomeUser)
        GTEST_SKIP() << "passed over: this process may not run a child as \"nobody\"";
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
        output.contains("[  SKIPPED ] 1 test"))
        GTEST_SKIP() << "passed over as \"nobody\" too:\n" << output.toStdString();
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test"))
        << "as \"nobody\":\n"
        << output.toStdString();
}

} // namespace testsupport

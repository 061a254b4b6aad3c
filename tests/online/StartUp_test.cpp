#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using onlinetest::TestHttpServer;

// The program itself, started in a home of its own whose settings name the test server:
// the launch starts both schedules and runs both checks silently.
TEST(StartUpTest, TheLaunchRunsBothChecksSilentlyAgainstTheServer)
{
    TestHttpServer server;
    server.setReply(QStringLiteral("/version.php"), "<versions/>");
    server.setReply(QStringLiteral("/incompatibilities.php"), "<list/>");
    const QString home = testsupport::makeScratchFolder(QStringLiteral("launch-home"));
    testsupport::writeFile(home + QStringLiteral("/config/Orvelle Media/Hourmark/Settings.xpref"),
                           "ApplicationServer\n" + server.base().toUtf8() + "\n");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOURMARK_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HM_BUILD_DIR "/hourmark"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Real time here: the program is another process, and this loop serves its requests.
    const QDeadlineTimer deadline(30000);
    while (server.requests.size() < 2 && !deadline.hasExpired() && program.state() == QProcess::Running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList paths;
    for (const QString& request : server.requests)
        paths.append(request.section(QLatin1Char('?'), 0, 0));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/version.php"), QStringLiteral("/incompatibilities.php")}));

    // Let the incompatibility reply arrive and the check store its time before quitting.
    const QString display = home + QStringLiteral("/config/Orvelle Media/Hourmark/Display Settings.xpref");
    const auto stored = [&] {
        QFile file(display);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("lastIncompatibilityCheck");
    };
    const QDeadlineTimer written(20000);
    while (!stored() && !written.hasExpired() && program.state() == QProcess::Running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(stored());
    const QByteArray settings = testsupport::readFile(display);
    EXPECT_TRUE(settings.contains("LastVersionCheck"));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

/*
 * Installs the build into a scratch prefix with cmake, checks the files it lays out, the desktop
 * entry and the icon, then starts the installed binary on a scratch home and stops it with
 * SIGTERM. Every external tool goes through run, which merges standard output and standard error
 * so a failing assertion prints both, and which gives -1 for a crash. The program finds its home
 * through HOURMARK_HOME, so its config, data and log land under the fixture's home.
 */
#include "support/TestHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// What "cmake --install" lays out under a prefix of the test's own, and the program started
// from there, as a user starts it from the desktop's menu.
class InstalledProgramTest : public ::testing::Test {
protected:
    // On a two-minute timeout it returns a marker text and leaves exitCode unchanged, so callers
    // set it to -1 first; a crash sets -1, and a normal end sets the program's own code.
    static QString run(const QString& program, const QStringList& arguments, int* exitCode)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000))
            return QStringLiteral("did not finish");
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromLocal8Bit(process.readAll());
    }
    QString installed(const QString& relative) const { return prefix + QLatin1Char('/') + relative; }

    const QString prefix = testsupport::makeScratchFolder(QStringLiteral("installed prefix"));
    const QString home = testsupport::makeScratchFolder(QStringLiteral("installed-home"));
};

TEST_F(InstalledProgramTest, InstallsTheProgramItsResourcesADesktopEntryAndItsIcon)
{
    int exitCode = -1;
    const QString output =
        run(QStringLiteral(HM_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(HM_BUILD_DIR), QStringLiteral("--prefix"), prefix},
            &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    for (const char* file : {"bin/hourmark", "share/hourmark/Hourmark.xdb", "share/hourmark/Help/index.html",
                             "share/hourmark/Toolbar.images", "share/applications/hourmark.desktop"})
        EXPECT_TRUE(QFileInfo::exists(installed(QString::fromLatin1(file)))) << file;
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/hourmark"))).isExecutable());
    // QImage gives a 0x0 size when the file is missing or unreadable, so this one check covers
    // both that the icon is there and that it is 128 pixels square.
    EXPECT_EQ(QImage(installed(QStringLiteral("share/icons/hicolor/128x128/apps/hourmark.png"))).size(),
              QSize(128, 128));

    // The entry starts the program where it was installed: the prefix has a blank in it.
    const QString program = installed(QStringLiteral("bin/hourmark"));
    const QString entry = QString::fromUtf8(
        testsupport::readFile(installed(QStringLiteral("share/applications/hourmark.desktop"))));
    // Each expected text must equal a whole line of the entry, so an extra argument or a stray
    // quote fails it.
    for (const QString& line :
         {QStringLiteral("Exec=\"") + program + QLatin1Char('"'), QStringLiteral("TryExec=") + program,
          QStringLiteral("Icon=hourmark"), QStringLiteral("Categories=Office;ProjectManagement;")})
        EXPECT_TRUE(entry.split(QLatin1Char('\n')).contains(line)) << line.toStdString() << "\n"
                                                                   << entry.toStdString();
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional; when it is there, it must exit 0 and print nothing, warnings
    // included.
    if (!validate.isEmpty()) {
        const QString complaints =
            run(validate, {installed(QStringLiteral("share/applications/hourmark.desktop"))}, &exitCode);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(complaints, QString());
    }

    // Started from the prefix, the program copies its starter database from share/hourmark.
    QProcess started;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOURMARK_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without a session bus address the program cannot reach the user's session bus.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    started.setProcessEnvironment(environment);
    // Its launch checks ask a loopback port that refuses them.
    testsupport::writeFile(home + QStringLiteral("/config/Orvelle Media/Hourmark/Settings.xpref"),
                           "ApplicationServer\nhttp://127.0.0.1:1\n");
    // The settings are written before the start, so this first launch already sends its checks to
    // the loopback.
    started.start(program, {});
    ASSERT_TRUE(started.waitForStarted(10000));
    const QString tracker =
        home + QStringLiteral("/config/Orvelle Media/Hourmark/Hourmark Crash Watcher.ovlock");
    const QDeadlineTimer deadline(20000);
    // Polls in 20 ms steps until the tracker appears, 20 s pass or the program ends; the assertion
    // after it then needs only the file.
    while (!QFileInfo::exists(tracker) && !deadline.hasExpired() && started.state() == QProcess::Running)
        started.waitForFinished(20);
    ASSERT_TRUE(QFileInfo::exists(tracker));
    ::kill(static_cast<pid_t>(started.processId()), SIGTERM);
    ASSERT_TRUE(started.waitForFinished(20000));
    EXPECT_EQ(started.exitCode(), 0);
    // A SQLite database file begins with these 16 header bytes, the NUL included, so the copied
    // starter database must be a real database.
    EXPECT_EQ(
        testsupport::readFile(home + QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb")).left(16),
        QByteArray("SQLite format 3\0", 16));
    // Read after the program has ended, so every line this launch logged is in the file.
    EXPECT_FALSE(testsupport::readFile(home + QStringLiteral("/state/Orvelle Media/Hourmark.log"))
                     .contains("starter database"));
}

} // namespace

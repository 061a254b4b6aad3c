#include "support/TestHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The program itself, started as a user starts it, in a home of its own. Every scenario
// runs in this one test, one copy after another, so that no other test's copy of the
// program counts as a second copy of this one.
class HourmarkProcessTest : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOURMARK_HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(HM_BUILD_DIR "/hourmark"), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Waits for the running program to reach a state it shows on the disk; false when it
    // ended or took too long.
    static bool waitFor(QProcess& process, const std::function<bool()>& reached)
    {
        const QDeadlineTimer deadline(20000);
        while (!reached()) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForFinished(20);
        }
        return true;
    }

    // A termination signal quits through the close protocol, so the program ends normally.
    static void terminate(QProcess& process)
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    QString file(const QString& relative) const { return home + QLatin1Char('/') + relative; }
    bool exists(const QString& relative) const { return QFile::exists(file(relative)); }
    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const QString home = testsupport::makeScratchFolder(QStringLiteral("process-home"));
    const QString tracker = QStringLiteral("config/Orvelle Media/Hourmark/Hourmark Crash Watcher.ovlock");
    const QString displaySettings = QStringLiteral("config/Orvelle Media/Hourmark/Display Settings.xpref");
    const QString settings = QStringLiteral("config/Orvelle Media/Hourmark/Settings.xpref");
    const QString dataFile = QStringLiteral("data/Orvelle Media/Hourmark/Hourmark.xdb");
    const QString logFile = QStringLiteral("state/Orvelle Media/Hourmark.log");
};

TEST_F(HourmarkProcessTest, LaunchesQuitsOnATerminationSignalAndTellsKilledRunsAndSecondCopies)
{
    // A first launch: the tracker exists while the program runs, and the quit removes it.
    auto first = start();
    ASSERT_TRUE(waitFor(*first, [&] { return exists(tracker); }));
    terminate(*first);
    EXPECT_FALSE(exists(tracker));
    EXPECT_TRUE(read(displaySettings).contains("DefaultsSet"));
    EXPECT_TRUE(exists(dataFile));

    // A second launch writes nothing.
    const QByteArray display = read(displaySettings);
    const QByteArray settingsBefore = read(settings);
    const QDateTime displayTime = QFileInfo(file(displaySettings)).lastModified();
    const QByteArray data = read(dataFile);
    auto second = start();
    ASSERT_TRUE(waitFor(*second, [&] { return exists(tracker); }));
    terminate(*second);
    EXPECT_EQ(read(displaySettings), display);
    EXPECT_EQ(QFileInfo(file(displaySettings)).lastModified(), displayTime);
    EXPECT_EQ(read(settings), settingsBefore);
    EXPECT_EQ(read(dataFile), data);

    // A killed run leaves its tracker, and the next launch reports the bad quit.
    auto killed = start();
    ASSERT_TRUE(waitFor(*killed, [&] { return exists(tracker); }));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(20000));
    EXPECT_TRUE(exists(tracker));
    auto afterKill = start();
    ASSERT_TRUE(waitFor(*afterKill, [&] { return read(logFile).contains("was not quit properly"); }));
    terminate(*afterKill);
    EXPECT_FALSE(exists(tracker));

    // A second copy is asked whether to quit; with nobody to answer, it takes the default,
    // quits, and leaves the first copy's tracker in place.
    auto running = start();
    ASSERT_TRUE(waitFor(*running, [&] { return exists(tracker); }));
    auto secondCopy = start();
    ASSERT_TRUE(secondCopy->waitForFinished(20000));
    EXPECT_EQ(secondCopy->exitCode(), 0);
    EXPECT_TRUE(exists(tracker));
    EXPECT_EQ(running->state(), QProcess::Running);
    terminate(*running);
    EXPECT_FALSE(exists(tracker));
}

} // namespace

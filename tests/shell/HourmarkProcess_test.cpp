#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "support/TestHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program itself, started as a user starts it, in a home of its own. A second copy is
// one on the same home, so each test's copies meet only each other.
class HourmarkProcessTest : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> start(const QString& inHome = {})
    {
        auto process = std::make_unique<QProcess>();
        const QString chosenHome = inHome.isEmpty() ? home : inHome;
        keepChecksOnLoopback(chosenHome);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOURMARK_HOME"), chosenHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // As on a bare X server or over ssh: no session bus, and none may be started.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(HM_BUILD_DIR "/hourmark"), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // The launch's online checks ask a loopback port that refuses them: no test of the
    // program reaches beyond this machine, and a refused check writes nothing.
    void keepChecksOnLoopback(const QString& someHome) const
    {
        const QString userSettings = someHome + QLatin1Char('/') + settings;
        if (QFileInfo(someHome).isDir() && !QFileInfo::exists(userSettings))
            testsupport::writeFile(userSettings, "ApplicationServer\nhttp://127.0.0.1:1\n");
    }

    // The processes, this test's copies of the program or anything they left running, whose
    // environment names the home.
    static QStringList processesIn(const QString& someHome)
    {
        const QByteArray mark = "HOURMARK_HOME=" + QFile::encodeName(someHome) + '\0';
        QStringList found;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (pid.toInt() > 0 && environ.open(QIODevice::ReadOnly) && environ.readAll().contains(mark))
                found << pid;
        }
        return found;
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
    static void terminate(QProcess& process, int signal = SIGTERM)
    {
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // An X display of our own, when Xvfb and xdotool are there; Xvfb names the free number
    // it took. Empty when the tools are missing.
    QString startDisplay()
    {
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            return {};
        server = std::make_unique<QProcess>();
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server->waitForReadyRead(20000))
            return {};
        display = QLatin1Char(':') + QString::fromLatin1(server->readLine().trimmed());
        return display;
    }
    // The program on that display.
    std::unique_ptr<QProcess> startOnDisplay()
    {
        auto process = std::make_unique<QProcess>();
        keepChecksOnLoopback(home);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOURMARK_HOME"), home);
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The system's keyboard-map library reads a string to its allocation's end, which the
        // sanitizer's strict string checks take for an overflow; the rest of the checks stay.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":strict_string_checks=0"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(HM_BUILD_DIR "/hourmark"), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
    QString xdo(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(environment);
        tool.start(xdotool, arguments);
        tool.waitForFinished(20000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }
    void TearDown() override
    {
        if (server) {
            server->kill();
            server->waitForFinished(10000);
        }
    }

    QString xvfb;
    QString xdotool;
    QString display;
    std::unique_ptr<QProcess> server;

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

    // SIGHUP (the terminal or the session going away) is a proper quit, not a bad one.
    auto hungUp = start();
    ASSERT_TRUE(waitFor(*hungUp, [&] { return exists(tracker); }));
    terminate(*hungUp, SIGHUP);
    EXPECT_FALSE(exists(tracker));
    const qsizetype badQuits = read(logFile).count("was not quit properly");
    auto afterHangUp = start();
    ASSERT_TRUE(waitFor(*afterHangUp, [&] { return exists(tracker); }));
    terminate(*afterHangUp);
    EXPECT_EQ(read(logFile).count("was not quit properly"), badQuits);

    // Nothing the program started outlives it (no bus daemon of its own).
    EXPECT_EQ(processesIn(home), QStringList());
}

// Every setting a million digits long, as a broken or hostile edit leaves them: the program
// starts with its defaults, keeps both files aside whole, and writes short ones.
TEST_F(HourmarkProcessTest, SettingsOfAMegabyteEachAreLeftOutAndKeptAside)
{
    auto first = start();
    ASSERT_TRUE(waitFor(*first, [&] { return exists(tracker); }));
    terminate(*first);
    const QByteArray digits(1000000, '7');
    QHash<QString, QByteArray> written;
    for (const QString& name : {displaySettings, settings}) {
        QByteArrayList lines = read(name).split('\n');
        ASSERT_GT(lines.size(), 4);
        // The launch's checks stay on the loopback.
        for (qsizetype i = 1; i < lines.size(); i += 2)
            lines[i] = lines[i - 1] == "ApplicationServer" ? lines[i] : digits;
        written[name] = lines.join('\n');
        testsupport::writeFile(file(name), written[name]);
    }

    auto huge = start();
    ASSERT_TRUE(waitFor(*huge, [&] { return exists(tracker); }));
    terminate(*huge);
    for (const QString& name : {displaySettings, settings}) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo info(file(name));
        const QStringList aside =
            info.dir().entryList({info.completeBaseName() + QStringLiteral(" (damaged *")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(read(QFileInfo(name).path() + QLatin1Char('/') + aside[0]), written[name]);
        for (const QByteArray& line : read(name).split('\n'))
            EXPECT_LE(line.size(), OVFlatFileIO::kMaxLineBytes);
    }
    // What the launch set again for want of the values left out.
    EXPECT_TRUE(read(displaySettings).contains("DefaultsSet\ntrue\n"));
    EXPECT_TRUE(read(logFile).contains("is longer than 16384 bytes and its entry was skipped"));
}

// Each settings file with lines the reader cannot take whole, as a hand edit or a damaged disk
// leaves them: every setting that could be read is in force at the launch after the one that
// kept the file aside, although that one changed nothing of it; each file is kept aside once,
// and no launch is taken for a first run.
TEST_F(HourmarkProcessTest, WhatADamagedSettingsFileHeldThatCouldBeReadOutlastsTheNextLaunch)
{
    auto first = start();
    ASSERT_TRUE(waitFor(*first, [&] { return exists(tracker); }));
    terminate(*first);
    const QString errorSkips = QStringLiteral("config/Orvelle Media/Hourmark/Error Skips.xpref");
    // The user's own settings, and in each file one line past the bound or not text.
    const QByteArray overlong(OVFlatFileIO::kMaxLineBytes + 1, '7');
    const QByteArray damagedEncoding =
        "OVNEWLINEENCODER_START-9--" + QByteArray(OVFlatFileIO::kMaxLineBytes - 40, 'a');
    QHash<QString, QByteArray> written{
        {settings, "ApplicationServer\nhttp://127.0.0.1:1\nTagTextSize\n24\nTagColorOff\n255\nTagColorOn\n"
                   "65280\nNote\n" +
                       overlong + "\nStopTagsOnSleep\nfalse\n"},
        {displaySettings, read(displaySettings) + "RidezuTourShown\ntrue\nSaved\n" + damagedEncoding + "\n"},
        {errorSkips, "Skipped error\ntrue\nCity\nCaf\xe9\n"}};
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        testsupport::writeFile(file(it.key()), it.value());

    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        auto process = start();
        ASSERT_TRUE(waitFor(*process, [&] { return exists(tracker); }));
        terminate(*process);
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QFileInfo info(file(it.key()));
            const QStringList aside =
                info.dir().entryList({info.completeBaseName() + QStringLiteral(" (damaged *")});
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(read(QFileInfo(it.key()).path() + QLatin1Char('/') + aside[0]), it.value());
        }
        const auto values = [&](const QString& name) {
            OVModel model;
            model.setIo(std::make_shared<OVFlatFileIO>(file(name)));
            return model.data();
        };
        const auto user = values(settings);
        EXPECT_EQ(user.lookup(QStringLiteral("TagTextSize")), QVariant(QStringLiteral("24")));
        EXPECT_EQ(user.lookup(QStringLiteral("TagColorOff")), QVariant(QStringLiteral("255")));
        EXPECT_EQ(user.lookup(QStringLiteral("TagColorOn")), QVariant(QStringLiteral("65280")));
        EXPECT_EQ(user.lookup(QStringLiteral("StopTagsOnSleep")), QVariant(QStringLiteral("false")));
        EXPECT_EQ(values(displaySettings).lookup(QStringLiteral("RidezuTourShown")),
                  QVariant(QStringLiteral("true")));
        EXPECT_EQ(values(errorSkips).lookup(QStringLiteral("Skipped error")),
                  QVariant(QStringLiteral("true")));
    }
    EXPECT_EQ(read(logFile).count("It was kept as "), 3);
}

// Two launches at once on one home: exactly one runs, the other is the second copy, asks,
// and takes the default answer. Tried a few times, since the race is what matters.
TEST_F(HourmarkProcessTest, OfTwoCopiesLaunchedTogetherOnOneHomeOneRunsAndOneAsks)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        const qsizetype asked = read(logFile).count("Second instance has been opened.");
        auto first = start();
        auto second = start();
        // One of them ends by itself; the other runs on.
        const QDeadlineTimer deadline(30000);
        while (first->state() == QProcess::Running && second->state() == QProcess::Running &&
               !deadline.hasExpired()) {
            first->waitForFinished(10);
            second->waitForFinished(10);
        }
        QProcess& ended = first->state() == QProcess::Running ? *second : *first;
        QProcess& runs = first->state() == QProcess::Running ? *first : *second;
        ASSERT_EQ(ended.state(), QProcess::NotRunning);
        EXPECT_EQ(ended.exitCode(), 0);
        ASSERT_TRUE(waitFor(runs, [&] { return exists(tracker); }));
        EXPECT_EQ(runs.state(), QProcess::Running);
        EXPECT_EQ(read(logFile).count("Second instance has been opened."), asked + 1);
        EXPECT_EQ(read(logFile).count("was not quit properly"), 0);
        terminate(runs);
        EXPECT_FALSE(exists(tracker));
    }
}

// A copy on another home is no second copy: both run.
TEST_F(HourmarkProcessTest, CopiesOnTwoHomesBothRun)
{
    const QString otherHome = testsupport::makeScratchFolder(QStringLiteral("other home"));
    auto mine = start();
    ASSERT_TRUE(waitFor(*mine, [&] { return exists(tracker); }));
    auto other = start(otherHome);
    ASSERT_TRUE(waitFor(*other, [&] { return QFile::exists(otherHome + QLatin1Char('/') + tracker); }));
    EXPECT_EQ(mine->state(), QProcess::Running);
    EXPECT_FALSE(read(logFile).contains("Second instance"));
    terminate(*other);
    terminate(*mine);
    EXPECT_FALSE(exists(tracker));
}

// A home the program cannot use: it says which folder failed and ends with a failure code,
// without aborting.
TEST_F(HourmarkProcessTest, AHomeThatIsAFileEndsWithAMessageNotAnAbort)
{
    const QString notAFolder = home + QStringLiteral("/a file");
    testsupport::writeFile(notAFolder, "not a folder");
    auto process = start(notAFolder);
    ASSERT_TRUE(process->waitForFinished(20000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);
    const QByteArray errors = process->readAllStandardError();
    EXPECT_TRUE(errors.contains("There was a problem creating the preferences folder."))
        << errors.constData();
    EXPECT_FALSE(errors.contains("terminate called"));
}

// The menus live in the windows: closing the main window (Ctrl+W, as a user does on an X
// display) ends the program through the normal quit, tracker removed. Needs Xvfb and
// xdotool (scripts/setup installs them).
TEST_F(HourmarkProcessTest, ClosingTheMainWindowEndsTheProgram)
{
    if (startDisplay().isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    // A user who has seen the tour: otherwise its window stays open after the main window.
    auto first = start();
    ASSERT_TRUE(waitFor(*first, [&] { return exists(tracker); }));
    terminate(*first);
    {
        OVModel prefs;
        prefs.setIo(std::make_shared<OVFlatFileIO>(file(displaySettings)));
        prefs.setOVValue(QStringLiteral("RidezuTourShown"), true);
    }
    auto process = startOnDisplay();
    ASSERT_TRUE(waitFor(*process, [&] { return exists(tracker); }));
    QString window;
    ASSERT_TRUE(waitFor(*process, [&] {
        window = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^Hourmark$")});
        return !window.isEmpty();
    }));
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.section(QLatin1Char('\n'), 0, 0)});
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+w")});

    ASSERT_TRUE(process->waitForFinished(20000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_FALSE(exists(tracker));
}

// A second copy whose question really shows, ended by a signal before anyone answers: it
// counts as "Quit This Copy", so the running copy keeps its tracker and runs on.
TEST_F(HourmarkProcessTest, ASignalWhileTheSecondCopyAsksQuitsThatCopy)
{
    if (startDisplay().isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    auto running = start();
    ASSERT_TRUE(waitFor(*running, [&] { return exists(tracker); }));
    auto second = startOnDisplay();
    ASSERT_TRUE(waitFor(*second, [&] { return read(logFile).contains("Second instance has been opened."); }));
    // The question is on the screen.
    ASSERT_TRUE(waitFor(*second, [&] {
        return !xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                     QStringLiteral("hourmark")})
                    .isEmpty();
    }));
    terminate(*second);
    EXPECT_TRUE(exists(tracker)) << "the running copy's tracker stays";
    EXPECT_EQ(running->state(), QProcess::Running);
    terminate(*running);
    EXPECT_FALSE(exists(tracker));
    EXPECT_FALSE(read(logFile).contains("was not quit properly"));
}

} // namespace

#include "CoreTestSupport.h"
#include "core/AppIdentity.h"
#include "core/OVCrashWatcher.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/QuittingNow.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFileHandle.h"
#include "support/AnotherUser.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FolderItem;

namespace {

// The application's side of the watcher, with the user's answer given by the test.
class TestWatcher final : public OVCrashWatcher {
public:
    TestWatcher(bool allowMultiples, bool answer, bool handleWarnings = false)
        : OVCrashWatcher(QStringLiteral("Hourmark"), QStringLiteral("Hourmark"), allowMultiples),
          m_answer(answer), m_handleWarnings(handleWarnings)
    {
    }
    QStringList hooks;
    // What happens while the question shows.
    std::function<void()> whileAsked;

protected:
    bool LastRunCrashed(const QString& text) override
    {
        hooks << QStringLiteral("crashed:") + text;
        return m_handleWarnings;
    }
    bool LastRunQuitImproperly() override
    {
        hooks << QStringLiteral("badquit");
        return m_handleWarnings;
    }
    bool SecondInstanceOpened(bool allowMultiples) override
    {
        hooks << QStringLiteral("second:%1").arg(allowMultiples);
        if (whileAsked)
            whileAsked();
        return m_answer;
    }

private:
    bool m_answer;
    bool m_handleWarnings;
};

const QString kBadQuitText =
    QStringLiteral("Hourmark was not quit properly the last time it was run. This probably doesn't indicate "
                   "a serious problem, but "
                   "if you are having trouble with Hourmark, please contact tech support.");
const QString kCrashText = QStringLiteral("It looks like Hourmark crashed the last time it was run. If you "
                                          "are having trouble with Hourmark, please "
                                          "contact technical support after you report this error.");

class OVCrashWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppIdentity::ofProcess().setName(QStringLiteral("Hourmark"));
        OVFileTypes::_Initialize();
        OVLog::log().remember(40);
    }
    void TearDown() override { platform::SafeFileHandle::setFaultHook(nullptr); }

    // Opens of that file fail as the system refuses another user's file.
    static void mayNotOpen(const FolderItem& file)
    {
        platform::SafeFileHandle::setFaultHook(
            [path = file.path()](const QString& opened, int) { return opened == path ? EACCES : 0; });
    }

    static std::shared_ptr<TestWatcher> launch(bool answer = false, bool allowMultiples = false,
                                               bool handleWarnings = false,
                                               std::function<void()> whileAsked = nullptr)
    {
        auto watcher = std::make_shared<TestWatcher>(allowMultiples, answer, handleWarnings);
        watcher->whileAsked = std::move(whileAsked);
        watcher->launchCheck();
        return watcher;
    }

    // Another process that holds the tracker as a running copy does: a shell that takes a
    // shared lock with the system's flock tool on a descriptor of its own, then becomes cat
    // (waiting on the pipe from this process), so the one process holds the lock until it
    // is killed.
    std::unique_ptr<QProcess> runningCopy()
    {
        auto holder = std::make_unique<QProcess>();
        holder->start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec 9>>\"$1\" && flock --shared 9 && echo locked && exec cat"),
                       QStringLiteral("sh"), tracker.path()});
        EXPECT_TRUE(holder->waitForStarted(10000));
        // The lock is there while the flock tool still runs, and the tool shares the shell's
        // descriptor until it exits: only the shell's word says the shell alone holds it, so
        // that killing the shell frees it.
        while (!holder->canReadLine() && holder->waitForReadyRead(10000)) {
        }
        EXPECT_EQ(holder->readLine(), "locked\n");
        EXPECT_TRUE(heldElsewhere());
        setTime(tracker, launchTime);
        return holder;
    }
    bool heldElsewhere() const
    {
        const int fd = ::open(QFile::encodeName(tracker.path()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }
    static void kill(QProcess& holder)
    {
        holder.kill();
        holder.waitForFinished(10000);
        holder.close();
    }
    // A tracker left by an earlier launch at a known time.
    FolderItem leaveTracker(const QString& name = QStringLiteral("Hourmark Crash Watcher.ovlock"))
    {
        const FolderItem file = OVFolders::prefFolder(QStringLiteral("Hourmark")).child(name);
        testsupport::writeFile(file.path(), {});
        setTime(file, launchTime);
        return file;
    }

    static void setTime(const FolderItem& file, const QDateTime& when)
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    static QStringList entries()
    {
        QStringList result;
        for (const auto& entry : OVLog::log().entries)
            result << QStringLiteral("%1 %2").arg(entry->level()).arg(entry->message());
        return result;
    }

    coretest::LogFixture logFixture;
    const FolderItem tracker = OVFolders::prefFolder(QStringLiteral("Hourmark"))
                                   .child(QStringLiteral("Hourmark Crash Watcher.ovlock"));
    const FolderItem crashLog = OVFolders::logFolder().child(QStringLiteral("Hourmark.crash.log"));
    const FolderItem archive = OVFolders::logFolder().child(QStringLiteral("Hourmark.archive.crash.log"));
    const QDateTime launchTime = QDateTime::currentDateTime().addSecs(-3600);
};

TEST_F(OVCrashWatcherTest, CleanLaunchMakesTheTrackerAndNormalQuitDeletesIt)
{
    coretest::RecordingSink sink(1);
    auto watcher = launch();
    EXPECT_TRUE(tracker.exists());
    EXPECT_EQ(tracker.length(), 0);
    EXPECT_TRUE(watcher->hooks.isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());

    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

TEST_F(OVCrashWatcherTest, SurvivingTrackerWithoutCrashReportIsABadQuit)
{
    leaveTracker();
    coretest::RecordingSink sink(1);
    auto watcher = launch();

    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("badquit")});
    EXPECT_EQ(sink.messages, QStringList{kBadQuitText});
    EXPECT_EQ(sink.levels, QList<int>{3});
    ASSERT_FALSE(OVLog::log().entries.isEmpty());
    EXPECT_FALSE(OVLog::log().entries.last()->report());
    EXPECT_EQ(tracker.modificationDate().toSecsSinceEpoch(), launchTime.toSecsSinceEpoch())
        << "the earlier launch's tracker serves this run";

    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

TEST_F(OVCrashWatcherTest, SubclassThatHandlesTheBadQuitSilencesTheWarning)
{
    leaveTracker();
    coretest::RecordingSink sink(1);
    launch(false, false, true);
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(OVCrashWatcherTest, CrashReportNewerThanTheTrackerIsArchivedAndReported)
{
    leaveTracker();
    testsupport::writeFile(archive.path(), "older crash\n");
    testsupport::writeFile(crashLog.path(), "Hourmark quit unexpectedly on signal 11");
    setTime(crashLog, launchTime.addSecs(5));
    coretest::RecordingSink sink(1);

    auto watcher = launch();

    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("crashed:Hourmark quit unexpectedly on signal 11")});
    EXPECT_EQ(testsupport::readFile(archive.path()),
              "older crash\nHourmark quit unexpectedly on signal 11\n");
    EXPECT_FALSE(crashLog.exists());
    ASSERT_GE(entries().size(), 2);
    EXPECT_EQ(entries().mid(entries().size() - 2),
              (QStringList{QStringLiteral("2 Hourmark quit unexpectedly on signal 11"),
                           QStringLiteral("3 ") + kCrashText}));
    EXPECT_TRUE(OVLog::log().entries.last()->report());
    EXPECT_EQ(sink.messages, QStringList{kCrashText}) << "the report's own text reaches no sink";
    EXPECT_TRUE(tracker.exists());

    // The same crash is not reported twice.
    watcher.reset();
    leaveTracker();
    coretest::RecordingSink next(1);
    launch();
    EXPECT_EQ(next.messages, QStringList{kBadQuitText});
}

TEST_F(OVCrashWatcherTest, CrashReportNotNewerThanTheTrackerIsLeftAlone)
{
    leaveTracker();
    testsupport::writeFile(crashLog.path(), "old report");
    setTime(crashLog, launchTime);
    auto watcher = launch();
    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("badquit")});
    EXPECT_EQ(testsupport::readFile(crashLog.path()), "old report");
    EXPECT_FALSE(testsupport::readFile(archive.path()).contains("old report"));
}

TEST_F(OVCrashWatcherTest, SecondCopyRefusedQuitsAndLeavesTheRunningCopysTracker)
{
    const auto running = runningCopy();
    std::shared_ptr<TestWatcher> watcher;
    EXPECT_THROW(watcher = launch(false), QuittingNow);
    EXPECT_FALSE(watcher);
    EXPECT_TRUE(entries().contains(QStringLiteral("2 Second instance has been opened.")));
    EXPECT_TRUE(tracker.exists());
    EXPECT_EQ(tracker.modificationDate().toSecsSinceEpoch(), launchTime.toSecsSinceEpoch());
    EXPECT_TRUE(heldElsewhere());
    kill(*running);
}

TEST_F(OVCrashWatcherTest, SecondCopyLetInSharesTheTrackerAndTheLastToQuitDeletesIt)
{
    for (const bool allowMultiples : {false, true}) {
        SCOPED_TRACE(allowMultiples);
        const auto running = runningCopy();
        const FolderItem earlier = leaveTracker(QStringLiteral("Hourmark Crash Watcher"));
        OVLog::log().entries.clear();

        // Let in by the user's answer, or by the watcher's own setting whatever the answer.
        auto watcher = launch(!allowMultiples, allowMultiples);

        EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("second:%1").arg(allowMultiples)});
        EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::SecondCopy);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("2 Second instance has been opened.")});
        EXPECT_GT(tracker.modificationDate(), launchTime.addSecs(60));
        EXPECT_FALSE(earlier.exists());

        // The copy let in quits first: the other still runs on the tracker.
        watcher.reset();
        EXPECT_TRUE(tracker.exists());
        kill(*running);
        ASSERT_TRUE(QFile::remove(tracker.path()));
    }
    // Now the copy let in is the last to quit.
    const auto running = runningCopy();
    auto watcher = launch(true);
    kill(*running);
    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

// The running copy is killed while the second copy's question shows: the copy let in finds
// that nobody holds the tracker any more, and its launch is the bad quit that the kill left.
TEST_F(OVCrashWatcherTest, ASecondCopyLetInAfterTheOtherWasKilledFindsABadQuit)
{
    auto running = runningCopy();
    coretest::RecordingSink sink(1);
    auto watcher = launch(true, false, false, [&] { kill(*running); });

    EXPECT_EQ(watcher->hooks, (QStringList{QStringLiteral("second:0"), QStringLiteral("badquit")}));
    EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::BadQuit);
    EXPECT_TRUE(watcher->lastRunEndedBadly());
    EXPECT_EQ(sink.messages, (QStringList{QStringLiteral("Second instance has been opened."), kBadQuitText}));
    EXPECT_EQ(tracker.modificationDate().toSecsSinceEpoch(), launchTime.toSecsSinceEpoch())
        << "the killed run's tracker serves this run";
    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

// The tracker's lock, not the program's name, tells a running copy from a run that ended:
// once its holder is killed the same tracker is a bad quit.
TEST_F(OVCrashWatcherTest, TrackerOfAKilledHolderIsABadQuit)
{
    auto running = runningCopy();
    kill(*running);
    coretest::RecordingSink sink(1);
    auto watcher = launch();
    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("badquit")});
    EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::BadQuit);
    EXPECT_TRUE(watcher->lastRunEndedBadly());
    EXPECT_EQ(sink.messages, QStringList{kBadQuitText});
    EXPECT_EQ(tracker.modificationDate().toSecsSinceEpoch(), launchTime.toSecsSinceEpoch());
    EXPECT_EQ(watcher->trackerFile(), tracker);
    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

// The tracker cannot be made (its private name is taken by a folder): the launch check raises
// to its caller, which decides, and leaves nothing behind.
TEST_F(OVCrashWatcherTest, TrackerThatCannotBeMadeRaises)
{
    const QString fresh = tracker.path() + QStringLiteral(".new-%1").arg(::getpid());
    ASSERT_TRUE(QDir().mkpath(fresh));
    EXPECT_THROW(launch(), platform::IOException);
    EXPECT_FALSE(tracker.exists());
    EXPECT_EQ(QDir(tracker.parent()->path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// What stands in the place of the tracker, the crash report or its archive and is no regular
// file (a named pipe, a link to a device, a folder), or is far too long for a crash report,
// would make the launch wait or read without end: it is kept aside whole, the log says which
// file and why, and the launch check goes on without it.
TEST_F(OVCrashWatcherTest, WhatIsNoFileInTheWatchersPlacesIsKeptAsideAndTheCheckGoesOn)
{
    enum class Kind { Pipe, LinkToADevice, Folder, TooLong };
    struct Case {
        const char* what;
        FolderItem place;
        Kind kind;
        QString cause;
        // A tracker left by a run, and a crash report of it where that is not the place.
        bool lastRunCrashed;
        OVCrashWatcher::Finding finding;
    };
    const QString pipe = QStringLiteral("it is a named pipe");
    const QString device = QStringLiteral("it is a link to a device");
    const Case cases[] = {
        {"a pipe as the tracker", tracker, Kind::Pipe, pipe, false, OVCrashWatcher::Finding::CleanStart},
        {"a link to a device as the tracker", tracker, Kind::LinkToADevice, device, false,
         OVCrashWatcher::Finding::CleanStart},
        {"a folder as the tracker", tracker, Kind::Folder, QStringLiteral("it is a folder"), false,
         OVCrashWatcher::Finding::CleanStart},
        {"a pipe as the crash report", crashLog, Kind::Pipe, pipe, false, OVCrashWatcher::Finding::BadQuit},
        {"a link to a device as the crash report", crashLog, Kind::LinkToADevice, device, false,
         OVCrashWatcher::Finding::BadQuit},
        {"a crash report far too long", crashLog, Kind::TooLong,
         QStringLiteral("it is larger than 262144 bytes"), false, OVCrashWatcher::Finding::BadQuit},
        {"a pipe as the archive", archive, Kind::Pipe, pipe, true, OVCrashWatcher::Finding::Crash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(OVFolders::prefFolder(QStringLiteral("Hourmark")).path()).removeRecursively();
        QDir(OVFolders::logFolder().path()).removeRecursively();
        OVLog::log().entries.clear();
        if (c.place.path() != tracker.path())
            leaveTracker();
        // Made after the tracker's time, as a report of its run would be.
        if (c.lastRunCrashed)
            testsupport::writeFile(crashLog.path(), "Hourmark quit unexpectedly on signal 11");
        QDir().mkpath(c.place.parent()->path());
        std::optional<testsupport::NamedPipe> pipeInPlace;
        switch (c.kind) {
        case Kind::Pipe:
            pipeInPlace.emplace(c.place.path());
            ASSERT_TRUE(pipeInPlace->made());
            break;
        case Kind::LinkToADevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), c.place.path()));
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(c.place.path()));
            break;
        case Kind::TooLong:
            testsupport::writeFile(c.place.path(), QByteArray(256 * 1024 + 1, 'x'));
            break;
        }

        auto watcher = launch();

        EXPECT_EQ(watcher->finding(), c.finding);
        const QString told =
            QStringLiteral("3 Could not open %1: %2. It was kept as ").arg(c.place.path(), c.cause);
        const QStringList logged = entries().filter(told);
        ASSERT_EQ(logged.size(), 1) << entries().join(u'\n').toStdString();
        const QString aside = logged[0].mid(told.size()).chopped(1);
        EXPECT_EQ(QFileInfo(aside).path(), c.place.parent()->path());
        EXPECT_TRUE(QFileInfo(aside).fileName().contains(QStringLiteral(" (damaged ")))
            << aside.toStdString();
        EXPECT_TRUE(FolderItem(aside).exists());
        EXPECT_TRUE(tracker.exists() && !tracker.isAlias() && tracker.length() == 0);
        if (c.lastRunCrashed) {
            EXPECT_EQ(testsupport::readFile(archive.path()), "Hourmark quit unexpectedly on signal 11\n");
        } else if (c.place.path() != tracker.path()) {
            EXPECT_FALSE(c.place.exists());
        }
    }
}

// A tracker this copy may not open (another user's, left by a copy started with sudo; a seam
// here, since a test run as root opens anything) cannot tell whether a copy runs on it: the
// user is asked as for a second copy, told why. Quit leaves it as it stands; let in, this copy
// keeps it aside, told with its cause, and runs on a tracker of its own, which the next launch
// finds as usual.
TEST_F(OVCrashWatcherTest, ATrackerThatMayNotBeOpenedAsksAsForASecondCopy)
{
    leaveTracker();
    mayNotOpen(tracker);
    const QString why = QStringLiteral("2 The crash tracker %1 cannot be opened (Permission denied), so "
                                       "whether another copy runs cannot be told.")
                            .arg(tracker.path());

    std::shared_ptr<TestWatcher> watcher;
    EXPECT_THROW(watcher = launch(false), QuittingNow);
    EXPECT_EQ(entries().filter(why).size(), 1) << entries().join(u'\n').toStdString();
    EXPECT_TRUE(entries().contains(QStringLiteral("2 Second instance has been opened.")));
    EXPECT_EQ(tracker.modificationDate().toSecsSinceEpoch(), launchTime.toSecsSinceEpoch());
    EXPECT_EQ(QDir(tracker.parent()->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    OVLog::log().entries.clear();
    watcher = launch(true);
    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("second:0")});
    EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::SecondCopy);
    EXPECT_FALSE(watcher->lastRunEndedBadly());
    const QString told =
        QStringLiteral("3 Could not open %1: Permission denied. It was kept as ").arg(tracker.path());
    const QStringList kept = entries().filter(told);
    ASSERT_EQ(kept.size(), 1) << entries().join(u'\n').toStdString();
    EXPECT_TRUE(FolderItem(kept[0].mid(told.size()).chopped(1)).exists());
    platform::SafeFileHandle::setFaultHook(nullptr);
    EXPECT_TRUE(heldElsewhere()) << "this copy holds a tracker of its own";
    EXPECT_GT(tracker.modificationDate(), launchTime.addSecs(60));

    watcher.reset();
    EXPECT_FALSE(tracker.exists());
    watcher = launch();
    EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::CleanStart);
}

// The same with the system's own refusal, which only a user other than root meets.
TEST_F(OVCrashWatcherTest, ATrackerOfMode000IsKeptAsideOnceTheUserLetsThisCopyIn)
{
    if (::geteuid() == 0)
        return testsupport::runThisTestAsAnotherUser();
    leaveTracker();
    ASSERT_TRUE(QFile::setPermissions(tracker.path(), {}));
    auto watcher = launch(true);
    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("second:0")});
    EXPECT_EQ(
        entries()
            .filter(
                QStringLiteral("3 Could not open %1: Permission denied. It was kept as ").arg(tracker.path()))
            .size(),
        1);
    EXPECT_TRUE(heldElsewhere());
}

// A crash report archive this copy may not write costs the archive, not the watcher: the crash
// is reported, the user told which file and why, and the tracker serves this run.
TEST_F(OVCrashWatcherTest, AnArchiveThatMayNotBeWrittenCostsOnlyTheArchive)
{
    leaveTracker();
    testsupport::writeFile(crashLog.path(), "Hourmark quit unexpectedly on signal 11");
    setTime(crashLog, launchTime.addSecs(5));
    mayNotOpen(archive);

    auto watcher = launch();

    EXPECT_EQ(watcher->finding(), OVCrashWatcher::Finding::Crash);
    EXPECT_TRUE(entries().contains(QStringLiteral("3 Cannot open %1: Permission denied").arg(archive.path())))
        << entries().join(u'\n').toStdString();
    EXPECT_TRUE(entries().contains(QStringLiteral("3 ") + kCrashText));
    EXPECT_TRUE(tracker.exists());
}

TEST_F(OVCrashWatcherTest, TrackerUnderTheEarlierNameCountsAndIsTakenOver)
{
    const FolderItem earlier = leaveTracker(QStringLiteral("Hourmark Crash Watcher"));
    auto watcher = launch();
    EXPECT_EQ(watcher->hooks, QStringList{QStringLiteral("badquit")});
    EXPECT_FALSE(earlier.exists());
    EXPECT_TRUE(tracker.exists());
    watcher.reset();
    EXPECT_FALSE(tracker.exists());
}

} // namespace

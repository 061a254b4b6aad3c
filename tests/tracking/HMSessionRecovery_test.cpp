// A run that is killed (power cut, kill -9, crash) leaves its running slices without a stop.
// While a slice runs the run marks itself alive in a mark of its own; once no other copy
// runs, the slices a killed copy left end at its last mark.
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "support/LocalZone.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/SliceTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <functional>

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

class RecoveryTest : public sessiontest::LaunchedCopyTest {
protected:
    // Seconds since the epoch of a moment of 2026 in UTC.
    static qint64 utc(int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone::utc())
            .toSecsSinceEpoch();
    }

    QDateTime at(const char* time) const
    {
        return QDateTime(QDate(2026, 3, 2),
                         QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss")));
    }

    // The run ends as a kill ends it: nothing is stopped, nothing more is written, and its
    // mark stays with nobody holding it.
    void killTheRun()
    {
        endTheRun();
        mark.reset();
    }

    // The copy launches now, after the rows the test put in the file: the mark made in SetUp
    // goes as a proper quit takes it.
    void launchNow()
    {
        mark->retire();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
    }

    // A new copy, alone on the data: it puts in order what the killed one left.
    void launchAgain()
    {
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        HMEndedCopies(tracker, mark->path()).putInOrder();
    }
};

} // namespace

TEST_F(RecoveryTest, TheRunIsMarkedAliveExactlyWhileASliceRuns)
{
    const QString path = mark->path();
    const QDateTime created = HMAliveMark::lastMark(path);
    EXPECT_EQ(created, now()) << "a copy that never marks ran at least until its launch";
    EXPECT_EQ(HMAliveMark::launchOf(path), now());
    advanceSeconds(20); // idle: no mark
    EXPECT_EQ(HMAliveMark::lastMark(path), created);

    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    EXPECT_EQ(HMAliveMark::lastMark(path), now()); // from the slice's first second
    const QDateTime started = now();
    advanceSeconds(12);
    EXPECT_EQ(HMAliveMark::lastMark(path), started.addSecs(10));
    advanceSeconds(60); // the window closes; the slice runs on
    EXPECT_EQ(HMAliveMark::lastMark(path), started.addSecs(70));

    session->StopActiveSlice();
    const QDateTime stopped = HMAliveMark::lastMark(path);
    advanceSeconds(60);
    EXPECT_EQ(HMAliveMark::lastMark(path), stopped);

    // A mark that is gone (the run quit) is never made again.
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    ASSERT_TRUE(QFile::remove(path));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(30);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(log.messages.filter(QStringLiteral("alive mark")).size(), 1);
}

TEST_F(RecoveryTest, SlicesLeftRunningByAKilledRunEndAtItsLastAliveMark)
{
    // Older slices that an earlier program version left without a stop, followed by stopped
    // history, one of them begun by a clock that ran ahead: none is the killed run's, and
    // they stay as they are.
    Models::TimeSlicesModel();
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('2026-03-01 08:00:00', 'NULL', 'NULL'), "
                               "('2026-03-01 09:00:00', '2026-03-01 10:00:00', '3600'), "
                               "('2026-03-02 10:00:00', 'NULL', 'NULL')"));
    launchNow();
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int suspended = session->ActiveSlice()->id();
    advanceSeconds(40);
    session->StartInterruption();
    const int interruption = session->ActiveSlice()->id();
    advanceSeconds(103); // the last mark is at 09:02:20
    killTheRun();
    ASSERT_EQ(fileColumn(QStringLiteral("select count(*) from time_slices where stop_time = 'NULL'")),
              QStringList{QStringLiteral("4")});

    clock->advance(qint64(2) * 3600 * 1000);
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    launchAgain();

    // The suspended slice ends where the interruption began, the interruption at the mark.
    EXPECT_EQ(row(suspended).stop, sqlTime(at("09:00:40")));
    EXPECT_EQ(row(suspended).elapsed, QStringLiteral("40"));
    EXPECT_EQ(row(interruption).stop, sqlTime(at("09:02:20")));
    EXPECT_EQ(row(interruption).elapsed, QStringLiteral("100"));
    EXPECT_EQ(slices()[0].stop, QStringLiteral("NULL"));
    EXPECT_EQ(slices()[2].stop, QStringLiteral("NULL"));
    const QStringList entries = log.messages.filter(QStringLiteral("last ended without quitting"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("%1 (Alpha)").arg(suspended)));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("%1 (Interruption)").arg(interruption)));
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()}) << "the killed run's mark went";
}

// A normal run deletes a slice that its 30 seconds leave without tags; a killed run did not
// get to, so the repair does, with the slice's notes.
// What the run would have dropped goes: a slice with neither tags nor a note. A note typed into
// a slice without tags is the user's, and stays with its slice.
TEST_F(RecoveryTest, ASliceLeftRunningIsDeletedOnlyWhenEmpty)
{
    struct Case {
        const char* name;
        const char* note; // nullptr: no notes row
        bool kept;
    };
    for (const Case& c : {Case{"no note", nullptr, false}, Case{"an emptied note", "", false},
                          Case{"a note", "draft", true}}) {
        SCOPED_TRACE(c.name);
        session->StartNewSlice();
        const int untagged = session->ActiveSlice()->id();
        if (c.note)
            fileExecute(
                QStringLiteral("insert into time_slice_notes (time_slice_id, notes) values (%1, '%2')")
                    .arg(untagged)
                    .arg(QString::fromLatin1(c.note)));
        const QString started = row(untagged).start;
        advanceSeconds(10);
        killTheRun();

        trackingtest::LogRecorder log;
        log.setLevel(OVLogLevel::Status);
        launchAgain();

        const QStringList notes = fileColumn(
            QStringLiteral("select notes from time_slice_notes where time_slice_id = %1").arg(untagged));
        if (c.kept) {
            EXPECT_EQ(row(untagged).start, started);
            EXPECT_NE(row(untagged).stop, QStringLiteral("NULL"));
            EXPECT_EQ(notes, QStringList{QString::fromLatin1(c.note)});
            EXPECT_EQ(log.messages.filter(QStringLiteral("now ends at")).size(), 1);
        } else {
            EXPECT_EQ(row(untagged).id, -1);
            EXPECT_TRUE(notes.isEmpty());
            EXPECT_EQ(log.messages.filter(QStringLiteral("has been deleted")).size(), 1);
        }
    }
}

// An empty slice a kill leaves running goes only where a quit would delete it: the one its own
// editable window started and holds open. The day's slice after the midnight split, or a slice
// Edit Current Slice opened after it ran, emptied in that window, is tracked time a quit keeps.
TEST_F(RecoveryTest, AnEmptySliceGoesOnlyWhereAQuitWouldDeleteIt)
{
    struct Case {
        const char* name;
        std::function<void()> leaveEmpty;
        bool kept;
    };
    const auto alpha = [this] { return tag(QStringLiteral("Alpha")); };
    const QList<Case> cases{
        {"its own window's, open", [this] { session->StartNewSlice(); }, false},
        {"the day's slice after the split, emptied in its window",
         [&] {
             clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 0)));
             advanceSeconds(3);
             session->setTagStatus(alpha(), true);
             advanceSeconds(64); // the split at 00:00:00 opens a window on the day's slice
             session->setTagStatus(alpha(), false);
         },
         true},
        {"Edit Current Slice on a slice that ran, emptied",
         [&] {
             session->setTagStatus(alpha(), true);
             advanceSeconds(60);
             session->setActiveSliceIsEditable(true);
             session->setTagStatus(alpha(), false);
         },
         true},
    };
    for (const Case& c : cases) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (killed ? ", killed" : ", quit"));
            TearDown();
            SetUp();
            c.leaveEmpty();
            const int empty = session->ActiveSlice()->id();
            ASSERT_TRUE(session->ActiveSlice()->isEmpty());
            advanceSeconds(5);
            if (killed) {
                killTheRun();
                launchAgain();
            } else {
                session->StopTracking();
            }
            EXPECT_EQ(row(empty).id != -1, c.kept);
            if (c.kept) {
                EXPECT_NE(row(empty).stop, QStringLiteral("NULL"));
            }
        }
    }
}

// Two copies share the data. The one that dies first leaves its own last mark; the survivor,
// once it finds itself alone, ends the dead copy's slice there, although a slice of its own
// started and stopped after that slice began.
TEST_F(RecoveryTest, ACopyThatDiesBesideAnotherEndsAtItsOwnMarkOnceTheOtherRunsAlone)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true); // copy A, from 09:00:00
    const int ofA = session->ActiveSlice()->id();
    advanceSeconds(60);
    auto markOfB = std::make_shared<HMAliveMark>(tracker); // copy B is let in at 09:01:00
    HMEndedCopies survivor(tracker, markOfB->path());
    survivor.watch();
    advanceSeconds(42); // A marks until 09:01:40; B looks, and A still runs
    EXPECT_EQ(row(ofA).stop, QStringLiteral("NULL"));

    killTheRun();
    // B tracks a slice of its own and stops it before it looks again.
    startSession();
    HMSessionHooks::installAliveMark([markOfB] { (*markOfB)(); });
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    const int ofB = session->ActiveSlice()->id();
    session->StopActiveSlice();
    session->setTagStatus(tag(QStringLiteral("Gamma")), true); // and tracks on while it looks
    const int runningOfB = session->ActiveSlice()->id();
    advanceSeconds(HMEndedCopies::kLookSeconds);

    EXPECT_EQ(row(ofA).stop, sqlTime(at("09:01:40")));
    EXPECT_EQ(row(ofA).elapsed, QStringLiteral("100"));
    EXPECT_EQ(row(ofB).stop, sqlTime(at("09:01:42")));
    EXPECT_EQ(row(runningOfB).stop, QStringLiteral("NULL"));
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{markOfB->path()});
}

// A folder whose name holds "%1" or "%2" keeps its name in the mark's path: the mark stands
// beside its tracker, where the next launch looks, and tells its launch.
TEST_F(RecoveryTest, AMarkInAFolderNamedLikeABlankStandsBesideItsTracker)
{
    const QString folder = QFileInfo(tracker).path() + QStringLiteral("/data %1 %2");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString odd = folder + QStringLiteral("/tracker.lock");
    const HMAliveMark made(odd);
    EXPECT_EQ(QFileInfo(made.path()).path(), folder);
    EXPECT_EQ(HMAliveMark::marksBeside(odd), QStringList{made.path()});
    EXPECT_EQ(HMAliveMark::launchOf(made.path()), now());
}

// An earlier version's mark names only its copy's launch: the slices that began after it are
// that copy's.
TEST_F(RecoveryTest, AMarkOfAnEarlierVersionServesByItsLaunch)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int id = session->ActiveSlice()->id();
    advanceSeconds(30);
    const QString path = mark->path();
    killTheRun();
    const QString earlier = path.left(path.lastIndexOf(QStringLiteral("-s")));
    ASSERT_TRUE(QFile::rename(path, earlier));
    ASSERT_EQ(HMAliveMark::lastSliceBefore(earlier), -1);

    clock->advance(qint64(3600) * 1000);
    launchAgain();

    EXPECT_EQ(row(id).stop, sqlTime(at("09:00:30")));
    EXPECT_FALSE(QFile::exists(earlier));
}

// The killed run's slice began at a time before the run's launch as the clock tells it: the
// clock was set back during the run, or the slice began in the hour repeated when summer
// time ended. It is the run's all the same, and ends at the run's last mark.
TEST_F(RecoveryTest, ASliceThatBeganAtAnEarlierClockTimeThanTheLaunchIsStillTheRuns)
{
    struct Case {
        const char* what;
        qint64 launch;
        qint64 start;
    };
    for (const Case& c : {Case{"the clock set back an hour", utc(3, 2, 8, 0), utc(3, 2, 7, 0)},
                          Case{"02:10 after the fall-back, launched 02:30 before it", utc(10, 25, 0, 30),
                               utc(10, 25, 1, 10)}}) {
        SCOPED_TRACE(c.what);
        mark->retire(); // a proper quit: the case's copies find only each other's marks
        TearDown();
        SetUp();
        const testsupport::LocalZone berlin("Europe/Berlin");
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(c.launch));
        launchNow();
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(c.start));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(100);
        killTheRun();

        clock->advance(qint64(3600) * 1000);
        launchAgain();

        EXPECT_EQ(row(id).stop, sqlTime(QDateTime::fromSecsSinceEpoch(c.start + 100)));
    }
}

TEST_F(RecoveryTest, ALeftSliceNeverEndsBeforeItsStart)
{
    struct Case {
        const char* what;
        QDateTime lastAlive;
        const char* stop;
        const char* elapsed;
    };
    for (const Case& c : {Case{"the mark after the start", at("09:30:00"), "09:30:00", "1800"},
                          Case{"the mark before the start", at("08:59:00"), "09:00:00", "0"},
                          Case{"no mark to be read", QDateTime(), "09:00:00", "0"}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        killTheRun();

        clock->advance(qint64(3600) * 1000);
        startSession();
        HMLeftRunningSlices::Run run;
        run.lastAlive = c.lastAlive;
        session->StopSlicesLeftRunning(run);

        EXPECT_EQ(row(id).stop, sqlTime(at(c.stop)));
        EXPECT_EQ(row(id).elapsed, QString::fromLatin1(c.elapsed));
    }
}

// The mark holds the moments at which the slices that run now began, to the second: each
// slice an interruption suspends too, a start changed from another copy of the row, and
// nothing once tracking stops.
TEST_F(RecoveryTest, TheMarkHoldsWhenTheRunningSlicesBegan)
{
    const QString path = mark->path();
    EXPECT_TRUE(HMAliveMark::startsIn(path).isEmpty());
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int suspended = session->ActiveSlice()->id();
    const QDateTime started = now();
    EXPECT_EQ(HMAliveMark::startsIn(path), (HMSessionHooks::RunningStarts{{suspended, started}}));
    EXPECT_EQ(HMAliveMark::lastMark(path), now());

    advanceSeconds(40);
    session->StartInterruption();
    const int interruption = session->ActiveSlice()->id();
    EXPECT_EQ(HMAliveMark::startsIn(path),
              (HMSessionHooks::RunningStarts{{suspended, started}, {interruption, now()}}));

    const auto copy = storedSlice(interruption);
    copy->setStart_time(started.addSecs(20));
    copy->save();
    EXPECT_EQ(HMAliveMark::startsIn(path),
              (HMSessionHooks::RunningStarts{{suspended, started}, {interruption, started.addSecs(20)}}));

    session->FinishInterruption();
    session->StopActiveSlice();
    EXPECT_TRUE(HMAliveMark::startsIn(path).isEmpty());

    // A line a kill cut short is no moment, nor is one before the copy's launch.
    const qint64 launched = HMAliveMark::launchOf(path).toSecsSinceEpoch();
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write("12 " + QByteArray::number(launched) + "\n14 " + QByteArray::number(launched - 1) +
              "\n13 17724");
    cut.close();
    EXPECT_EQ(HMAliveMark::startsIn(path),
              (HMSessionHooks::RunningStarts{{12, QDateTime::fromSecsSinceEpoch(launched)}}));
}

// A killed run's slice counts the time it ran, whatever the wall clock did meanwhile (the
// hour repeated when summer time ends, where the slice began in the second pass) or the zone
// (changed before the relaunch). Its stop is told on the clock its start was told on.
TEST_F(RecoveryTest, ASliceLeftRunningCountsTheTimeItRanWhateverTheClockOrTheZoneDid)
{
    struct Case {
        const char* what;
        const char* runZone;
        const char* relaunchZone;
        qint64 launch;
        qint64 start;
        const char* stored; // start|stop|elapsed
    };
    for (const Case& c : {
             Case{"Berlin, launched in the first pass, clicked in the second", "Europe/Berlin",
                  "Europe/Berlin", utc(10, 25, 0, 4, 30), utc(10, 25, 1, 5, 2),
                  "2026-10-25 02:05:02|2026-10-25 02:05:12|10"},
             Case{"New York, launched in the first pass, clicked in the second", "America/New_York",
                  "America/New_York", utc(11, 1, 5, 4, 30), utc(11, 1, 6, 5, 2),
                  "2026-11-01 01:05:02|2026-11-01 01:05:12|10"},
             Case{"run in New York, relaunched in Berlin", "America/New_York", "Europe/Berlin",
                  utc(3, 2, 15, 0, 0), utc(3, 2, 15, 17, 20), "2026-03-02 10:17:20|2026-03-02 10:17:30|10"},
         }) {
        SCOPED_TRACE(c.what);
        mark->retire();
        TearDown();
        SetUp();
        int id = -1;
        {
            const testsupport::LocalZone run(c.runZone);
            clock->setWallClock(QDateTime::fromSecsSinceEpoch(c.launch));
            launchNow();
            clock->setWallClock(QDateTime::fromSecsSinceEpoch(c.start));
            session->setTagStatus(tag(QStringLiteral("Alpha")), true);
            id = session->ActiveSlice()->id();
            advanceSeconds(13); // the last mark 10 s after the start
            killTheRun();
        }
        const testsupport::LocalZone relaunch(c.relaunchZone);
        // An hour after the kill: set as a moment, since the virtual clock keeps its wall time,
        // not its moment, across a change of zone.
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(c.start + 3613));
        launchAgain();

        const SliceRow stored = row(id);
        EXPECT_EQ(QStringList({stored.start, stored.stop, stored.elapsed}).join(QLatin1Char('|')),
                  QString::fromLatin1(c.stored));
    }
}

// A damaged mark, or a clock set ahead while the killed run ran, cannot make a slice longer
// than the time from its start to the relaunch, nor believe a start the run cannot have noted;
// nor can a mark's file time that the run did not set. The run sets the file's time with every
// moment it writes: a moment later than that file time, or before the slice began, was not
// written by the run, and the file time serves.
TEST_F(RecoveryTest, ARepairedStopLiesBetweenTheSlicesStartAndTheRelaunch)
{
    struct Case {
        const char* what;
        std::function<void(const QString& mark, int slice)> damage; // after 7 s of the slice
        const char* stored; // start|stop|elapsed, the relaunch an hour after the kill at 10:00:07
    };
    const QDateTime in2100(QDate(2100, 1, 1), QTime(0, 0));
    const auto setMarkTime = [](const QString& mark, const QDateTime& when) {
        QFile file(mark);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // As the run notes a start: the line, with the offset of the clock or (an earlier
    // version's) without, then the mark's time set to the clock's now.
    const auto noteStart = [this](const QString& mark, int slice, const QDateTime& when,
                                  bool withOffset = true) {
        QFile file(mark);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(slice) + ' ' + QByteArray::number(when.toSecsSinceEpoch()) +
                   (withOffset ? ' ' + QByteArray::number(when.offsetFromUtc()) : QByteArray()) + '\n');
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(now(), QFileDevice::FileModificationTime));
    };
    // The mark's moment damaged, its file time left where the run last set it.
    const auto damageMoment = [&](const QString& mark, const QDateTime& when) {
        const QDateTime fileTime = HMAliveMark::fileTime(mark);
        {
            QFile file(mark);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write("alive " + QByteArray::number(when.toSecsSinceEpoch()).rightJustified(12, '0'));
        }
        setMarkTime(mark, fileTime);
    };
    const QList<Case> cases{
        {"the mark's moment damaged to half an hour after its file time",
         [&](const QString& mark, int) { damageMoment(mark, at("09:30:00")); },
         "2026-03-02 09:00:00|2026-03-02 09:00:05|5"},
        {"the mark's moment damaged to an hour before the slice began",
         [&](const QString& mark, int) { damageMoment(mark, at("08:00:00")); },
         "2026-03-02 09:00:00|2026-03-02 09:00:05|5"},
        {"the mark's moment damaged to 2100",
         [&](const QString& mark, int) {
             QFile file(mark);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("alive " + QByteArray::number(in2100.toSecsSinceEpoch()).rightJustified(12, '0'));
         },
         "2026-03-02 09:00:00|2026-03-02 10:00:07|3607"},
        // The run wrote into the mark when it was last alive: the file's time tells nothing.
        {"the mark's file time set to 2100", [&](const QString& mark, int) { setMarkTime(mark, in2100); },
         "2026-03-02 09:00:00|2026-03-02 09:00:05|5"},
        {"the home copied at the relaunch by a copy that keeps no file times",
         [&](const QString& mark, int) { setMarkTime(mark, at("10:00:07")); },
         "2026-03-02 09:00:00|2026-03-02 09:00:05|5"},
        {"the clock set 14 hours ahead while the slice ran",
         [&](const QString&, int) {
             clock->setWallClock(at("23:00:00"));
             advanceSeconds(5); // marked alive then
         },
         "2026-03-02 09:00:00|2026-03-02 10:00:07|3607"},
        {"a noted start 17 hours before the stored one",
         [&](const QString& mark, int slice) { noteStart(mark, slice, at("09:00:00").addSecs(-17 * 3600)); },
         "2026-03-02 09:00:00|2026-03-02 09:00:07|7"},
        {"the same in an earlier version's line",
         [&](const QString& mark, int slice) {
             noteStart(mark, slice, at("09:00:00").addSecs(-17 * 3600), false);
         },
         "2026-03-02 09:00:00|2026-03-02 09:00:07|7"},
        {"a noted start 3 seconds after the stored one",
         [&](const QString& mark, int slice) { noteStart(mark, slice, at("09:00:03")); },
         "2026-03-02 09:00:00|2026-03-02 09:00:07|7"},
        {"a noted start after the last mark",
         [&](const QString& mark, int slice) { noteStart(mark, slice, at("09:10:00")); },
         "2026-03-02 09:00:00|2026-03-02 09:00:07|7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mark->retire();
        TearDown();
        SetUp();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(7);
        const QString path = mark->path();
        c.damage(path, id);
        killTheRun();

        clock->setWallClock(at("10:00:07"));
        launchAgain();

        const SliceRow stored = row(id);
        EXPECT_EQ(QStringList({stored.start, stored.stop, stored.elapsed}).join(QLatin1Char('|')),
                  QString::fromLatin1(c.stored));
    }
}

// A start another program wrote with its own offset reads alike in every zone: the stop that
// ends it is stored as this zone's time, between the start and the relaunch, never told at that
// offset (which read here would lie 14 hours after the relaunch).
TEST_F(RecoveryTest, AStartToldWithItsOwnOffsetIsRepairedOnTheLocalClock)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int id = session->ActiveSlice()->id();
    advanceSeconds(HMSession::kAliveMarkSeconds * 2); // marked alive last then
    const QString start =
        at("09:00:00").toOffsetFromUtc(14 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QStringLiteral("+14:00");
    fileExecute(QStringLiteral("update time_slices set start_time = '%1' where id = %2").arg(start).arg(id));
    killTheRun();

    clock->setWallClock(at("10:00:07"));
    launchAgain();

    const SliceRow stored = row(id);
    EXPECT_EQ(QStringList({stored.start, stored.stop, stored.elapsed}),
              QStringList({start, QStringLiteral("2026-03-02 09:00:10"), QStringLiteral("10")}));
}

// Ids only grow, so a mark naming a slice id the file never reached is damaged: the slices of
// its copy are told by its launch, and none is left running.
TEST_F(RecoveryTest, AMarkNamingAnIdTheFileNeverReachedServesByItsLaunch)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int id = session->ActiveSlice()->id();
    advanceSeconds(30);
    const QString path = mark->path();
    killTheRun();
    const QString damaged =
        path.left(path.lastIndexOf(QStringLiteral("-s"))) + QStringLiteral("-s999999999999999999");
    ASSERT_TRUE(QFile::rename(path, damaged));

    clock->advance(qint64(3600) * 1000);
    launchAgain();

    EXPECT_EQ(row(id).stop, sqlTime(at("09:00:30")));
    EXPECT_FALSE(QFile::exists(damaged));
}

// A slice whose stored start cannot be read (another program wrote it) ends all the same, at
// the last mark, or now when no mark tells; it stays listed, with no elapsed time: how long it
// ran cannot be told, so it shows none and counts nothing, and the user is told.
TEST_F(RecoveryTest, ASliceLeftRunningWhoseStartCannotBeReadEndsAndCountsNothing)
{
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "at the last mark" : "no mark: now");
        mark->retire();
        TearDown();
        SetUp();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(30);
        killTheRun();
        fileExecute(QStringLiteral("update time_slices set start_time = 'garbage' where id = %1").arg(id));

        clock->advance(qint64(3600) * 1000);
        trackingtest::LogRecorder log;
        log.setLevel(OVLogLevel::Status);
        if (marked) {
            EXPECT_NO_THROW(launchAgain());
        } else {
            startSession();
            EXPECT_NO_THROW(session->StopSlicesLeftRunning({}));
        }

        const SliceRow stored = row(id);
        EXPECT_EQ(QStringList({stored.start, stored.stop, stored.elapsed}).join(QLatin1Char('|')),
                  QStringLiteral("garbage|%1|NULL").arg(sqlTime(marked ? at("09:00:30") : now())));
        EXPECT_EQ(stored.tags, QStringList{QStringLiteral("Alpha")});
        EXPECT_EQ(SliceTimes::count(*storedSlice(id)).fault, SliceTimes::Fault::Unreadable);
        EXPECT_EQ(log.messages.filter(QStringLiteral("\"garbage\" cannot be read")).size(), 1);
    }
}

// The file refused the midnight split until the kill, half an hour into the new day: the repair
// splits the slice as a quit would have, each day's time in a slice of its own with its tags.
TEST_F(RecoveryTest, ASliceKilledBeforeItsMidnightSplitIsSplitByTheRepair)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const auto advanceTo = [this](const QDateTime& when) { clock->advance(now().msecsTo(when)); };
    advanceTo(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50)));
    const QStringList changes{QStringLiteral("insert"), QStringLiteral("update")};
    for (const QString& change : changes)
        fileExecute(QStringLiteral("create trigger refuse_%1 before %1 on time_slices "
                                   "begin select raise(abort, 'disk full'); end")
                        .arg(change));
    {
        trackingtest::LogRecorder refusals;
        advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 30)));
    }
    const QDateTime last = HMAliveMark::lastMark(mark->path());
    ASSERT_GT(last, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
    killTheRun();
    for (const QString& change : changes)
        fileExecute(QStringLiteral("drop trigger refuse_%1").arg(change));
    ASSERT_EQ(slices().size(), 1);

    clock->advance(qint64(2) * 3600 * 1000);
    launchAgain();

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ((QStringList{rows[0].start, rows[0].stop, rows[0].elapsed}),
              (QStringList{"2026-03-02 09:00:00", "2026-03-02 23:59:59", "53999"}));
    EXPECT_EQ((QStringList{rows[1].start, rows[1].stop, rows[1].elapsed}),
              (QStringList{"2026-03-03 00:00:00", sqlTime(last),
                           QString::number(QDateTime(QDate(2026, 3, 3), QTime(0, 0)).secsTo(last))}));
    for (const SliceRow& row : rows)
        EXPECT_EQ(row.tags, QStringList{QStringLiteral("Alpha")}) << row.id;
}

// A kill during an interruption leaves what a quit at the last mark would leave, whatever parts
// the interruption had: the slice it suspended ends where it began, never where a later part
// began nor past the day's end, each part keeps its own time, and the log says where the
// suspended slice now ends and why.
TEST_F(RecoveryTest, ASuspendedSliceEndsWhereItsInterruptionBeganWhateverItsParts)
{
    struct Case {
        const char* what;
        // 20 s into the interruption, whose first slice is first.
        std::function<void(int first)> during;
        // The mark notes only the running slices, as an earlier version's did.
        bool earlierMark = false;
        // At once, before the interruption.
        std::function<void()> before = {};
    };
    const auto newSlice = [this] {
        session->StopAndStartNewSlice();
        session->setTagStatus(tag(QStringLiteral("Beta")), true);
    };
    const Case cases[] = {
        {"a new slice inside it", [&](int) { newSlice(); }},
        {"a new slice, then a switch past its window",
         [&](int) {
             newSlice();
             advanceSeconds(31);
             session->setTagStatus(tag(QStringLiteral("Gamma")), true);
         }},
        {"the midnight split",
         [&](int) {
             clock->setWallClock(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 10)));
             advanceSeconds(3);
         }},
        {"a new slice, then the interruption's first slice removed",
         [&](int first) {
             newSlice();
             session->RemoveStoredSlice(first);
         }},
        {"a new slice inside it, an earlier version's mark", [&](int) { newSlice(); }, true},
        {"a new slice inside it, after an interruption cancelled for its note", [&](int) { newSlice(); },
         false,
         [this] {
             session->StartInterruption();
             fileExecute(
                 QStringLiteral("insert into time_slice_notes (time_slice_id, notes) values (%1, 'x')")
                     .arg(session->ActiveSlice()->id()));
             session->CancelInterruption();
         }},
    };
    struct Ended {
        // Each slice up to the last part as id|start|stop|elapsed|tags, the last part's stop
        // and elapsed time left out: a quit stops it now, the repair at the last mark.
        QStringList rows;
        QStringList log;
    };
    const auto play = [this](const Case& c, bool killed) {
        mark->retire();
        TearDown();
        SetUp();
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int suspended = session->ActiveSlice()->id();
        if (c.before)
            c.before();
        advanceSeconds(40);
        session->StartInterruption();
        advanceSeconds(20);
        c.during(session->ActiveSlice()->id());
        advanceSeconds(20);
        const int last = session->ActiveSlice()->id();
        trackingtest::LogRecorder log;
        log.setLevel(OVLogLevel::Status);
        if (killed) {
            const QString path = mark->path();
            killTheRun();
            if (c.earlierMark) {
                const QDateTime marked = HMAliveMark::lastMark(path);
                const auto starts = HMAliveMark::startsIn(path);
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                for (const int id : {suspended, last})
                    file.write(QByteArray::number(id) + ' ' +
                               QByteArray::number(starts.value(id).toSecsSinceEpoch()) + '\n');
                file.flush();
                EXPECT_TRUE(file.setFileTime(marked, QFileDevice::FileModificationTime));
            }
            clock->advance(qint64(3600) * 1000);
            launchAgain();
        } else {
            session->StopTracking();
        }
        Ended ended{{}, log.messages};
        for (const SliceRow& each : slices()) {
            if (each.id > last)
                continue;
            const bool running = each.id == last;
            ended.rows << QStringList({QString::number(each.id), each.start, running ? QString() : each.stop,
                                       running ? QString() : each.elapsed, each.tags.join(QLatin1Char('+'))})
                              .join(QLatin1Char('|'));
        }
        return ended;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ended quit = play(c, false);
        const Ended killed = play(c, true);

        EXPECT_EQ(killed.rows.value(0), QStringLiteral("1|2026-03-02 09:00:00|2026-03-02 09:00:40|40|Alpha"));
        EXPECT_EQ(killed.rows, quit.rows);
        const QStringList told = killed.log.filter(QStringLiteral("time slice 1 (Alpha)"));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(
            told[0].contains(QStringLiteral("ends at 2026-03-02 09:00:40, where the interruption began")))
            << told[0].toStdString();
    }
}

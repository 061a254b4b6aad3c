#include "SessionTestSupport.h"
#include "platform/LocalDay.h"
#include "records/OVDatabase.h"
#include "support/HeldDataFile.h"
#include "support/LocalZone.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/MidnightTimer.h"

#include <QTimeZone>
#include <algorithm>
#include <functional>

namespace LocalDay = platform::LocalDay;
using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

// The clock starts on Monday 2 March 2026 at 23:50:01, so the 3-second ticks of the
// midnight timer fall one second after each whole minute's multiple of three: the first
// tick of the new day comes at 00:00:01.
class MidnightTest : public SessionTest {
protected:
    QDateTime startTime() const override { return QDateTime(QDate(2026, 3, 2), QTime(23, 50, 1)); }

    void passMidnight()
    {
        clock->advance(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 2)).toMSecsSinceEpoch() -
                       now().toMSecsSinceEpoch());
    }
};

} // namespace

TEST_F(MidnightTest, TheTimerComesTrueOncePerChangeOfDayAlsoAfterASleep)
{
    trackingtest::EventRecorder heard;
    OVEventGlobals::ListenTo(&heard, &session->MidnightTimer());
    advanceSeconds(9 * 60);
    EXPECT_TRUE(heard.names.isEmpty());
    passMidnight();
    EXPECT_EQ(heard.names, QStringList{OVSchedule::kOVScheduleTrigger});
    EXPECT_EQ(heard.events.at(0).getNamedParameter(QStringLiteral("ScheduleName")),
              QVariant(QStringLiteral("MidnightAlarm")));
    advanceSeconds(3600);
    EXPECT_EQ(heard.names.size(), 1);

    // Asleep across the next midnight: the first test after waking notices it.
    clock->sleep(qint64(24) * 3600 * 1000);
    EXPECT_EQ(heard.names.size(), 1);
    advanceSeconds(6);
    EXPECT_EQ(heard.names.size(), 2);
    // A month asleep wakes on the same day of the month, and the day changed all the same.
    clock->sleep(qint64(31) * 24 * 3600 * 1000);
    advanceSeconds(6);
    EXPECT_EQ(heard.names.size(), 3);
    OVEventGlobals::stopListening(&heard);
}

TEST_F(MidnightTest, ARunningSliceIsSplitIntoTheTwoDaysWithItsTags)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    const int first = session->ActiveSlice()->id();
    advanceSeconds(60); // closed
    clearEvents();

    passMidnight();

    auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, first);
    EXPECT_EQ(rows[0].start, QStringLiteral("2026-03-02 23:50:01"));
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("598"));
    EXPECT_EQ(rows[1].tags, rows[0].tags);
    EXPECT_EQ(rows[1].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The day's first second is in the row at once: a kill now loses nothing.
    EXPECT_EQ(session->ActiveSlice()->start_time(), QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(rows[1].stop, QStringLiteral("NULL"));
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_EQ(events->names.last(), HMSession::kActiveSliceTagsChanged);
    EXPECT_FALSE(events->events.back().hasNamedParameter(QStringLiteral("on")));

    session->StopActiveSlice();
    rows = slices();
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(rows[1].stop, QStringLiteral("2026-03-03 00:00:02"));
}

// A slice that began after 00:00 has no midnight in it, however late the test comes true:
// a few seconds after midnight, or after a wake.
TEST_F(MidnightTest, ASliceThatBeganTodayIsNotSplit)
{
    struct Case {
        const char* what;
        QTime start;    // on the new day
        bool sleepOver; // the machine sleeps from before midnight until after the start
    };
    for (const Case& c : {Case{"between midnight and the first test", QTime(0, 0, 0), false},
                          Case{"right before the first test", QTime(0, 0, 1), false},
                          Case{"after a wake, before the held-back test", QTime(0, 10, 0), true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.sleepOver)
            clock->sleep(QDateTime(QDate(2026, 3, 3), QTime(0, 9, 59)).toMSecsSinceEpoch() -
                         now().toMSecsSinceEpoch());
        clock->advance(QDateTime(QDate(2026, 3, 3), c.start).toMSecsSinceEpoch() - now().toMSecsSinceEpoch());
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();

        advanceSeconds(60);

        const auto rows = slices();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].id, id);
        EXPECT_EQ(rows[0].start, sqlTime(QDateTime(QDate(2026, 3, 3), c.start)));
        EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
        EXPECT_EQ(session->ActiveSlice()->id(), id);
    }
}

// Where the clocks jump from 00:00 to 01:00, the new day's slice begins at 01:00: the day's
// first moment, stored at once like any other.
TEST_F(MidnightTest, OnADayWithoutMidnightTheSplitStartsTheDayAtItsFirstHour)
{
    const testsupport::LocalZone santiago("America/Santiago");
    clock->setWallClock(QDateTime(QDate(2025, 9, 6), QTime(23, 59, 0)));
    advanceSeconds(4); // the timer takes the new date in
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(60);

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].stop, QStringLiteral("2025-09-06 23:59:59"));
    EXPECT_EQ(rows[1].start, QStringLiteral("2025-09-07 01:00:00"));
    EXPECT_EQ(rows[1].stop, QStringLiteral("NULL"));
    EXPECT_EQ(rows[1].tags, QStringList{QStringLiteral("Alpha")});
    session->StopActiveSlice();
}

// The split ends the old day at its last second and begins the new one at its first, which
// follow each other whatever the clocks do that night: no time is lost and none counted twice,
// also when the split comes hours late, after a wake.
TEST_F(MidnightTest, TheDaysMeetAtTheirLimitsInEveryZoneAlsoAfterAWake)
{
    const auto at = [](int y, int m, int d, int hour) {
        return std::make_pair(QDate(y, m, d), QTime(hour, 0, 4));
    };
    const struct {
        const char* what;
        const char* zone;
        std::pair<QDate, QTime> start; // told in the zone
        std::pair<QDate, QTime> wake;  // asleep from the start until then; none: awake throughout
        const char* lastOfTheDay;
        const char* firstOfTheNext;
    } cases[] = {
        {"Nuuk, a day without 23:00 to 23:59",
         "America/Nuuk",
         at(2025, 3, 29, 9),
         {},
         "2025-03-29 22:59:59",
         "2025-03-30 00:00:00"},
        {"Nuuk, waking at 03:00", "America/Nuuk", at(2025, 3, 29, 21), at(2025, 3, 30, 3),
         "2025-03-29 22:59:59", "2025-03-30 00:00:00"},
        {"Santiago, a day without 00:00 to 00:59", "America/Santiago", at(2025, 9, 6, 22), at(2025, 9, 7, 3),
         "2025-09-06 23:59:59", "2025-09-07 01:00:00"},
        {"Cairo, a day without 00:00 to 00:59",
         "Africa/Cairo",
         at(2025, 4, 24, 22),
         {},
         "2025-04-24 23:59:59",
         "2025-04-25 01:00:00"},
        {"Berlin, a day with 02:00 to 02:59 twice", "Europe/Berlin", at(2026, 10, 24, 22),
         at(2026, 10, 25, 4), "2026-10-24 23:59:59", "2026-10-25 00:00:00"},
        // At 00:01 the clocks went back to 23:01: the evening's last hour comes after the new
        // day's first minute, and belongs to the new day's slice.
        {"Goose Bay, the evening again a minute after midnight",
         "America/Goose_Bay",
         at(2009, 10, 31, 22),
         {},
         "2009-10-31 23:59:59",
         "2009-11-01 00:00:00"},
        {"Goose Bay, waking at 03:00", "America/Goose_Bay", at(2009, 10, 31, 22), at(2009, 11, 1, 3),
         "2009-10-31 23:59:59", "2009-11-01 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const testsupport::LocalZone zone(c.zone);
        const QDateTime start(c.start.first, c.start.second);
        clock->setWallClock(start.addSecs(-4));
        advanceSeconds(4); // the timer takes the new date in
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        ASSERT_EQ(session->ActiveSlice()->start_time(), start);
        if (c.wake.first.isValid()) {
            clock->sleep(start.msecsTo(QDateTime(c.wake.first, c.wake.second)));
            advanceSeconds(6); // the test held back after a wake
        } else {
            clock->advance(start.msecsTo(LocalDay::first(c.start.first.addDays(1))) + 3'600'000);
        }
        session->StopActiveSlice();

        const auto rows = slices();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].stop, QString::fromLatin1(c.lastOfTheDay));
        EXPECT_EQ(rows[1].start, QString::fromLatin1(c.firstOfTheNext));
        EXPECT_EQ(rows[1].tags, QStringList{QStringLiteral("Alpha")});
        EXPECT_EQ(rows[1].stop, sqlTime(now()));
        EXPECT_EQ(rows[0].elapsed.toLongLong() + rows[1].elapsed.toLongLong(), start.secsTo(now()) - 1)
            << "the second between the two rows is the only one not counted";
    }
}

// Asleep over two midnights with the slice left running, the program wakes to one tick (or to a
// stop before it): each day gets its own slice, and only the second between two days is
// counted by none.
TEST_F(MidnightTest, ASliceAsleepOverSeveralMidnightsIsSplitAtEachOfThem)
{
    for (const bool tickFirst : {true, false}) {
        SCOPED_TRACE(tickFirst ? "the tick after the wake" : "a stop before it");
        TearDown();
        SetUp();
        const QDateTime start(QDate(2026, 3, 2), QTime(22, 0));
        clock->setWallClock(start.addSecs(-4));
        advanceSeconds(4);
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        clock->sleep(start.msecsTo(QDateTime(QDate(2026, 3, 4), QTime(3, 0))));
        if (tickFirst)
            advanceSeconds(6);
        session->StopActiveSlice();

        const auto rows = slices();
        ASSERT_EQ(rows.size(), 3);
        const QStringList expected{"2026-03-02 22:00:00", "2026-03-02 23:59:59", "2026-03-03 00:00:00",
                                   "2026-03-03 23:59:59", "2026-03-04 00:00:00", sqlTime(now())};
        EXPECT_EQ((QStringList{rows[0].start, rows[0].stop, rows[1].start, rows[1].stop, rows[2].start,
                               rows[2].stop}),
                  expected);
        qint64 counted = 0;
        for (const SliceRow& row : rows) {
            EXPECT_EQ(row.tags, QStringList{QStringLiteral("Alpha")}) << row.id;
            counted += row.elapsed.toLongLong();
        }
        EXPECT_EQ(counted, start.secsTo(now()) - 2);
    }
}

TEST_F(MidnightTest, NothingHappensWhileIdle)
{
    passMidnight();
    EXPECT_TRUE(events->names.isEmpty());
    // The session opened no table, so not even the data file exists.
    EXPECT_FALSE(QFile::exists(Models::dataFilePath()));
}

// A past slice under edit tracks no time: the split leaves its stored times and the
// session's state as they are.
TEST_F(MidnightTest, AnOldSliceUnderEditKeepsItsStoredTimes)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(60);
    session->StopActiveSlice();
    const auto before = slices();
    ASSERT_EQ(before.size(), 1);
    auto stored = storedSlice(before[0].id);
    session->EditSlice(stored);
    ASSERT_TRUE(session->ActiveSliceIsOld());
    clearEvents();

    passMidnight();

    EXPECT_TRUE(events->names.isEmpty());
    EXPECT_TRUE(session->ActiveSliceIsOld());
    session->StopActiveSlice();
    const auto after = slices();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].start, before[0].start);
    EXPECT_EQ(after[0].stop, before[0].stop);
    EXPECT_EQ(after[0].elapsed, before[0].elapsed);
}

// Work nobody clicked, which the file refuses: the midnight split, the drop of an empty slice
// when its editable window ends, the screen saver's interruption. Each reaches the user as a
// click's refusal does, with the file and the engine's cause, and is not logged as the
// program's own fault; the file keeps what it held.
TEST_F(MidnightTest, RefusalsOfWorkNobodyClickedReachTheUser)
{
    struct Road {
        const char* what;
        const char* refused; // the statement the file refuses
        std::function<void()> before;
        std::function<void()> run;
    };
    const auto trackAlpha = [this] {
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        advanceSeconds(60);
    };
    const Road roads[] = {
        {"the midnight split", "insert", trackAlpha, [this] { passMidnight(); }},
        {"the end of the editable window", "delete", [this] { session->StartNewSlice(); },
         [this] { advanceSeconds(31); }},
        {"the screen saver's interruption", "insert", trackAlpha,
         [this] { session->ScreenSaverMonitor().activeChanged(true); }},
    };
    const auto stored = [this] {
        return fileRows(QStringLiteral("select id, start_time, stop_time from time_slices order by id"));
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        TearDown();
        SetUp();
        road.before();
        const QList<QStringList> held = stored();
        fileExecute(QStringLiteral("create trigger refuse before %1 on time_slices "
                                   "begin select raise(abort, 'disk full'); end")
                        .arg(QLatin1String(road.refused)));
        trackingtest::LogRecorder log;

        road.run();

        EXPECT_EQ(
            log.messages,
            QStringList{
                QStringLiteral("The change could not be saved in the data file %1: disk full.").arg(path)});
        EXPECT_EQ(stored(), held);
    }
}

// The file refuses every write of the time slices from 23:59:50 until just after the tick at
// 00:00:10: the split fails at the day's first tick and at every tick after it. It is made at
// the first tick the file takes it, and whatever stops Alpha before that tick puts it in first:
// no slice is stored across midnight. The user hears of the refusal once.
TEST_F(MidnightTest, ARefusedSplitIsMadeOnceTheFileTakesItAndNoStopLeavesASliceAcrossMidnight)
{
    struct Road {
        const char* what;
        std::function<void()> run;  // from 00:00:11, before the next tick; ends tracking
        const char* continuedUntil; // the stop of the new day's Alpha slice
    };
    const auto at = [](int h, int m, int sec) { return QDateTime(QDate(2026, 3, 3), QTime(h, m, sec)); };
    const auto advanceTo = [this](const QDateTime& when) { clock->advance(now().msecsTo(when)); };
    const Road roads[] = {
        {"a quit an hour later",
         [&] {
             advanceTo(at(0, 0, 14));
             EXPECT_EQ(slices().value(1).stop, QStringLiteral("NULL"))
                 << "the split is made at the next tick";
             advanceTo(at(1, 0, 10));
             session->StopTracking();
         },
         "2026-03-03 01:00:10"},
        {"a quit", [this] { session->StopTracking(); }, "2026-03-03 00:00:11"},
        {"a sleep", [this] { session->SleepMonitor().prepareForSleep(true); }, "2026-03-03 00:00:11"},
        {"a switch past the window",
         [this] {
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
             session->StopTracking();
         },
         "2026-03-03 00:00:11"},
        {"an interruption, finished a minute later",
         [this] {
             session->StartInterruption();
             advanceSeconds(60);
             session->FinishInterruption();
             session->StopTracking();
         },
         "2026-03-03 00:00:11"},
    };
    const QStringList triggers{QStringLiteral("insert"), QStringLiteral("update")};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        TearDown();
        SetUp();
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        advanceTo(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50)));
        for (const QString& refused : triggers)
            fileExecute(QStringLiteral("create trigger refuse_%1 before %1 on time_slices "
                                       "begin select raise(abort, 'disk full'); end")
                            .arg(refused));
        trackingtest::LogRecorder log;
        advanceTo(at(0, 0, 11));
        ASSERT_EQ(slices().size(), 1);
        for (const QString& refused : triggers)
            fileExecute(QStringLiteral("drop trigger refuse_%1").arg(refused));

        road.run();

        EXPECT_FALSE(session->isTracking());
        const auto rows = slices();
        EXPECT_GE(rows.size(), 2);
        if (rows.size() < 2)
            continue;
        EXPECT_EQ(QStringList({rows[0].start, rows[0].stop, rows[0].elapsed}),
                  QStringList({"2026-03-02 23:50:01", "2026-03-02 23:59:59", "598"}));
        EXPECT_EQ(QStringList({rows[1].start, rows[1].stop}),
                  QStringList({"2026-03-03 00:00:00", QString::fromLatin1(road.continuedUntil)}));
        EXPECT_EQ(rows[1].tags, QStringList{QStringLiteral("Alpha")});
        for (const SliceRow& row : rows)
            EXPECT_EQ(row.stop.left(10), row.start.left(10)) << "slice " << row.id;
        const auto told =
            std::count_if(log.messages.cbegin(), log.messages.cend(), [](const QString& message) {
                return message.contains(QStringLiteral("could not be saved"));
            });
        EXPECT_EQ(told, 1);
    }
}

// Another program holds the file (a backup, a shell) across midnight: the split the first tick
// tries is refused at once and told once; the retries never wait for the file either, so the
// window goes on; the split is made once the file is free.
TEST_F(MidnightTest, ASplitRefusedWhileAnotherProgramHoldsTheFileIsToldOnceAndNeverWaits)
{
    using testsupport::HeldDataFile;
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    clock->advance(now().msecsTo(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50))));
    const auto connection = Models::Database()->connection();
    connection->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    HeldDataFile holder(path);
    trackingtest::LogRecorder log;

    // The first try and three retries.
    const qint64 taken = HeldDataFile::msTaken([this] {
        passMidnight();
        advanceSeconds(9);
    });

    EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
    const auto told = [&log] {
        return std::count_if(log.messages.cbegin(), log.messages.cend(), [](const QString& message) {
            return message.contains(QStringLiteral("could not be saved"));
        });
    };
    EXPECT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(slices().size(), 1);
    EXPECT_EQ(connection->busyTimeout(), HeldDataFile::kBusyTimeoutMs);

    holder.letGo();
    advanceSeconds(3);
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(rows[1].tags, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(told(), 1);
}

// Another program holds the file across midnight, then lets go of a disk that has filled: the
// split's retries meet a cause the user has not heard of, which is told once as the first was;
// each cause once, however often the retries meet it, and the split is made once the disk has
// room.
TEST_F(MidnightTest, ANewCauseOfARefusedSplitIsToldOnceAsTheFirstWas)
{
    using testsupport::HeldDataFile;
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    clock->advance(now().msecsTo(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50))));
    HeldDataFile holder(path);
    trackingtest::LogRecorder log;
    const auto told = [&log](const char* cause) {
        return log.messages
            .filter(QStringLiteral("could not be saved in the data file %1: %2.")
                        .arg(Models::dataFilePath(), QLatin1String(cause)))
            .size();
    };

    passMidnight();
    advanceSeconds(6);
    EXPECT_EQ(told("database is locked"), 1) << log.messages.join(u'\n').toStdString();

    const QStringList triggers{QStringLiteral("insert"), QStringLiteral("update")};
    holder.letGo();
    for (const QString& refused : triggers)
        fileExecute(QStringLiteral("create trigger refuse_%1 before %1 on time_slices "
                                   "begin select raise(abort, 'disk full'); end")
                        .arg(refused));
    advanceSeconds(9);
    EXPECT_EQ(told("disk full"), 1) << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(told("database is locked"), 1);
    EXPECT_EQ(slices().size(), 1);

    for (const QString& refused : triggers)
        fileExecute(QStringLiteral("drop trigger refuse_%1").arg(refused));
    advanceSeconds(3);
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(told("disk full"), 1);
}

// After a long sleep or a clock set years on, each day slept through is a slice of its own with
// the tags, made in the one action that catches up, and the days touch.
TEST_F(MidnightTest, ACatchUpOfManyDaysStoresEachWholeDayInOneAction)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    advanceSeconds(60);
    clock->sleep(qint64(400) * 24 * 3600 * 1000);
    advanceSeconds(6);

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 401);
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:59:59"));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QDate day = QDate(2026, 3, 2).addDays(i);
        EXPECT_EQ(rows[i].start, day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")) << i;
        if (i + 1 < rows.size()) {
            EXPECT_EQ(rows[i].stop, day.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")) << i;
            EXPECT_EQ(rows[i].elapsed, QStringLiteral("86399")) << i;
        } else {
            EXPECT_EQ(rows[i].stop, QStringLiteral("NULL"));
        }
        EXPECT_EQ(rows[i].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")})) << i;
    }
    EXPECT_TRUE(session->isTracking());
    EXPECT_EQ(session->ActiveSlice()->id(), rows.last().id);
}

// Goose Bay, 7 November 2010: at 00:01 the clocks went back to 23:01, so the evening's last
// hour comes again after the new day's first minute. A slice begun in it meets the new day at
// the midnight that follows it, the day's first moment after its start, awake or after a wake.
TEST_F(MidnightTest, ASliceBegunInTheEveningThatComesAgainIsSplitAtTheMidnightAfterIt)
{
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep over midnight" : "awake");
        TearDown();
        SetUp();
        const testsupport::LocalZone gooseBay("America/Goose_Bay");
        // 23:30:00 of the evening's second pass; the stop comes at 00:41:00.
        const QDateTime start(QDate(2010, 11, 7), QTime(3, 30), QTimeZone::utc());
        const QDateTime stop = start.addSecs(71 * 60);
        clock->setWallClock(start.addSecs(-4));
        advanceSeconds(4); // the timer takes the new date in
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        ASSERT_EQ(slices().value(0).start, QStringLiteral("2010-11-06 23:30:00"));
        if (asleep) {
            clock->sleep(start.msecsTo(stop) - 6000);
            advanceSeconds(6); // the test held back after a wake
        } else {
            clock->advance(start.msecsTo(stop));
        }
        session->StopActiveSlice();

        QStringList stored;
        for (const SliceRow& row : slices())
            stored << QStringList({row.start, row.stop, row.elapsed}).join(QLatin1Char('|'));
        EXPECT_EQ(stored, QStringList({"2010-11-06 23:30:00|2010-11-06 23:59:59|1799",
                                       "2010-11-07 00:00:00|2010-11-07 00:41:00|2460"}));
    }
}

namespace {

// Alpha runs from 23:50:01; an interruption starts at 23:58:01 and crosses midnight.
class MidnightInterruptionTest : public MidnightTest {
protected:
    void SetUp() override
    {
        MidnightTest::SetUp();
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        suspendedId = session->ActiveSlice()->id();
        advanceSeconds(8 * 60);
        session->StartInterruption();
        beforeMidnightId = session->ActiveSlice()->id();
        passMidnight();
    }

    int suspendedId = -1;
    int beforeMidnightId = -1;
};

} // namespace

TEST_F(MidnightInterruptionTest, TheSplitKeepsTheInterruptionRunningAndUntimed)
{
    EXPECT_TRUE(session->isInterrupted());
    EXPECT_NE(session->ActiveSlice()->id(), beforeMidnightId);
    advanceSeconds(600);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL")); // still suspended
    EXPECT_EQ(rows[1].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[2].tags, QStringList{QStringLiteral("Interruption")});
}

TEST_F(MidnightInterruptionTest, FinishingEndsTheSuspendedSliceWhenTheInterruptionBeganNotAtMidnight)
{
    advanceSeconds(300);
    session->FinishInterruption();

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].id, suspendedId);
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:58:01"));
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-02 23:58:01"));
    EXPECT_EQ(rows[1].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[2].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(rows[2].stop, sqlTime(now()));
    EXPECT_EQ(rows[3].start, sqlTime(now()));
    EXPECT_EQ(rows[3].tags, QStringList{QStringLiteral("Alpha")});
}

// The midnight split leaves the second between the days untracked: the suspended slice cannot
// run on over it, so the interruption's slices count as the suspended slice's work, split as
// they were, and its tags go on in a new slice.
TEST_F(MidnightInterruptionTest, CancellingAcrossMidnightGivesTheInterruptionsSlicesTheSuspendedTags)
{
    advanceSeconds(300);
    session->CancelInterruption();

    EXPECT_FALSE(session->isInterrupted());
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].id, suspendedId);
    EXPECT_EQ(rows[0].start, QStringLiteral("2026-03-02 23:50:01"));
    EXPECT_EQ(rows[0].stop, QStringLiteral("2026-03-02 23:58:01"));
    EXPECT_EQ(rows[1].start, QStringLiteral("2026-03-02 23:58:01"));
    EXPECT_EQ(rows[1].stop, QStringLiteral("2026-03-02 23:59:59"));
    EXPECT_EQ(rows[2].start, QStringLiteral("2026-03-03 00:00:00"));
    EXPECT_EQ(rows[2].stop, sqlTime(now()));
    EXPECT_EQ(rows[3].start, sqlTime(now()));
    EXPECT_EQ(rows[3].stop, QStringLiteral("NULL"));
    for (const auto& row : rows)
        EXPECT_EQ(row.tags, QStringList{QStringLiteral("Alpha")}) << row.id;
    EXPECT_EQ(session->ActiveSlice()->id(), rows[3].id);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
}

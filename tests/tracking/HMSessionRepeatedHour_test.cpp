// Where a zone's clocks go back without summer time ending (its standard offset moved back),
// both passes of the repeated hour carry the same DST flag, and only the offset tells them
// apart. A slice tracked from the first pass into the second counts the seconds that passed,
// and one that runs on across the next midnight is split there into parts that touch, on every
// road that ends or splits it; a start entered in the second pass counts from there, there and
// where summer time ends. The zone-days are read from this machine's zone files.
#include "SessionTestSupport.h"
#include "core/OVException.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "support/LocalZone.h"
#include "support/RepeatedHours.h"
#include "support/RepeatedWallPass.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMSliceCopy.h"

#include <QDateTime>
#include <ctime>
#include <functional>

using sessiontest::SliceRow;

namespace {

using testsupport::wallText;

QDate wallDay(qint64 moment)
{
    return QDate::fromString(wallText(moment).left(10), Qt::ISODate);
}

// The first moment after from whose local date is a later one than from's.
qint64 nextDayBegins(qint64 from)
{
    const QDate day = wallDay(from);
    qint64 probe = from;
    while (wallDay(probe + 60) <= day)
        probe += 60;
    while (wallDay(probe + 1) <= day)
        ++probe;
    return probe + 1;
}

// One stored part: its start and stop as the file should hold them, and what it ran.
struct Part {
    qint64 start = 0;
    qint64 stop = 0;

    QString row() const
    {
        return QStringList{wallText(start), wallText(stop), QString::number(stop - start)}.join(u'|');
    }
};

class RepeatedHourTest : public sessiontest::LaunchedCopyTest,
                         public testing::WithParamInterface<testsupport::RepeatedHour> {
protected:
    static QDateTime at(qint64 moment) { return QDateTime::fromSecsSinceEpoch(moment, Qt::UTC); }

    void moveTo(qint64 moment) { clock->setWallClock(at(moment)); }
    // Time passes with every timer ticking, as on a machine awake.
    void tickUntil(qint64 moment) { clock->advance((moment - now().toSecsSinceEpoch()) * 1000); }
    // Time passes with nothing ticking, as on a machine asleep; each timer fires once on waking.
    void sleepUntil(qint64 moment) { clock->sleep((moment - now().toSecsSinceEpoch()) * 1000); }

    // The copy launches at the moment, before the slice it tracks: its mark tells its launch.
    void launchAt(qint64 moment)
    {
        moveTo(moment - 5);
        tickUntil(moment); // the midnight timer takes the date in
        mark->retire();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
    }

    struct Road {
        const char* what;
        // Ends tracking at stop, passing through a moment of the second pass on the way.
        std::function<void(qint64 through, qint64 stop)> end;
        // The run ends: a quit, or a kill and the repair at the next launch.
        bool endsTheRun = false;
    };

    QList<Road> roads()
    {
        return {
            {"the tick",
             [this](qint64 through, qint64 stop) {
                 tickUntil(through);
                 // Awake through the second pass; a day away asleep, then awake again over the
                 // midnight, whose split the tick makes.
                 if (stop - through > 3600)
                     sleepUntil(stop - 900);
                 tickUntil(stop);
                 session->StopActiveSlice();
             }},
            {"a stop after a sleep",
             [this](qint64, qint64 stop) {
                 sleepUntil(stop);
                 session->StopActiveSlice();
             }},
            {"the sleep signal",
             [this](qint64, qint64 stop) {
                 sleepUntil(stop - 60);
                 tickUntil(stop);
                 session->SleepMonitor().prepareForSleep(true);
             }},
            {"a quit",
             [this](qint64, qint64 stop) {
                 sleepUntil(stop);
                 session->StopTracking();
             },
             true},
            {"the repair of a kill",
             [this](qint64, qint64 stop) {
                 // The alive mark is the first timer to fire on waking; the split's tick waits
                 // a turn after a sleep.
                 sleepUntil(stop);
                 endTheRun();
                 mark.reset();
                 startSession();
                 mark = sessiontest::markOfACopyLaunchedNow(tracker);
                 HMEndedCopies(tracker, mark->path()).putInOrder();
             },
             true},
        };
    }

    QStringList storedRows() const
    {
        QStringList rows;
        for (const SliceRow& row : slices())
            rows << QStringList{row.start, row.stop, row.elapsed}.join(u'|');
        return rows;
    }
};

} // namespace

TEST_P(RepeatedHourTest, ASliceCountsTheSecondsThatPassedAndItsDaysTouch)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    const qint64 start = hour.change - hour.repeated() / 2; // in the first pass
    // Into the second pass, to a wall time before the start's.
    const qint64 intoSecond = hour.change + hour.repeated() / 4;
    const qint64 dayBegins = nextDayBegins(start);
    const qint64 acrossMidnight = dayBegins + 600;
    ASSERT_LT(wallText(intoSecond), wallText(start)) << "the second pass shows earlier times";

    struct Slice {
        const char* what;
        qint64 stop;
        QList<Part> parts;
    };
    const QList<Part> oneDay = dayBegins > intoSecond
                                   ? QList<Part>{{start, intoSecond}}
                                   : QList<Part>{{start, dayBegins - 1}, {dayBegins, intoSecond}};
    const QList<Slice> cases{
        {"from the first pass into the second", intoSecond, oneDay},
        {"across the next midnight", acrossMidnight, {{start, dayBegins - 1}, {dayBegins, acrossMidnight}}},
    };
    // Qt 6.4 works a local date's moment out from its wall time by the C library's mktime, which
    // in such an hour gives the pass of the offset it gave last: with either pass held fixed, a
    // moment of the other that the program holds as a local date is an hour off.
    for (const auto& [pass, passName] : {std::pair{testsupport::WallPass::First, "the first pass"},
                                         std::pair{testsupport::WallPass::Second, "the second pass"}}) {
        const testsupport::ChosenWallPass chosen(pass);
        for (const Slice& slice : cases) {
            for (const Road& road : roads()) {
                SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(hour.change).toStdString() +
                             ", " + slice.what + ", " + road.what + ", Qt's guess " + passName);
                TearDown();
                SetUp();
                launchAt(start);
                session->setTagStatus(tag(QStringLiteral("Email")), true);

                road.end(intoSecond, slice.stop);

                QStringList expected;
                for (const Part& part : slice.parts)
                    expected << part.row();
                EXPECT_EQ(storedRows(), expected);
                for (const SliceRow& row : slices())
                    EXPECT_EQ(row.tags, QStringList{QStringLiteral("Email")}) << row.id;
            }
        }
    }
}

namespace {

class EnteredStartTest : public RepeatedHourTest {};

} // namespace

// A start entered for what runs, written as its wall time (by a list) or handed over as the
// moment an editor chose, while the clocks show their repeated hour the second time: the slice
// began at the moment of that wall time on the clock of the start it replaces (the pass it began
// in), or at the moment handed over, and counts the seconds that passed from there on a quit and
// on the repair of a kill after a launch later than that start, in the file and in the alive mark.
TEST_P(EnteredStartTest, AStartEnteredForWhatRunsKeepsThePassOfTheStartItReplaces)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    const qint64 correctedAt = hour.change + std::min<qint64>(hour.repeated(), 3600) * 2 / 3;
    const qint64 inFirstPass = correctedAt - hour.repeated();
    ASSERT_GE(inFirstPass - 60, hour.change - hour.repeated()) << "in the first pass";
    ASSERT_GE(correctedAt - 180, hour.change) << "in the second pass";
    const qint64 stop = correctedAt + 77;
    const struct {
        const char* what;
        qint64 began;
        qint64 entered;
        bool handedOver;
    } cases[] = {
        {"begun in the second pass, its wall time written", correctedAt - 120, correctedAt - 180, false},
        {"begun in the second pass, a moment handed over", correctedAt - 120, correctedAt - 180, true},
        {"begun in the first pass, its wall time written", inFirstPass, inFirstPass - 60, false},
        {"begun in the first pass, a moment handed over", inFirstPass, inFirstPass - 60, true},
        {"begun in the second pass, a moment of the first handed over", correctedAt - 120, hour.change - 60,
         true},
    };
    const testsupport::ChosenWallPass firstPass(testsupport::WallPass::First);
    for (const auto& c : cases) {
        // A slice that ran over a midnight was split there: another slice runs when it is corrected.
        if (nextDayBegins(c.began) <= correctedAt)
            continue;
        for (const Road& road : roads()) {
            if (!road.endsTheRun)
                continue;
            SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(hour.change).toStdString() +
                         ", " + c.what + ", " + road.what);
            TearDown();
            SetUp();
            launchAt(c.began);
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            const int id = session->ActiveSlice()->id();
            tickUntil(correctedAt);
            if (c.handedOver) {
                const auto slice = session->ActiveSlice();
                slice->setStart_time(platform::DateText::held(at(c.entered)));
                slice->save();
            } else {
                const auto copy = storedSlice(id);
                copy->setField(QStringLiteral("start_time"), wallText(c.entered));
                copy->save();
            }
            EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), c.entered);
            tickUntil(correctedAt + 10);
            EXPECT_EQ(HMAliveMark::startsIn(mark->path()).value(id).toSecsSinceEpoch(), c.entered);

            road.end(stop, stop);

            EXPECT_EQ(storedRows(), QStringList(Part{c.entered, stop}.row()));
        }
    }
}

namespace {

class KnownSpanTest : public RepeatedHourTest {};

} // namespace

// Two slices tracked at the same wall times, one in each pass of the repeated hour: the file
// cannot tell which is which, but the session that tracked them knows, and the removal of either
// comes back at once. After a relaunch the file alone decides, and the undo says the times read
// two ways.
TEST_P(KnownSpanTest, AnUndoReadsTheMomentsTheSessionTrackedBeforeTheFilesReadings)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    const qint64 from = std::min<qint64>(hour.repeated(), 3600) / 6;
    const qint64 to = from * 4;
    const qint64 inFirst = hour.change - hour.repeated();
    launchAt(inFirst + from);
    QList<int> ids;
    for (const auto& [pass, label] : {std::pair{inFirst, "Email"}, std::pair{hour.change, "Meetings"}}) {
        tickUntil(pass + from);
        session->setTagStatus(tag(QString::fromLatin1(label)), true);
        ids << session->ActiveSlice()->id();
        tickUntil(pass + to);
        session->StopActiveSlice();
    }
    ASSERT_EQ(storedRows(), (QStringList{Part{inFirst + from, inFirst + to}.row(),
                                         Part{hour.change + from, hour.change + to}.row()}));
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const HMSliceCopy copy = session->RemoveStoredSlice(id);
        EXPECT_TRUE(session->PutBackRemoved(copy));
    }

    endTheRun();
    startSession();
    const HMSliceCopy copy = session->RemoveStoredSlice(ids.constFirst());
    try {
        session->PutBackRemoved(copy);
        ADD_FAILURE() << "the file alone cannot tell the passes apart";
    } catch (const OVNotNow& refusal) {
        const auto named = [](int id, const char* tags, qint64 start, qint64 stop) {
            return platform::fillBlanks(
                HMSession::kSliceNamed(),
                {QString::number(id), QString::fromLatin1(tags), wallText(start), wallText(stop)});
        };
        EXPECT_EQ(refusal.message(),
                  platform::fillBlanks(HMSession::kSpanMayBeTracked(),
                                       {named(ids[0], "Email", inFirst + from, inFirst + to),
                                        named(ids[1], "Meetings", hour.change + from, hour.change + to)}));
    }
}

INSTANTIATE_TEST_SUITE_P(ZoneDays, KnownSpanTest, testing::ValuesIn(testsupport::summerTimeEnds2026()),
                         testsupport::zoneDayName);

namespace {

class HeldInstantsTest : public RepeatedHourTest {
protected:
    // The times given to the slice under edit, each saved as an editor saves it; after every one
    // the file holds the wall texts of the instants given and their difference, never negative,
    // and the session's copy holds the instants.
    struct Step {
        bool start;
        qint64 at;
    };
    void giveAndCheck(qint64 start, qint64 stop, const QList<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE((step.start ? "start " : "stop ") + wallText(step.at).toStdString());
            const auto slice = session->ActiveSlice();
            ASSERT_TRUE(slice);
            (step.start ? start : stop) = step.at;
            if (step.start)
                slice->setStart_time(platform::DateText::held(at(step.at)));
            else
                slice->setStop_time(platform::DateText::held(at(step.at)));
            slice->save();
            EXPECT_EQ(storedRows(), QStringList(Part{start, stop}.row()));
            EXPECT_EQ(SliceTimes::moments(*session->ActiveSlice()).start.toSecsSinceEpoch(), start);
            EXPECT_EQ(SliceTimes::moments(*session->ActiveSlice()).stop.toSecsSinceEpoch(), stop);
        }
    }
};

} // namespace

// A past slice opened for editing holds the instants its fields give it: the other pass of the
// same wall time is a change, and its length is always the stop's instant less the start's,
// however often the session reads its row again in between.
TEST_P(HeldInstantsTest, APastSliceUnderEditCountsFromTheInstantsItIsGiven)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    const qint64 r = std::min<qint64>(hour.repeated(), 3600);
    const qint64 change = hour.change;
    const struct {
        const char* what;
        qint64 start;
        qint64 stop;
        QList<Step> steps;
    } cases[] = {
        {"across the change, its start to the other pass and back",
         change - r * 9 / 10,
         change + r / 2,
         {{true, change + r / 10}, {true, change - r * 9 / 10}, {true, change + r / 10}}},
        {"wholly in the repeated hour, its stop then its start to the second pass",
         change - r * 5 / 10,
         change - r * 4 / 10,
         {{false, change + r * 6 / 10}, {true, change + r * 5 / 10}}},
        {"across the change, its start stepped past the change",
         change - 600,
         change + 600,
         {{true, change}, {true, change + 60}, {false, change + 540}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(hour.zone.constData()) + ", " + c.what);
        TearDown();
        SetUp();
        moveTo(c.stop + 600);
        Models::TimeSlicesModel();
        fileExecute(
            QStringLiteral(
                "insert into time_slices (start_time, stop_time, elapsed_time) values ('%1', '%2', %3)")
                .arg(wallText(c.start), wallText(c.stop))
                .arg(c.stop - c.start));
        const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        session->EditSlice(storedSlice(id));
        giveAndCheck(c.start, c.stop, c.steps);
        session->StopActiveSlice();
        const QList<Step>& steps = c.steps;
        qint64 start = c.start;
        qint64 stop = c.stop;
        for (const Step& step : steps)
            (step.start ? start : stop) = step.at;
        EXPECT_EQ(storedRows(), QStringList(Part{start, stop}.row())) << "after the editing ended";
    }
}

// What runs holds the start an editor gives it in the other pass of the same wall time, over the
// session's reading of its row again, until it stops; a slice the session tracked opens in the
// pass it was tracked in.
TEST_P(HeldInstantsTest, WhatRunsAndWhatWasTrackedKeepTheirPass)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    const qint64 r = std::min<qint64>(hour.repeated(), 3600);
    const qint64 change = hour.change;
    launchAt(change + r / 2);
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    const int running = session->ActiveSlice()->id();
    tickUntil(change + r * 3 / 4);
    const qint64 inSecond = change + r / 4;
    const qint64 inFirst = inSecond - hour.repeated();
    for (const qint64 start : {inSecond, inFirst}) {
        session->ActiveSlice()->setStart_time(platform::DateText::held(at(start)));
        session->ActiveSlice()->save();
        EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), start);
    }
    tickUntil(change + r * 3 / 4 + 10);
    EXPECT_EQ(HMAliveMark::startsIn(mark->path()).value(running).toSecsSinceEpoch(), inFirst);
    session->StopActiveSlice();
    const qint64 stopped = change + r * 3 / 4 + 10;
    EXPECT_EQ(storedRows(), QStringList(Part{inFirst, stopped}.row()));

    // Wholly in the second pass: its row alone would read as the first.
    tickUntil(change + r * 8 / 10);
    session->setTagStatus(tag(QStringLiteral("Meetings")), true);
    const int tracked = session->ActiveSlice()->id();
    tickUntil(change + r * 9 / 10);
    session->StopActiveSlice();
    const SliceTimes::Moments read = SliceTimes::moments(*storedSlice(tracked));
    EXPECT_EQ(read.start.toSecsSinceEpoch(), change + r * 8 / 10);
    EXPECT_EQ(read.stop.toSecsSinceEpoch(), change + r * 9 / 10);
    session->EditSlice(storedSlice(tracked));
    EXPECT_EQ(SliceTimes::moments(*session->ActiveSlice()).start.toSecsSinceEpoch(), change + r * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(ZoneDays, HeldInstantsTest, testing::ValuesIn(testsupport::summerTimeEnds2026()),
                         testsupport::zoneDayName);

namespace {

// 1995 to 2037: the years the zone files tell by transitions, and a few to come.
const QList<testsupport::RepeatedHour> kRepeatedHours =
    testsupport::repeatedHoursOfOneFlag(788'918'400, 2'145'916'800);

} // namespace

INSTANTIATE_TEST_SUITE_P(ZoneDays, RepeatedHourTest, testing::ValuesIn(kRepeatedHours),
                         testsupport::zoneDayName);
INSTANTIATE_TEST_SUITE_P(ZoneDays, EnteredStartTest,
                         testing::ValuesIn(testsupport::summerTimeEnds2026() + kRepeatedHours),
                         testsupport::zoneDayName);

// Without zone files the suite above is empty, and says so rather than passing on nothing.
TEST(RepeatedHourZoneFiles, TheMachineKnowsZoneDaysOfThisKind)
{
    EXPECT_GE(kRepeatedHours.size(), 70) << "the zone files of this machine are missing or incomplete";
}

namespace {

// The undo of a removal where the removed slice or the slice typed over its time since lies in
// the hour the clocks repeat. Each is stored as another program writes one, with its wall times
// and the seconds it ran; where those leave the pass of a wall time open (a slice lying wholly
// inside one pass), the undo takes neither pass by default.
class RemovalUndoTest : public sessiontest::SessionTest,
                        public testing::WithParamInterface<testsupport::RepeatedHour> {
protected:
    int store(qint64 start, qint64 stop)
    {
        fileExecute(
            QStringLiteral(
                "insert into time_slices (start_time, stop_time, elapsed_time) values ('%1', '%2', %3)")
                .arg(wallText(start), wallText(stop))
                .arg(stop - start));
        return fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
    }
    static QString named(int id, qint64 start, qint64 stop)
    {
        return platform::fillBlanks(HMSession::kSliceNamed(), {QString::number(id), HMSession::kNoTags(),
                                                               wallText(start), wallText(stop)});
    }
};

enum class Undo { Done, Tracked, MayTrack };

} // namespace

TEST_P(RemovalUndoTest, ARemovalComesBackOnlyWhereNoReadingOfTheTimesIsTrackedAndSaysWhereTheyReadTwoWays)
{
    const testsupport::RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    // The moment a part of the repeated time after its first wall time, in either pass.
    const auto first = [&hour](double part) {
        return hour.change - hour.repeated() + qint64(part * hour.repeated());
    };
    const auto second = [&hour](double part) { return hour.change + qint64(part * hour.repeated()); };
    const struct {
        const char* what;
        qint64 removedFrom;
        qint64 removedTo;
        qint64 otherFrom;
        qint64 otherTo;
        Undo undo;
    } cases[] = {
        {"removed in the first pass, the other in the second over its wall times", first(0.1), first(0.3),
         second(0.2), second(0.4), Undo::MayTrack},
        {"removed in the second pass, the other in the first over its wall times", second(0.1), second(0.3),
         first(0.2), first(0.4), Undo::MayTrack},
        {"removed from the first pass into the second, the other within it in the second", first(0.8),
         second(0.2), second(0.05), second(0.15), Undo::MayTrack},
        {"removed in the first pass within the other, from the first pass into the second", first(0.8),
         first(0.9), first(0.7), second(0.1), Undo::MayTrack},
        {"removed in the second pass within the other, from the first pass into the second", second(0.2),
         second(0.3), first(0.7), second(0.4), Undo::MayTrack},
        // The other's wall times lie outside the span of the removed slice's: only their moments
        // put them over it.
        {"both from the first pass into the second", first(0.8), second(0.2), first(0.9), second(0.3),
         Undo::Tracked},
        {"the other within the removed, both from the first pass into the second", first(0.6), second(0.4),
         first(0.8), second(0.1), Undo::Tracked},
        {"both in the first pass, at wall times apart", first(0.1), first(0.2), first(0.5), first(0.6),
         Undo::Done},
        {"one in either pass, at wall times apart", second(0.1), second(0.2), first(0.5), first(0.6),
         Undo::Done},
    };
    Models::TimeSlicesModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int removed = store(c.removedFrom, c.removedTo);
        const HMSliceCopy copy = session->RemoveStoredSlice(removed);
        const int other = store(c.otherFrom, c.otherTo);
        try {
            EXPECT_TRUE(session->PutBackRemoved(copy));
            EXPECT_EQ(c.undo, Undo::Done) << "counted twice";
        } catch (const OVNotNow& refusal) {
            EXPECT_NE(c.undo, Undo::Done) << refusal.message().toStdString();
            EXPECT_EQ(refusal.message(),
                      platform::fillBlanks(c.undo == Undo::MayTrack ? HMSession::kSpanMayBeTracked()
                                                                    : HMSession::kSpanTrackedSince(),
                                           {named(removed, c.removedFrom, c.removedTo),
                                            named(other, c.otherFrom, c.otherTo)}));
        }
        fileExecute(QStringLiteral("delete from time_slices"));
    }
}

INSTANTIATE_TEST_SUITE_P(ZoneDays, RemovalUndoTest,
                         testing::ValuesIn(testsupport::summerTimeEnds2026() + kRepeatedHours),
                         testsupport::zoneDayName);

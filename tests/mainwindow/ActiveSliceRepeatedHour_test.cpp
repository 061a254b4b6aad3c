// A start typed in the real main window's slice editor, in an hour the clocks repeat, keeps the clock
// of the time it replaces unless that lies ahead, and an arrow steps real time: the slice counts
// the seconds that passed from there, on the screen, in the file, in the alive mark and in a
// report, after a quit or the repair of a kill and a relaunch; a past slice's time typed there
// moves by what the clock shows. The zone-days are found from the zone rules of this machine:
// autumns with summer time ending, and zones whose standard offset moved back.
#include "RepeatedHourFixture.h"
#include "core/CommonStrings.h"
#include "editors/OVTimeField.h"
#include "mainwindow/CustomMainToolbar.h"
#include "platform/Attention.h"
#include "platform/DateText.h"
#include "reports/HMReportQuery.h"
#include "support/LocalZone.h"
#include "support/RepeatedHours.h"
#include "support/RepeatedWallPass.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <optional>

using testsupport::RepeatedHour;
using testsupport::wallText;

namespace {

// The autumns of Europe, North America and Australia, and two zones that moved their standard
// offset back, repeating an hour with one DST flag.
const QList<RepeatedHour> kZoneDays =
    testsupport::summerTimeEnds2026() +
    testsupport::repeatedHoursOf("Asia/Almaty", testsupport::yearBegins(2024),
                                 testsupport::yearBegins(2025)) +
    testsupport::repeatedHoursOf("Europe/Moscow", testsupport::yearBegins(2014),
                                 testsupport::yearBegins(2015));

class ActiveSliceRepeatedHourTest : public repeatedhourtest::RepeatedHourTest {};

} // namespace

TEST_P(ActiveSliceRepeatedHourTest, AStartEnteredInTheSecondPassCountsTheSecondsThatPassed)
{
    const RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    ASSERT_GE(hour.repeated(), 3600);
    ASSERT_TRUE(wallText(hour.change).endsWith(QLatin1String(":00:00")))
        << "the second pass starts on the hour";
    // Qt's own reading of such a wall time takes the first pass: any reading left to it shows.
    const testsupport::ChosenWallPass firstPass(testsupport::WallPass::First);

    struct Case {
        const char* what;
        bool interruption;
        // Typed: the minutes of the time so many minutes back are typed; else the down arrow is
        // clicked once.
        bool typed;
        bool killed;
        int minutesBack = 1;
    };
    const Case cases[] = {
        {"a new slice, arrowed, quit", false, false, false},
        {"a new slice, typed, quit", false, true, false, 3},
        {"a new slice, arrowed, killed", false, false, true},
        {"a new slice, typed, killed", false, true, true, 3},
        {"an interruption, arrowed, quit", true, false, false},
        {"an interruption, typed, quit", true, true, false, 3},
        {"an interruption, arrowed, killed", true, false, true},
        {"an interruption, typed, killed", true, true, true, 3},
        // Before the slice it suspends began: refused, and the interruption starts where it did.
        {"an interruption, typed before the suspended slice, quit", true, true, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(hour.change).toStdString() + ", " +
                     c.what);
        TearDown();
        SetUp();
        // An Email slice runs from hh:29:06 of the second pass past its window; the interruption
        // starts at hh:35:00. Or the Email slice starts at hh:40:00.
        const qint64 emailAt = hour.change + 29 * 60 + 6;
        const qint64 clickedAt = hour.change + (c.interruption ? 35 : 40) * 60;
        launchAt(c.interruption ? emailAt : clickedAt);
        clickPill(QStringLiteral("Email"));
        if (c.interruption) {
            tickUntil(emailAt + 31);
            ASSERT_FALSE(session->ActiveSliceIsEditable());
            tickUntil(clickedAt);
            interruptWithTheButton();
            ASSERT_TRUE(session->isInterrupted());
        }
        const int edited = session->ActiveSlice()->id();

        OVTimeField& start = chosenMinutes();
        const qint64 typed = clickedAt - 60 * c.minutesBack;
        beeps = 0;
        if (c.typed)
            QTest::keyClicks(start.timefield, wallText(typed).mid(14, 2));
        else
            QTest::mouseClick(start.downArrow(), Qt::LeftButton);
        settle();
        // The first digit typed names a time of its own, which may lie before the suspended slice.
        const bool refused = c.interruption && typed < emailAt;
        if (refused || !c.typed) {
            EXPECT_EQ(beeps > 0, refused);
        }
        const qint64 entered = refused ? clickedAt : typed;
        ASSERT_EQ(row(edited).start, wallText(entered));
        EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), entered);

        const qint64 ended = clickedAt + 77;
        tickUntil(ended);
        endAndRelaunch(c.killed);

        // A kill's repair ends what ran at the run's last alive mark, where the session noted it
        // began.
        const qint64 stop = c.killed ? lastAlive : ended;
        ASSERT_GT(stop, entered);
        QStringList expected;
        if (c.interruption) {
            expected << rowOf(emailAt, entered) << rowOf(entered, stop);
            // A quit finishes the interruption: the Email slice goes on, stopped at once.
            if (!c.killed)
                expected << rowOf(stop, stop);
        } else {
            expected << rowOf(entered, stop);
        }
        EXPECT_EQ(storedRows(), expected);
        // Today's report counts the true seconds: no slice left out for a negative time.
        EXPECT_EQ(HMReportQuery(*list().Report()).select().total,
                  stop - (c.interruption ? emailAt : entered));
    }
}

// A start corrected in the second pass of the repeated hour for what began in the first (a slice
// or an interruption, typed or arrowed): the correction keeps the clock of the start it replaces,
// which the field names, and nothing that ran in the first pass is lost, on the screen, in the
// alive mark, in the file after a quit or the repair of a kill, and in today's report. Arrowed
// back from the second pass, a start reaches the first.
TEST_P(ActiveSliceRepeatedHourTest, AStartCorrectedAfterTheClocksGoBackKeepsThePassItReplaces)
{
    const RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    ASSERT_EQ(hour.repeated(), 3600);
    const testsupport::ChosenWallPass secondPass(testsupport::WallPass::Second);
    const qint64 c = hour.change; // hh:00 of the second pass; the first pass is an hour earlier
    const qint64 minute = 60;

    struct Case {
        const char* what;
        bool interruption;
        // The Email slice's start; the interruption's, where there is one.
        qint64 emailAt;
        qint64 interruptedAt;
        qint64 correctedAt;
        // Typed minutes, or the down arrow clicked so many times (on the hours with a negative
        // count).
        const char* typed;
        int arrows;
        qint64 entered;
        bool killed;
    };
    const qint64 slice = c - 50 * minute + 1;
    const qint64 email = c - 45 * minute + 6;
    const qint64 left = c - 40 * minute + 2;
    const Case cases[] = {
        {"a slice, arrowed, quit", false, slice, 0, c + 40 * minute, "", 1, c - 51 * minute, false},
        {"a slice, typed, killed", false, slice, 0, c + 40 * minute, "09", 0, c - 51 * minute, true},
        {"an interruption, typed, quit", true, email, left, c + 30 * minute, "18", 0, c - 42 * minute, false},
        {"an interruption, arrowed, killed", true, email, left, c + 30 * minute, "", 1, c - 41 * minute,
         true},
        {"a slice of the second pass, arrowed back into the first", false, c + minute, 0, c + 40 * minute, "",
         2, c - minute, false},
        // The same wall time in the first pass: the file's text stays, the moment does not.
        {"a slice of the second pass, an hour back by the arrows", false, c + 10 * minute, 0, c + 40 * minute,
         "", -1, c - 50 * minute, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(c).toStdString() + ", " + t.what);
        TearDown();
        SetUp();
        launchAt(t.emailAt);
        clickPill(QStringLiteral("Email"));
        if (t.interruption) {
            tickUntil(t.interruptedAt);
            interruptWithTheButton();
            ASSERT_TRUE(session->isInterrupted());
        }
        const int edited = session->ActiveSlice()->id();
        const qint64 began = t.interruption ? t.interruptedAt : t.emailAt;
        tickUntil(t.correctedAt);
        if (!t.interruption) {
            ASSERT_FALSE(session->ActiveSliceIsEditable());
            EXPECT_TRUE(choose("EditSlice"));
            settle();
            ASSERT_TRUE(session->ActiveSliceIsEditable());
        }
        OVTimeField& start = chosenMinutes();
        EXPECT_EQ(start.OVValue().toDateTime().toSecsSinceEpoch(), began);
        if (*t.typed)
            QTest::keyClicks(start.timefield, QLatin1String(t.typed));
        if (t.arrows < 0)
            QTest::keyClick(start.timefield, Qt::Key_Backtab, Qt::ShiftModifier);
        for (int i = 0; i < std::abs(t.arrows); ++i)
            QTest::mouseClick(start.downArrow(), Qt::LeftButton);
        settle();
        EXPECT_EQ(start.OVValue().toDateTime().toSecsSinceEpoch(), t.entered);
        EXPECT_EQ(start.clock()->text(),
                  platform::DateText::zoneAbbreviation(QDateTime::fromSecsSinceEpoch(t.entered, Qt::UTC)));
        EXPECT_FALSE(start.clock()->text().isEmpty());
        push("donebutton");
        EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), t.interruption ? t.correctedAt : t.entered);
        if (!t.interruption) {
            EXPECT_EQ(HMAliveMark::startsIn(mark->path()).value(edited).toSecsSinceEpoch(), t.entered);
        }

        const qint64 ended = t.correctedAt + 77;
        tickUntil(ended);
        endAndRelaunch(t.killed);

        const qint64 stop = t.killed ? lastAlive : ended;
        QStringList expected;
        if (t.interruption) {
            // Finished: the Email slice ends where the interruption began, and goes on anew.
            expected << rowOf(t.emailAt, t.entered) << rowOf(t.entered, t.correctedAt)
                     << rowOf(t.correctedAt, stop);
        } else {
            expected << rowOf(t.entered, stop);
        }
        EXPECT_EQ(storedRows(), expected);
        EXPECT_EQ(HMReportQuery(*list().Report()).select().total,
                  stop - (t.interruption ? t.emailAt : t.entered));
    }
}

// A past slice opened from today's list, its time changed by typing the minutes: the slice moves
// by as much as the clock the user reads moved, in the pass the field shows, also where that is
// more than half an hour away from the time it replaces. A slice wholly inside one pass reads as
// the first (the file cannot tell which); one that runs into the second pass reads as its
// elapsed time tells.
TEST_P(ActiveSliceRepeatedHourTest, AnOldSlicesTimeTypedMovesByWhatTheClockShows)
{
    const RepeatedHour& hour = GetParam();
    const testsupport::LocalZone zone(hour.zone.constData());
    ASSERT_EQ(hour.repeated(), 3600);
    const testsupport::ChosenWallPass firstPass(testsupport::WallPass::First);
    const qint64 minute = 60;
    const qint64 c = hour.change; // hh:00 of the second pass; the first pass is an hour earlier

    struct Case {
        const char* what;
        qint64 start;
        qint64 stop;
        const char* field;
        const char* minutes;
        qint64 newStart;
        qint64 newStop;
    };
    const Case cases[] = {
        {"inside one pass, the end moved back 31 minutes", c - 53 * minute, c - 19 * minute - 16, "stopTime",
         "09", c - 53 * minute, c - 51 * minute},
        {"into the second pass, the end moved on 40 minutes", c - 30 * minute, c + 10 * minute, "stopTime",
         "50", c - 30 * minute, c + 50 * minute},
        {"into the second pass, the start moved back 40 minutes", c - 15 * minute, c + 10 * minute,
         "startTime", "05", c - 55 * minute, c + 10 * minute},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(c).toStdString() + ", " + t.what);
        TearDown();
        SetUp();
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(c + 55 * minute - 5, Qt::UTC));
        tickUntil(c + 55 * minute); // the midnight timer takes the date in
        const auto email = boardTag(QStringLiteral("Email"), 150, 10);
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "('%1', '%2', %3)")
                        .arg(wallText(t.start), wallText(t.stop))
                        .arg(t.stop - t.start));
        const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                        .arg(email->id())
                        .arg(id));
        openWindow();
        ASSERT_TRUE(listIDs().contains(QString::number(id)));
        selectSlice(id);
        push("ListButtonCanvas3");
        ASSERT_TRUE(session->ActiveSliceIsOld());

        OVTimeField& field = chosenMinutes(t.field);
        QTest::keyClicks(field.timefield, QLatin1String(t.minutes));
        settle();
        push("donebutton");
        EXPECT_EQ(storedRows(), QStringList{rowOf(t.newStart, t.newStop)});
    }
}

namespace {

class SpringGapTest : public ActiveSliceRepeatedHourTest {};

} // namespace

// Berlin's clocks skip from 02:00 to 03:00 on 29 March 2026: a minute back from 03:00 is 01:59 in
// the start of what runs and in a past slice's end, not 03:59 on the clock put forward.
TEST_F(SpringGapTest, AnArrowBackFromThreeIsTheMinuteBeforeTheClocksJumped)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const auto utc = [](int h, int m, int s = 0) {
        return QDateTime(QDate(2026, 3, 29), QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
    };
    // What runs, begun at 03:00 and corrected at 04:30.
    launchAt(utc(1, 0));
    clickPill(QStringLiteral("Email"));
    tickUntil(utc(2, 30));
    EXPECT_TRUE(choose("EditSlice"));
    settle();
    QTest::mouseClick(chosenMinutes().downArrow(), Qt::LeftButton);
    settle();
    push("donebutton");
    EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), utc(0, 59));
    tickUntil(utc(2, 31, 17));
    endAndRelaunch(false);
    EXPECT_EQ(storedRows(), QStringList{rowOf(utc(0, 59), utc(2, 31, 17))});

    // A past slice from 01:55 to 03:00, five minutes, its end a minute back.
    fileExecute(QStringLiteral("delete from time_slices"));
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('2026-03-29 01:55:00', '2026-03-29 03:00:00', 300)"));
    const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
    delete window.data();
    settle();
    openWindow();
    selectSlice(id);
    push("ListButtonCanvas3");
    ASSERT_TRUE(session->ActiveSliceIsOld());
    QTest::mouseClick(chosenMinutes("stopTime").downArrow(), Qt::LeftButton);
    settle();
    push("donebutton");
    EXPECT_EQ(storedRows(), QStringList{rowOf(utc(0, 55), utc(0, 59))});
}

INSTANTIATE_TEST_SUITE_P(ZoneDays, ActiveSliceRepeatedHourTest, testing::ValuesIn(kZoneDays),
                         testsupport::zoneDayName);

// Without zone rules the suite above is empty, and says so rather than passing on nothing.
TEST(ActiveSliceRepeatedHourZones, TheMachineKnowsEachZoneDay)
{
    EXPECT_EQ(kZoneDays.size(), 5) << "the zone files of this machine are missing or incomplete";
}

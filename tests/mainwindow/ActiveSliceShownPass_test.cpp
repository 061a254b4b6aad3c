// What the slice editor of the real main window shows is what the file holds, in an hour the
// clocks repeat: after every arrow, typed time and Undo, a past slice's row holds the two moments
// its fields show and counts the seconds between them, never a negative count; what runs counts
// from the moment its start field showed, in the session, on the status strip, in the alive
// mark and in the row a quit or a kill's repair stores. The moments are read from the fields'
// texts and the names of their clocks, as the user reads them (ShownTime.h).
#include "RepeatedHourFixture.h"
#include "ShownTime.h"
#include "controls/OVProgressDialCanvas.h"
#include "mainwindow/ElapsedTimeDisplay.h"
#include "support/LocalZone.h"
#include "support/RepeatedWallPass.h"
#include "tracking/HMElapsedTime.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <optional>

using testsupport::RepeatedHour;

namespace {

// The ends of summer time in Europe, North America and Australia, and Almaty's and Moscow's
// standard offsets moved back, repeating an hour with one DST flag (Moscow's under one name).
const QList<RepeatedHour> kRepeatedHours =
    testsupport::summerTimeEnds2026() +
    testsupport::repeatedHoursOf("Asia/Almaty", testsupport::yearBegins(2024),
                                 testsupport::yearBegins(2025)) +
    testsupport::repeatedHoursOf("Europe/Moscow", testsupport::yearBegins(2014),
                                 testsupport::yearBegins(2015));

enum class Part { Hours, Minutes };

// Each case in the zone of the zone-day, where the C library takes the first pass of a wall time
// shown twice with one DST flag, as Qt's own reading does: any reading left to it shows.
class ActiveSliceShownPassTest : public repeatedhourtest::RepeatedHourTest {
protected:
    void SetUp() override
    {
        zone.emplace(GetParam().zone.constData());
        firstPass.emplace(testsupport::WallPass::First);
        RepeatedHourTest::SetUp();
        ASSERT_EQ(GetParam().repeated(), 3600);
    }
    void TearDown() override
    {
        RepeatedHourTest::TearDown();
        firstPass.reset();
        zone.reset();
    }
    // A fresh start for each case of a table.
    void again()
    {
        TearDown();
        SetUp();
        beeps = 0;
    }

    // mm:ss into the repeated hour, in its first pass and in its second.
    qint64 first(int minutes, int seconds = 0) const
    {
        return GetParam().change - 3600 + 60 * minutes + seconds;
    }
    qint64 second(int minutes, int seconds = 0) const { return GetParam().change + 60 * minutes + seconds; }

    // The user takes a moment before the next click: the field's typing pause ends meanwhile.
    void pause()
    {
        settle();
        clock->advance(3000);
        settle();
    }

    // A slice of Email another run left in the file, its row as that run wrote it.
    int storedEmailSlice(qint64 start, qint64 stop)
    {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "('%1', '%2', %3)")
                        .arg(trackedtime::textOf(start), trackedtime::textOf(stop))
                        .arg(stop - start));
        const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                        .arg(tag(QStringLiteral("Email"))->id())
                        .arg(id));
        return id;
    }
    // The pencil of the slice's row in today's list.
    void openWithThePencil(int id)
    {
        ASSERT_TRUE(listIDs().contains(QString::number(id)));
        selectSlice(id);
        push("ListButtonCanvas3");
        ASSERT_TRUE(session->ActiveSliceIsOld());
        ASSERT_EQ(session->ActiveSlice()->id(), id);
    }

    OVTimeField& field(const char* name) { return dynamic_cast<OVTimeField&>(control(name)); }

    // The part chosen as the user chooses it (a click on the minutes, Shift+Tab from there to the
    // hours), then its arrow clicked: up where clicks is positive.
    void arrow(const char* name, Part part, int clicks)
    {
        OVTimeField& time = field(name);
        timefieldtest::clickMinutes(time);
        if (part == Part::Hours)
            QTest::keyClick(time.timefield, Qt::Key_Backtab, Qt::ShiftModifier);
        for (int i = 0; i < std::abs(clicks); ++i)
            QTest::mouseClick(clicks > 0 ? time.upArrow() : time.downArrow(), Qt::LeftButton);
        pause();
    }
    // Digits typed into the minutes, chosen with a click.
    void typeMinutes(const char* name, const char* digits)
    {
        OVTimeField& time = field(name);
        timefieldtest::clickMinutes(time);
        QTest::keyClicks(time.timefield, QLatin1String(digits));
        pause();
    }

    // The moment the field shows, as the user reads it; 0 where it shows none.
    qint64 shown(const char* name)
    {
        const showntime::Reading reading = showntime::read(field(name));
        EXPECT_TRUE(reading.moment) << name << " shows \"" << reading.text.toStdString() << "\" \""
                                    << reading.clock.toStdString() << "\": " << reading.fault.toStdString();
        return reading.moment.value_or(0);
    }

    QString storedRow(int id) const
    {
        const sessiontest::SliceRow stored = row(id);
        return QStringList{stored.start, stored.stop, stored.elapsed}.join(u'|');
    }

    // The row of the past slice open in the editor holds the two moments its fields show and
    // counts the seconds between them, never a negative count; the list shows that count. False
    // where it does not, so that a run of many clicks stops at the first that breaks it.
    bool expectRowAsShown(int id, const std::string& step)
    {
        const qint64 start = shown("startTime");
        const qint64 stop = shown("stopTime");
        const std::string fields = "after " + step + " the fields show " +
                                   showntime::described(start).toStdString() + " to " +
                                   showntime::described(stop).toStdString();
        const QString stored = storedRow(id);
        const QString listed = list().ElapsedTime(list().rowOfID(id));
        EXPECT_EQ(stored, rowOf(start, stop)) << fields;
        EXPECT_GE(row(id).elapsed.toLongLong(), 0) << fields;
        EXPECT_EQ(listed, HMElapsedTime::ElapsedTimeAsString(double(stop - start))) << fields;
        return stored == rowOf(start, stop) && stop >= start &&
               listed == HMElapsedTime::ElapsedTimeAsString(double(stop - start));
    }

    // What runs counts from the moment its start field showed: in the session, on the status
    // strip once the editor is done, in the alive mark and in its row.
    void expectCountedFrom(int id, qint64 start)
    {
        const std::string from = "the start field showed " + showntime::described(start).toStdString();
        EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), start) << from;
        EXPECT_EQ(HMAliveMark::startsIn(mark->path()).value(id).toSecsSinceEpoch(), start) << from;
        EXPECT_EQ(row(id).start, trackedtime::textOf(start)) << from;
        // The class declares no meta object of its own: found by name, its class checked.
        const auto* strip = dynamic_cast<ElapsedTimeDisplay*>(&control("ElapsedTimeDisplay1"));
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->feedbackText().contains(
            ElapsedTimeDisplay::elapsedText(now().toSecsSinceEpoch() - start) + QLatin1Char(' ')))
            << from << "; the strip says " << strip->feedbackText().toStdString();
    }

    // Quits as the user does, or dies and is repaired at the next launch: the moment what ran
    // was stopped at.
    qint64 endTheProgram(bool killed)
    {
        const qint64 quitAt = now().toSecsSinceEpoch();
        endAndRelaunch(killed);
        return killed ? lastAlive : quitAt;
    }

    // The zone-day and the case, for a failure's trace.
    std::string traceOf(const char* what) const
    {
        return std::string(GetParam().zone.constData()) + " " +
               trackedtime::textOf(GetParam().change).toStdString() + ", " + what;
    }

    std::optional<testsupport::LocalZone> zone;
    std::optional<testsupport::ChosenWallPass> firstPass;
};

} // namespace

// Begun in the second pass, the start of what runs moved back into the first by the hour's
// arrow (after the minutes' arrow, or minutes typed): Done, then a quit or a kill, and the slice
// counts from the moment the field showed, everywhere.
TEST_P(ActiveSliceShownPassTest, WhatRunsCountsFromTheStartItsFieldShowed)
{
    struct Case {
        const char* what;
        const char* typed; // minutes typed first; else the minutes' down arrow once
        bool killed;
        int shownMinute; // in the first pass, once the hour's arrow moved it
    };
    const Case cases[] = {
        {"minutes arrowed, then the hour, quit", "", false, 19},
        {"minutes arrowed, then the hour, killed", "", true, 19},
        {"10 typed, then the hour's arrow, quit", "10", false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.what));
        again();
        launchAt(second(20, 17));
        clickPill(QStringLiteral("Email"));
        const int id = session->ActiveSlice()->id();
        tickUntil(second(40));
        ASSERT_FALSE(session->ActiveSliceIsEditable());
        QTest::keyClick(window->windowHandle(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        settle();
        ASSERT_TRUE(session->ActiveSliceIsEditable()) << "Edit Current Slice";

        if (*c.typed)
            typeMinutes("startTime", c.typed);
        else
            arrow("startTime", Part::Minutes, -1);
        arrow("startTime", Part::Hours, -1);
        const qint64 start = shown("startTime");
        ASSERT_EQ(start, first(c.shownMinute)) << "an arrow moves a time by an hour of real time";
        EXPECT_EQ(row(id).start, trackedtime::textOf(start));
        EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), start);

        push("donebutton");
        ASSERT_FALSE(session->ActiveSliceIsEditable());
        expectCountedFrom(id, start);

        tickUntil(second(40, 36));
        const qint64 stop = endTheProgram(c.killed);
        EXPECT_EQ(storedRow(id), rowOf(start, stop));
    }
}

// An interruption's start typed in the first pass, a stray click on the hour's up arrow, and the
// field's Undo: the field shows the first pass again, and Finish stores the interruption and the
// slice it suspended with the lengths the screen said.
TEST_P(ActiveSliceShownPassTest, AnInterruptionsStartUndoneInItsFieldIsTheStartStored)
{
    launchAt(first(15, 1));
    clickPill(QStringLiteral("Email"));
    const int emailID = session->ActiveSlice()->id();
    tickUntil(first(15, 32));
    tickUntil(first(50));
    interruptWithTheButton();
    ASSERT_TRUE(session->isInterrupted());
    const int id = session->ActiveSlice()->id();
    tickUntil(second(40));

    typeMinutes("startTime", "18");
    ASSERT_EQ(shown("startTime"), first(18)) << "typed on the clock of the time it replaces";
    arrow("startTime", Part::Hours, 1);
    ASSERT_EQ(shown("startTime"), second(18));
    EXPECT_EQ(row(id).start, trackedtime::textOf(second(18)));
    QTest::keyClick(field("startTime").timefield, Qt::Key_Z, Qt::ControlModifier);
    settle();
    const qint64 start = shown("startTime");
    ASSERT_EQ(start, first(18)) << "the field's Undo";
    EXPECT_EQ(row(id).start, trackedtime::textOf(start));
    EXPECT_EQ(session->ActiveSliceStart().toSecsSinceEpoch(), start);
    EXPECT_EQ(session->InterruptionStart().toSecsSinceEpoch(), start);

    tickUntil(second(40, 8));
    push("donebutton"); // Finish Interruption
    ASSERT_FALSE(session->isInterrupted());
    EXPECT_EQ(storedRow(emailID), rowOf(first(15, 1), start));
    EXPECT_EQ(storedRow(id), rowOf(start, second(40, 8)));
}

// A past slice from the first pass into the second: its start's hour arrowed up and down again,
// then saved, keeps the length the fields show; with the fields in the second pass, a start
// typed or arrowed a few minutes back is taken.
TEST_P(ActiveSliceShownPassTest, APastSlicesStartArrowedBackAndForthKeepsTheLengthShown)
{
    {
        SCOPED_TRACE(traceOf("the hour up, then down again, saved"));
        launchAt(second(55), false);
        const int id = storedEmailSlice(first(30, 4), second(40, 9));
        openWindow();
        openWithThePencil(id);
        expectRowAsShown(id, "opening");
        arrow("startTime", Part::Hours, 1);
        ASSERT_EQ(shown("startTime"), second(30));
        expectRowAsShown(id, "the hour up");
        arrow("startTime", Part::Hours, -1);
        ASSERT_EQ(shown("startTime"), first(30));
        expectRowAsShown(id, "the hour down again");
        const qint64 start = shown("startTime");
        const qint64 stop = shown("stopTime");
        choose("FileSave");
        settle();
        ASSERT_FALSE(session->ActiveSliceIsOld());
        EXPECT_EQ(storedRow(id), rowOf(start, stop));
        EXPECT_EQ(list().ElapsedTime(list().rowOfID(id)),
                  HMElapsedTime::ElapsedTimeAsString(double(stop - start)));
    }
    struct Case {
        const char* what;
        const char* typed; // minutes typed; else the minutes' down arrow once
        int minute;        // the start taken, in the second pass
    };
    const Case cases[] = {{"in the second pass, 25 typed", "25", 25},
                          {"in the second pass, a minute down", "", 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.what));
        again();
        launchAt(second(55), false);
        const int id = storedEmailSlice(first(30, 4), second(40, 9));
        openWindow();
        openWithThePencil(id);
        arrow("startTime", Part::Hours, 1);
        ASSERT_EQ(shown("startTime"), second(30));
        beeps = 0;
        if (*c.typed)
            typeMinutes("startTime", c.typed);
        else
            arrow("startTime", Part::Minutes, -1);
        EXPECT_EQ(beeps, 0) << "refused";
        EXPECT_EQ(shown("startTime"), second(c.minute));
        expectRowAsShown(id, c.what);
    }
}

// A past slice lying wholly in the repeated hour, its end's hour and then its start's arrowed
// up: the row always holds the moments the fields show, and never a negative length. A row of
// an earlier run opens as the first pass; one the session tracked in this run, as it ran.
TEST_P(ActiveSliceShownPassTest, ASliceInsideTheRepeatedHourNeverStoresANegativeLength)
{
    for (const bool trackedNow : {false, true}) {
        SCOPED_TRACE(traceOf(trackedNow ? "tracked in this run" : "a row of an earlier run"));
        again();
        int id = -1;
        if (trackedNow) {
            launchAt(second(29, 58));
            clickPill(QStringLiteral("Email"));
            id = session->ActiveSlice()->id();
            tickUntil(second(35, 2));
            clickPill(QStringLiteral("Email"));
            ASSERT_EQ(storedRow(id), rowOf(second(29, 58), second(35, 2)));
            tickUntil(second(40));
        } else {
            launchAt(second(40), false);
            id = storedEmailSlice(second(29, 58), second(35, 2));
            openWindow();
        }
        openWithThePencil(id);
        if (!expectRowAsShown(id, "opening"))
            continue;
        arrow("stopTime", Part::Hours, 1);
        if (!expectRowAsShown(id, "the end's hour up"))
            continue;
        arrow("startTime", Part::Hours, 1);
        expectRowAsShown(id, "the start's hour up");
        choose("FileSave");
        settle();
        ASSERT_FALSE(session->ActiveSliceIsOld());
        EXPECT_GE(row(id).elapsed.toLongLong(), 0);
    }
}

// A slice the session tracked in this run, lying wholly in the second pass: the pencil opens it
// as it ran, each field naming the clock of the second pass.
TEST_P(ActiveSliceShownPassTest, ASliceTrackedInTheSecondPassOpensInTheSecondPass)
{
    launchAt(second(29, 58));
    clickPill(QStringLiteral("Email"));
    const int id = session->ActiveSlice()->id();
    tickUntil(second(35, 2));
    clickPill(QStringLiteral("Email"));
    tickUntil(second(40));
    openWithThePencil(id);
    EXPECT_TRUE(showntime::namesClockAt(field("startTime").clock()->text(), second(29, 58)));
    EXPECT_EQ(shown("startTime"), second(29, 58));
    EXPECT_TRUE(showntime::namesClockAt(field("stopTime").clock()->text(), second(35, 2)));
    EXPECT_EQ(shown("stopTime"), second(35, 2));
}

// A slice across the change: its start's minutes arrowed up past the change and on through the
// second pass to a minute before its end, each click stored as the fields show it; and its end
// arrowed a minute back once its start reached the second pass.
TEST_P(ActiveSliceShownPassTest, AStartArrowedAcrossTheChangeStoresWhatTheFieldsShow)
{
    for (const bool endBack : {false, true}) {
        SCOPED_TRACE(traceOf(endBack ? "the end a minute back" : "the start on to the margin"));
        again();
        launchAt(second(55), false);
        const int id = storedEmailSlice(first(50, 2), second(10, 2));
        openWindow();
        openWithThePencil(id);
        bool held = true;
        for (int i = 1; i <= 10 && held; ++i) {
            arrow("startTime", Part::Minutes, 1);
            held = expectRowAsShown(id, "click " + std::to_string(i) + " on the start's up arrow");
        }
        if (!held)
            continue;
        ASSERT_EQ(shown("startTime"), second(0));
        if (endBack) {
            QTest::mouseClick(field("stopTime").downArrow(), Qt::LeftButton);
            settle();
            ASSERT_EQ(shown("stopTime"), second(9));
            expectRowAsShown(id, "a click on the end's down arrow");
            continue;
        }
        // On to a minute before the end, which the margin holds: the next click is refused.
        beeps = 0;
        for (int i = 11; i <= 20 && held; ++i) {
            arrow("startTime", Part::Minutes, 1);
            held = expectRowAsShown(id, "click " + std::to_string(i) + " on the start's up arrow");
        }
        if (!held)
            continue;
        EXPECT_EQ(shown("startTime"), second(9));
        EXPECT_EQ(beeps, 1);
        choose("FileSave");
        settle();
        EXPECT_EQ(storedRow(id), rowOf(second(9), second(10, 2)));
    }
}

INSTANTIATE_TEST_SUITE_P(ZoneDays, ActiveSliceShownPassTest, testing::ValuesIn(kRepeatedHours),
                         testsupport::zoneDayName);

// Without zone rules the suite above is empty, and says so rather than passing on nothing.
TEST(ActiveSliceShownPassZones, TheMachineKnowsEachZoneDay)
{
    EXPECT_EQ(kRepeatedHours.size(), 5) << "the zone files of this machine are missing or incomplete";
}

#include "EditorTestSupport.h"
#include "core/OVEventGlobals.h"
#include "platform/DateText.h"
#include "platform/TextFieldCommands.h"
#include "support/LocalZone.h"
#include "tracking/HMTimeSlicesModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>

using editortest::EditorTest;
using sessiontest::sqlTime;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m, s));
}

// The editor over a session whose clock starts at 10:15:42, with the writes of the slices'
// model and the session's restarts counted.
class ActiveSliceTimesTest : public EditorTest {
protected:
    QDateTime startTime() const override { return at(10, 15, 42); }

    void SetUp() override
    {
        EditorTest::SetUp();
        OVEventGlobals::ListenTo(&writes, Models::TimeSlicesModel().get());
    }
    void TearDown() override
    {
        OVEventGlobals::stopListening(&writes);
        EditorTest::TearDown();
    }
    int restarts() const { return int(events->names.count(HMSession::kEditorTimerRestarted)); }
    int saves() const { return int(writes.names.count(OVRecordIO::kRecordChanged)); }
    void clearCounts()
    {
        clearEvents();
        writes.clear();
        beeps = 0;
    }

    // The Edit menu's command in the End Time field, offered and chosen as the user chooses it.
    bool perform(const char* name) const
    {
        QLineEdit* field = stopField().timefield;
        field->setFocus();
        return platform::TextFieldCommands::allows(field, QLatin1String(name)) &&
               platform::TextFieldCommands::perform(field, QLatin1String(name));
    }

    trackingtest::EventRecorder writes;
};

} // namespace

TEST_F(ActiveSliceTimesTest, TheRunningSlicesStartMayNotLieAfterNow)
{
    const int id = startTagged()->id();
    advanceSeconds(288); // 10:20:30, the window long closed
    openOld(id);         // Edit Current Slice reopens it
    ASSERT_TRUE(expanded());
    ASSERT_EQ(shown(startField()), at(10, 15, 42));

    struct Case {
        int h, m;
        bool accepted;
    };
    const Case cases[] = {{10, 21, false}, {10, 20, true}, {10, 14, true}, {23, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QTime(c.h, c.m).toString().toStdString());
        const QString before = row(id).start;
        const QString shownBefore = startField().timefield->text();
        clearCounts();
        propose(startField(), c.h, c.m);
        if (c.accepted) {
            EXPECT_EQ(beeps, 0);
            // Second 0, stored at once; each accepted change restarts the editable window.
            EXPECT_EQ(row(id).start, sqlTime(at(c.h, c.m)));
            EXPECT_EQ(shown(startField()), at(c.h, c.m));
            EXPECT_GE(restarts(), 1);
            EXPECT_EQ(saves(), 1);
        } else {
            EXPECT_EQ(beeps, 1);
            EXPECT_EQ(row(id).start, before);
            EXPECT_EQ(startField().timefield->text(), shownBefore);
            EXPECT_EQ(restarts(), 0);
            EXPECT_EQ(saves(), 0);
        }
    }
    // The second commit after the typing pause writes nothing: the slice holds that time
    // already. The saves of the record view leave the window marked: a slice is being tracked.
    clearCounts();
    advanceSeconds(1);
    EXPECT_EQ(saves(), 0);
    EXPECT_TRUE(modified());
    EXPECT_EQ(row(id).start, sqlTime(at(10, 14)));
    EXPECT_EQ(row(id).stop, QStringLiteral("NULL"));
    EXPECT_TRUE(session->ActiveSliceIsEditable());
}

TEST_F(ActiveSliceTimesTest, AStartEqualToNowToTheSecondIsAccepted)
{
    const int id = startTagged()->id();
    advanceSeconds(18); // 10:16:00
    propose(startField(), 10, 16);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(id).start, sqlTime(at(10, 16)));
}

TEST_F(ActiveSliceTimesTest, TypedMinutesMoveTheStartAndKeepTheWindowOpen)
{
    const int id = startTagged()->id();
    advanceSeconds(25);
    startField().selectPart(2);
    QTest::keyClicks(startField().timefield, QStringLiteral("05"));
    EXPECT_EQ(row(id).start, sqlTime(at(10, 5)));
    // The window counts its 30 seconds again from the change.
    advanceSeconds(25);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    advanceSeconds(6);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
}

TEST_F(ActiveSliceTimesTest, AnOldSlicesTimesKeepAMinuteApart)
{
    struct Case {
        QDateTime start, stop;
        bool startField;
        int h, m;
        bool accepted;
    };
    const Case cases[] = {
        {at(9, 0), at(10, 0), true, 9, 59, true},
        {at(9, 0), at(10, 0), true, 10, 0, false},
        {at(9, 0), at(10, 0), false, 9, 1, true},
        {at(9, 0), at(10, 0), false, 9, 0, false},
        {at(9, 0), at(10, 0, 30), true, 9, 59, true},
        {at(9, 0), at(10, 0, 30), true, 10, 0, false},
        {at(9, 0, 30), at(10, 0), false, 9, 1, false},
        {at(9, 0, 30), at(10, 0), false, 9, 2, true},
        // No upper bound for the stop: it may lie after now (10:15:42).
        {at(9, 0), at(10, 0), false, 23, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start.toString() + " - " + c.stop.toString() + (c.startField ? " start " : " stop ") +
                      QTime(c.h, c.m).toString())
                         .toStdString());
        const int id = storedSliceWith(c.start, c.stop);
        openOld(id);
        ASSERT_TRUE(session->ActiveSliceIsOld());
        clearCounts();
        propose(c.startField ? startField() : stopField(), c.h, c.m);
        EXPECT_EQ(beeps, c.accepted ? 0 : 1);
        EXPECT_EQ(saves(), c.accepted ? 1 : 0);
        // An old slice is never timed.
        EXPECT_EQ(restarts(), 0);
        QDateTime start = c.start;
        QDateTime stop = c.stop;
        if (c.accepted)
            (c.startField ? start : stop) = at(c.h, c.m);
        const sessiontest::SliceRow stored = row(id);
        EXPECT_EQ(stored.start, sqlTime(start));
        EXPECT_EQ(stored.stop, sqlTime(stop));
        // The length follows the change as soon as it is saved.
        EXPECT_EQ(stored.elapsed, QString::number(start.secsTo(stop)));
        EXPECT_FALSE(modified());
        editor->Done();
        EXPECT_EQ(row(id).stop, sqlTime(stop));
    }
}

TEST_F(ActiveSliceTimesTest, ACandidateKeepsTheFieldsDay)
{
    const QDateTime start(QDate(2025, 5, 3), QTime(7, 0));
    const QDateTime stop(QDate(2025, 5, 3), QTime(8, 0));
    const int id = storedSliceWith(start, stop);
    openOld(id);
    propose(stopField(), 8, 15);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(id).stop, QStringLiteral("2025-05-03 08:15:00"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("4500"));
    // And a time before the start on that day is still refused, though it lies before now.
    propose(stopField(), 7, 0);
    EXPECT_EQ(beeps, 1);
}

// The Edit menu's Undo, Redo and Paste in an old slice's time field propose their times as a
// typed one is proposed, and what they show is what the file holds.
TEST_F(ActiveSliceTimesTest, UndoRedoAndPasteInAnOldSlicesTimeAreStored)
{
    const QDateTime start(QDate(2025, 5, 3), QTime(7, 0));
    const QDateTime stop(QDate(2025, 5, 3), QTime(8, 0));
    const int id = storedSliceWith(start, stop);
    openOld(id);
    QLineEdit* field = stopField().timefield;
    field->setFocus();
    EXPECT_FALSE(perform("EditUndo")) << "nothing changed yet";
    propose(stopField(), 8, 15);
    ASSERT_EQ(row(id).stop, QStringLiteral("2025-05-03 08:15:00"));
    EXPECT_TRUE(perform("EditUndo"));
    EXPECT_EQ(shown(stopField()), stop);
    EXPECT_EQ(row(id).stop, QStringLiteral("2025-05-03 08:00:00"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("3600"));
    EXPECT_TRUE(perform("EditRedo"));
    EXPECT_EQ(row(id).stop, QStringLiteral("2025-05-03 08:15:00"));

    // A time before the start is refused on the way back as when typed.
    propose(startField(), 7, 30);
    QGuiApplication::clipboard()->setText(field->text());
    propose(stopField(), 9, 0);
    propose(startField(), 8, 30);
    const int refused = beeps;
    EXPECT_TRUE(perform("EditPaste"));
    EXPECT_EQ(beeps, refused + 1);
    EXPECT_EQ(row(id).stop, QStringLiteral("2025-05-03 09:00:00"));
    EXPECT_TRUE(perform("EditUndo")) << "the time undone to is refused as a typed one";
    EXPECT_EQ(beeps, refused + 2);
    EXPECT_EQ(row(id).stop, QStringLiteral("2025-05-03 09:00:00"));
    editor->Done();
}

TEST_F(ActiveSliceTimesTest, LoadingTheFieldsWritesAndRestartsNothing)
{
    clearCounts();
    session->StartNewSlice();
    const int id = session->ActiveSlice()->id();
    // The session's own restart of the new slice, nothing from the fields.
    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(shown(startField()), at(10, 15, 42));

    // The row saved elsewhere: the fields load it again, still without a restart.
    advanceSeconds(20);
    clearCounts();
    const auto copy = storedSlice(id);
    copy->setStart_time(at(10, 0));
    copy->save();
    EXPECT_EQ(shown(startField()), at(10, 0));
    EXPECT_EQ(restarts(), 0);
    EXPECT_EQ(saves(), 1);
    advanceSeconds(11);
    EXPECT_FALSE(session->ActiveSliceIsEditable());

    // An old slice's fields load its two times, and write nothing.
    session->StopActiveSlice();
    const int old = storedSliceWith(at(8, 0), at(9, 0));
    clearCounts();
    openOld(old);
    EXPECT_EQ(shown(startField()), at(8, 0));
    EXPECT_EQ(shown(stopField()), at(9, 0));
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(restarts(), 0);
}

TEST_F(ActiveSliceTimesTest, AnInterruptionMayNotStartBeforeTheSliceItSuspended)
{
    // Alpha runs from 10:15:42; the interruption starts at 10:25:42.
    interrupt(600);
    advanceSeconds(60);
    ASSERT_EQ(editor->slice()->id(), interruptionId);

    struct Case {
        int h, m;
        bool accepted;
    };
    // 10:15 lies before Alpha's start; 10:16 is after it and before now.
    const Case cases[] = {{10, 15, false}, {9, 0, false}, {10, 16, true}, {10, 27, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QTime(c.h, c.m).toString().toStdString());
        const QString before = row(interruptionId).start;
        clearCounts();
        propose(startField(), c.h, c.m);
        EXPECT_EQ(beeps, c.accepted ? 0 : 1);
        EXPECT_EQ(row(interruptionId).start, c.accepted ? sqlTime(at(c.h, c.m)) : before);
        EXPECT_EQ(saves(), c.accepted ? 1 : 0);
    }

    // Finishing ends Alpha where the interruption now begins: never a negative length.
    editor->pushDone();
    const sessiontest::SliceRow alpha = row(suspendedId);
    EXPECT_EQ(alpha.stop, sqlTime(at(10, 16)));
    EXPECT_EQ(alpha.elapsed, QStringLiteral("18"));
}

// A save of the slice made elsewhere (today's list, another copy) reloads the editor's
// record; a start moved after that must still be what the session stops.
TEST_F(ActiveSliceTimesTest, AStartMovedAfterAnotherSaveOutlivesTheStop)
{
    const int id = startTagged()->id();
    advanceSeconds(10);
    auto other = storedSlice(id);
    other->setField(QStringLiteral("elapsed_time"), 0);
    other->save();
    propose(startField(), 10, 5);
    ASSERT_EQ(row(id).start, sqlTime(at(10, 5)));
    advanceSeconds(60);
    session->StopActiveSlice();
    EXPECT_EQ(row(id).start, sqlTime(at(10, 5)));
    EXPECT_EQ(row(id).stop, sqlTime(at(10, 16, 52)));
}

// Rows as another program or a damaged file left them, opened in the old-slice editor: each
// field shows what can be read and nothing else, no error escapes, and the user is told once
// that the slice counts nothing. Save writes nothing: the row stays as it was until the user
// corrects it.
TEST_F(ActiveSliceTimesTest, AnOldSliceWhoseTimesCannotBeReadOpensShowingWhatReads)
{
    const struct {
        const char* start;
        const char* stop;
        const char* elapsed;
        QDateTime startShown, stopShown; // invalid: the field is empty
    } cases[] = {
        {"'2026-03-02 08:00:00'", "'garbage'", "3600", at(8, 0), {}},
        {"'garbage'", "'2026-03-02 09:00:00'", "3600", {}, at(9, 0)},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "'abc'", at(8, 0), at(9, 0)},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "NULL", at(8, 0), at(9, 0)},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "1.0e19", at(8, 0), at(9, 0)},
        {"'2026-03-02 09:01:00'", "'2026-03-02 09:00:00'", "-60", at(9, 1), at(9, 0)},
    };
    const QString told = QStringLiteral(
        "Time slices being edited that show no time and count nothing in any total: 1 (stored times "
        "that cannot be read: %1; a negative elapsed time: %2). Correct or remove them to count them.");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.stop + " " + c.elapsed);
        const int id = storedSliceWith(at(7, 0), at(7, 30));
        fileExecute(
            QStringLiteral("update time_slices set start_time = %1, stop_time = %2, elapsed_time = %3 "
                           "where id = %4")
                .arg(QLatin1String(c.start), QLatin1String(c.stop), QLatin1String(c.elapsed))
                .arg(id));
        const sessiontest::SliceRow before = row(id);
        trackingtest::LogRecorder log;
        openOld(id);
        ASSERT_TRUE(session->ActiveSliceIsOld());
        ASSERT_TRUE(expanded());
        EXPECT_EQ(shown(startField()), c.startShown);
        EXPECT_EQ(shown(stopField()), c.stopShown);
        EXPECT_TRUE(shows("stopTime"));
        const bool negative = QLatin1String(c.elapsed) == QLatin1String("-60");
        EXPECT_EQ(log.messages.count(told.arg(negative ? 0 : 1).arg(negative ? 1 : 0)), 1)
            << log.messages.join(QLatin1Char('\n')).toStdString();
        editor->pushDone();
        EXPECT_FALSE(session->ActiveSliceIsOld());
        const sessiontest::SliceRow after = row(id);
        EXPECT_EQ(after.start, before.start);
        EXPECT_EQ(after.stop, before.stop);
        EXPECT_EQ(after.elapsed, before.elapsed);
    }
}

// The running slice's start as another program left it: the elapsed-time display rests, as
// with no slice, instead of raising at every tick.
TEST_F(ActiveSliceTimesTest, ARunningSliceWhoseStartCannotBeReadCountsNoElapsedTime)
{
    const int id = startTagged()->id();
    fileExecute(QStringLiteral("update time_slices set start_time = 'garbage' where id = %1").arg(id));
    session->ActiveSlice()->reload();
    display().Start();
    EXPECT_FALSE(display().isRunning());
    EXPECT_EQ(display().feedbackText(), ElapsedTimeDisplay::kChangeNew());
}

// A stored time that cannot be read is corrected where the warning says: typed, stepped with
// the arrows or pasted into its field, on the day of the slice's other time; the elapsed time
// then counts from the two.
TEST_F(ActiveSliceTimesTest, AStoredTimeThatCannotBeReadIsTypedAnew)
{
    const struct {
        const char* what;
        std::function<void()> correct;
        const char* stop;
        const char* elapsed;
    } roads[] = {
        {"typed",
         [this] {
             stopField().timefield->setFocus();
             QApplication::processEvents();
             propose(stopField(), 9, 30);
         },
         "2026-03-02 09:30:00", "5400"},
        {"stepped with the arrows",
         [this] {
             stopField().selectPart(2);
             stopField().arrow(1);
         },
         "2026-03-02 08:01:00", "60"},
        {"pasted",
         [this] {
             QGuiApplication::clipboard()->setText(platform::DateText::shortTime(at(10, 5)));
             EXPECT_TRUE(perform("EditPaste"));
         },
         "2026-03-02 10:05:00", "7500"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        const int id = storedSliceWith(at(7, 0), at(7, 30));
        fileExecute(QStringLiteral("update time_slices set start_time = '2026-03-02 08:00:00', stop_time = "
                                   "'garbage', elapsed_time = 3600 where id = %1")
                        .arg(id));
        openOld(id);
        ASSERT_FALSE(shown(stopField()).isValid());
        beeps = 0;
        road.correct();
        EXPECT_EQ(beeps, 0);
        EXPECT_EQ(shown(stopField()), platform::DateText::fromSqlDateTime(QString::fromLatin1(road.stop)));
        EXPECT_EQ(row(id).stop, QString::fromLatin1(road.stop));
        EXPECT_EQ(row(id).elapsed, QString::fromLatin1(road.elapsed));
        editor->Done();
    }
    // A running slice's empty stop is no time to correct.
    startTagged();
    stopField().selectPart(2);
    stopField().arrow(1);
    EXPECT_FALSE(shown(stopField()).isValid());
}

// Undo in the old-slice editor's field gives back the time the slice was opened with, to the
// second, also for a slice shorter than the minute a change must leave.
TEST_F(ActiveSliceTimesTest, UndoGivesAShortSliceItsOwnTimesBack)
{
    const int id = storedSliceWith(at(9, 0, 10), at(9, 0, 40));
    openOld(id);
    propose(stopField(), 9, 5);
    ASSERT_EQ(row(id).elapsed, QStringLiteral("290"));
    beeps = 0;
    EXPECT_TRUE(perform("EditUndo"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(id).stop, QStringLiteral("2026-03-02 09:00:40"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("30"));
    EXPECT_TRUE(perform("EditRedo"));
    EXPECT_EQ(row(id).stop, QStringLiteral("2026-03-02 09:05:00"));
    // Any other time under a minute from the start is still refused.
    propose(stopField(), 9, 0);
    EXPECT_EQ(beeps, 1);
    editor->Done();
}

// In the hour the clocks repeat, the fields show the slice's own moments (the pass its elapsed
// time tells), and a change is made in the pass shown and counted from the slice's moments.
TEST_F(ActiveSliceTimesTest, AChangeInTheRepeatedHourIsMadeInThePassShown)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const int id = storedSliceWith(at(7, 0), at(7, 30));
    fileExecute(QStringLiteral("update time_slices set start_time = '2026-10-25 02:30:00', stop_time = "
                               "'2026-10-25 02:10:00', elapsed_time = 2400 where id = %1")
                    .arg(id));
    openOld(id);
    EXPECT_EQ(shown(startField()).offsetFromUtc(), 7200);
    EXPECT_EQ(shown(stopField()).offsetFromUtc(), 3600);
    beeps = 0;
    propose(stopField(), 2, 15);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(id).stop, QStringLiteral("2026-10-25 02:15:00"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("2700"));
    propose(startField(), 2, 20);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(id).start, QStringLiteral("2026-10-25 02:20:00"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("3300"));
    editor->pushDone();
    EXPECT_EQ(row(id).elapsed, QStringLiteral("3300"));
}

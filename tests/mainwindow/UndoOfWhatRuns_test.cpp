// The history holds the board's actions and the removals of stored slices, nothing of what "+",
// "-", Backspace or Clear do to what runs. The undo of a tag switch acts now, as the click that
// takes it back would act then: after a minute, hours, the midnight split, a sleep, an
// interruption, a past slice opened or a stop, it never deletes a second tracked meanwhile,
// never counts one twice and never lets a stopped slice run again. An undo or redo that finds
// nothing to do says so and leaves the history; a slice put back never covers time tracked
// since. Each road is driven on the real main window and read back from the file.
#include "MainWindowFixture.h"
#include "TrackedTime.h"
#include "core/CommonStrings.h"
#include "mainwindow/CustomMainToolbar.h"
#include "mainwindow/RecentTagMenu.h"
#include "support/LocalZone.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSleepMonitor.h"

#include <QMouseEvent>
#include <functional>

using namespace mainwindowtest;

namespace {

// A fixture and a table of scripted roads check undo and redo against tracked time on the real
// main window. UndoOfWhatRunsTest sets up a board of three tags under UTC and answers every sheet
// with OK. It gives each road verbs to drive the window (click, at, removeRow, undo, redo,
// typeNote) and readers for the results (told, rows, broken, activeID). Each UndoRoad pairs a walk
// with the rows the file must hold and the id expected to run. The parameterized test runs every
// walk, settles, and compares the file, the rule check and the running slice with the road.
class UndoOfWhatRunsTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::push;
    using MainWindowTest::session;
    using MainWindowTest::tag;
    using MainWindowTest::window;
    using sessiontest::SessionTest::clock;
    using sessiontest::SessionTest::storedSlice;

    void SetUp() override
    {
        // The zone is set before the base SetUp, so the window and session start under UTC and the
        // day splits in the expected rows (23:59:59 then 00:00:00) fall at UTC midnight.
        zone.emplace("UTC");
        MainWindowTest::SetUp();
        const QStringList labels{QStringLiteral("Meetings"), QStringLiteral("Email"),
                                 QStringLiteral("Interruption")};
        // Two columns of 140 px and rows of 50 px: Meetings sits at (10,10), Email at (150,10) and
        // Interruption at (10,60).
        for (int i = 0; i < labels.size(); ++i)
            boardTag(labels[i], 10 + 140 * (i % 2), 10 + 50 * (i / 2));
        // The window opens only after the tags are on the board, so it shows all three.
        openWindow();
        // Every sheet is answered with OK and remembered.
        answerSheet(CommonStrings::okbutton());
    }
    void TearDown() override
    {
        // Teardown runs in reverse order, so the zone outlives the window and session that were
        // built under it.
        MainWindowTest::TearDown();
        zone.reset();
    }

    void at(const char* wall)
    {
        // The string gives only day and time. The parsed date carries no useful year or month, so
        // only its day is kept.
        const QDateTime when =
            QDateTime::fromString(QString::fromLatin1(wall), QStringLiteral("dd HH:mm:ss"));
        const QDateTime target(QDate(2026, 3, when.date().day()), when.time());
        // Moves the test clock by the gap from now to the target, then settles so timers such as
        // the midnight split can run. The expected rows show the roads beginning at day 02
        // 09:00:00.
        clock->advance(now().msecsTo(target));
        settle();
    }
    void click(const char* label)
    {
        // A click on a window that a sheet left inactive makes it active first, as the window
        // does for a click that reaches it through the window system.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            settle();
        }
        auto& board = *window->tagCanvas();
        const auto item = board.TagViewItem(tag(QString::fromLatin1(label)));
        const QPointF point(item->x() + 5, item->y() + 5);
        // A press then a release, 5 px inside the item's top-left corner. The press carries
        // LeftButton in its button state and the release carries none, as the window system sends
        // them.
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, board.mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&board, &event);
        }
        settle();
    }
    // Email tracked from now to the moment given, then stopped: one stored slice, id 1 on a fresh
    // file.
    void emailStoppedAt(const char* moment)
    {
        click("Email");
        at(moment);
        session->StopActiveSlice();
    }
    void removeRow(int id)
    {
        // The row of that slice id is selected, then the ListButtonCanvas1 button acts on it;
        // later undos show the caption "Remove Time Slice" or, for a running row, still the
        // board's caption.
        selectSlice(id);
        push("ListButtonCanvas1");
        settle();
    }
    // Fails the test if the menu item cannot be chosen, but lets the road go on.
    void undo() { EXPECT_TRUE(choose("EditUndo")); }
    // The sheets told so far, their first lines, and forgets them.
    QStringList told()
    {
        QStringList lines;
        // std::exchange empties askedMessages, so each call sees only the sheets shown since the
        // last call. section(..., 1, 1) keeps the line at index 1, the line after the first.
        for (const QString& text : std::exchange(askedMessages, {}))
            lines << text.section(QLatin1Char('\n'), 1, 1);
        return lines;
    }
    void expectTold(const QStringList& lines) { EXPECT_EQ(told(), lines); }
    // What the last sheet explained, its lines after the message.
    QString lastExplanation() const
    {
        // section(..., 2) keeps everything from the third line on. Unlike told(), this leaves
        // askedMessages alone, so roads read it before calling told().
        return askedMessages.isEmpty() ? QString() : askedMessages.constLast().section(QLatin1Char('\n'), 2);
    }
    void expectNoRedo()
    {
        // Menus are refreshed first, so the enabled state reflects the history as it is now. The
        // caption is printed when the check fails.
        app.updateMenus();
        EXPECT_FALSE(item("EditRedo")->isEnabled()) << item("EditRedo")->caption().toStdString();
    }
    // Type-to-select on the board, then Return, as the keyboard switches a tag.
    void keyboardToggle(const char* prefix)
    {
        auto& board = *window->tagCanvas();
        // The board needs focus for type-to-select. "Mee" picks Meetings and Return switches it,
        // as the keyboard road expects a Meetings slice from that moment.
        board.setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(&board, QString::fromLatin1(prefix));
        QTest::keyClick(&board, Qt::Key_Return);
        settle();
    }
    // The toolbar's Recent menu: the set of those labels.
    void recent(const char* labels)
    {
        auto* toolbar = qobject_cast<CustomMainToolbar*>(window->toolbar());
        // ASSERT_NE returns from this void helper on failure, so nothing further is triggered.
        ASSERT_NE(toolbar, nullptr);
        for (QAction* each : toolbar->recentMenu()->actions()) {
            auto* set = qobject_cast<RecentTagMenu*>(each);
            // The first RecentTagMenu whose labels match exactly is triggered. A set of other
            // labels, or a plain action, is skipped.
            if (set && set->labels() == QString::fromLatin1(labels)) {
                set->trigger();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no recent set " << labels;
    }
    void screenSaverStarts()
    {
        // The setting is turned on before the monitor reports the change. The road that uses this
        // expects an Interruption slice from that moment, the same rows as a StartInterruption.
        hooks.settings.insert(HMScreenSaverMonitor::kSettingKey(), true);
        session->ScreenSaverMonitor().activeChanged(true);
        settle();
    }
    void expectUndo(const char* caption)
    {
        app.updateMenus();
        // The whole caption is compared, e.g. "Undo Change Tag State". That is the board's switch,
        // as against "Undo Remove Time Slice".
        EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo ") + QString::fromLatin1(caption));
    }
    void redo() { EXPECT_TRUE(choose("EditRedo")); }
    void typeNote(const QString& text)
    {
        auto& notes = window->noteEditor()->notesInterface();
        notes.setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(&notes, text);
        // Two seconds pass before focus leaves the notes. The roads then expect the text stored on
        // the slice that runs; e.g. a note typed at 09:00:00 leaves the clock at 09:00:02.
        advanceSeconds(2);
        window->tagCanvas()->setFocus(Qt::OtherFocusReason);
        settle();
    }
    // -1 when no slice is active.
    int activeID() const { return session->ActiveSlice() ? session->ActiveSlice()->id() : -1; }

    // Every slice as "day hh:mm:ss-day hh:mm:ss tags \"note\"", a running one ending in "runs".
    QStringList rows() const
    {
        QStringList shown;
        // mid(8) drops the first eight characters of the full timestamp text, the year and month
        // with their dashes, leaving "02 09:00:00".
        const auto time = [](qint64 seconds) { return trackedtime::textOf(seconds).mid(8); };
        // Rows come from the file at path, not from the session's memory, so each road checks what
        // was stored.
        for (const trackedtime::Slice& slice : trackedtime::readSlices(path)) {
            QString line = time(slice.start) + QLatin1Char('-') +
                           (slice.stop ? time(*slice.stop) : QStringLiteral("runs")) + QLatin1Char(' ') +
                           slice.tags.join(QLatin1Char(','));
            if (!slice.notes.isEmpty())
                line += QStringLiteral(" \"%1\"").arg(slice.notes);
            shown << line;
        }
        return shown;
    }
    QString broken() const
    {
        // Checks the file against the session at now, truncated to whole seconds. An empty result
        // means no rule is broken, and the test expects it empty.
        return trackedtime::brokenRule(path, *session,
                                       HMTimeSliceRecord::wholeSeconds(now()).toSecsSinceEpoch());
    }

    // Optional, so SetUp can create it before the window and TearDown can destroy it last.
    std::optional<testsupport::LocalZone> zone;
};

// One scripted road: its name becomes the test name, walk drives the window, rows are the expected
// file rows in order, and runs is the id expected to run at the end.
struct UndoRoad {
    const char* name;
    std::function<void(UndoOfWhatRunsTest&)> walk;
    QStringList rows;
    // What runs at the end: its id, or -1.
    int runs = -1;
};

// Lets googletest print a road by its name.
std::ostream& operator<<(std::ostream& out, const UndoRoad& road)
{
    return out << road.name;
}

// The line told() returns for an undo of a tag switch that finds nothing to do; several roads
// expect it once per such undo.
const QString kNothingToUndo = QStringLiteral("Undo Change Tag State found nothing left to do.");

QList<UndoRoad> undoRoads()
{
    using T = UndoOfWhatRunsTest;
    return {
        // ---- the undo of a tag switch ----
        {"EmailOnThenUndoneAfterItsWindow",
         [](T& t) {
             // Email goes on at 09:00:00 and the undo comes at 09:00:45. It acts as a click then
             // would and switches Email off, so the file keeps 09:00:00-09:00:45, and the minute
             // after adds nothing.
             t.click("Email");
             t.at("02 09:00:45");
             t.undo();
             t.at("02 09:01:30");
         },
         {"02 09:00:00-02 09:00:45 Email"}},
        {"TheEveningSurvivesTheSplitAndTwoUndos",
         [](T& t) {
             t.at("02 20:00:00");
             t.click("Email");
             t.at("02 20:01:00");
             // Per the expected rows, this push ends Email's slice at 20:01, so Meetings starts a
             // slice of its own rather than joining Email.
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("03 00:10:00");
             // The first undo takes back the Meetings click and stops Meetings at 00:10 in the
             // day-03 part, telling nothing. The second finds nothing to take back.
             t.undo();
             t.expectTold({});
             t.undo(); // Email runs no more: nothing to switch off
             t.expectTold({kNothingToUndo});
             t.at("03 00:11:00");
         },
         {"02 20:00:00-02 20:01:00 Email", "02 20:01:00-02 23:59:59 Meetings",
          "03 00:00:00-03 00:10:00 Meetings"}},
        {"ASwitchAfterTheWindowUndoneAfterTheSplit",
         [](T& t) {
             t.at("02 20:00:00");
             t.click("Email");
             t.at("02 20:01:00");
             t.click("Meetings");
             t.at("03 00:10:00");
             // Meetings joined Email in slice 2, and the split made slice 3. The undo at 00:10
             // switches Meetings off now, closing slice 3 and starting slice 4 with Email alone,
             // so runs is 4.
             t.undo();
         },
         {"02 20:00:00-02 20:01:00 Email", "02 20:01:00-02 23:59:59 Email,Meetings",
          "03 00:00:00-03 00:10:00 Email,Meetings", "03 00:10:00-runs Email"},
         4},
        {"ASwitchUndoneAfterAnInterruptionAndItsFinish",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("02 11:00:00");
             t.session->StartInterruption();
             t.at("02 11:10:00");
             t.session->FinishInterruption();
             t.at("02 11:20:00");
             // After the interruption finishes, Meetings resumes in a new slice at 11:10. The
             // first undo stops it at 11:20, and the second finds Email no longer running.
             t.undo();
             t.undo();
             t.expectTold({kNothingToUndo});
             t.at("02 11:21:00");
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 11:00:00 Meetings",
          "02 11:00:00-02 11:10:00 Interruption", "02 11:10:00-02 11:20:00 Meetings"}},
        {"ASwitchUndoneWhileAPastSliceIsOpen",
         [](T& t) {
             t.emailStoppedAt("02 09:01:00");
             t.at("02 09:02:00");
             t.click("Meetings");
             t.at("02 11:00:00");
             t.session->EditSlice(T::storedSlice(1)); // asks, and stops the running slice
             // Per the expected rows, neither this undo nor the one after the save brings Meetings
             // back or touches it: its slice keeps 09:02-11:00 and nothing runs.
             t.undo();
             EXPECT_TRUE(t.choose("FileSave"));
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:02:00-02 11:00:00 Meetings"}},
        {"ASwitchOffUndoneWhileAPastSliceIsOpenWaitsForItsSave",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.click("Email");
             t.at("02 09:02:00");
             t.session->EditSlice(T::storedSlice(1));
             t.undo(); // would switch Email on in the past slice: refused, and offered still
             t.expectTold({QStringLiteral("Undo Change Tag State can't be done now.")});
             t.expectUndo("Change Tag State");
             EXPECT_TRUE(t.choose("FileSave"));
             // After the save the refused undo is done now: Email starts at 09:02, the present,
             // not inside 09:01-09:02, so that minute stays untracked. The new running slice is id
             // 3.
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:02:00-runs Email"},
         3},
        {"ASwitchUndoneAfterASleepStoppedTheSlice",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.click("Meetings");
             t.at("02 10:00:00");
             t.session->SleepMonitor().prepareForSleep(true);
             t.at("02 11:00:00");
             t.session->SleepMonitor().prepareForSleep(false);
             // The sleep stopped Meetings at 10:00 and the wake at 11:00 does not restart it, so
             // the undo has nothing to switch off and leaves no redo.
             t.undo();
             t.expectTold({kNothingToUndo});
             t.expectNoRedo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 10:00:00 Email,Meetings"}},

        // ---- "+" and "-" on what runs are not recorded: the undo offered is the board's ----
        {"AStopPastTheWindowIsNotRecorded",
         [](T& t) {
             t.click("Email");
             t.at("02 10:00:00");
             // Removing the running row past its window stops Email at 10:00 and keeps the slice.
             // No undo step is added, so the undo offered is still the board's click.
             t.removeRow(1);
             t.expectUndo("Change Tag State");
             t.expectNoRedo();
             t.undo(); // Email runs no more
             t.expectTold({kNothingToUndo});
             t.redo();
             t.undo();
             t.redo();
             t.expectTold({});
         },
         {"02 09:00:00-02 10:00:00 Email"}},
        {"AStopThenTheEditorsCancelOrASleepThenUndoAndRedo",
         [](T& t) {
             t.click("Email");
             t.at("02 10:00:00");
             t.removeRow(1);
             t.undo();
             EXPECT_TRUE(t.choose("EditSlice")); // nothing runs: nothing to edit
             t.session->SleepMonitor().prepareForSleep(true);
             t.at("02 11:00:00");
             t.session->SleepMonitor().prepareForSleep(false);
             t.redo();
             t.undo();
             t.redo();
             t.expectTold({kNothingToUndo});
         },
         {"02 09:00:00-02 10:00:00 Email"}},
        {"ASliceKeptForItsNoteIsNotRecorded",
         [](T& t) {
             t.click("Email");
             t.typeNote(QStringLiteral("draft"));
             t.at("02 09:00:10");
             // The removal inside the window drops the slice's tags but keeps it for its note, so
             // the row ends with an empty tag list before the note.
             t.removeRow(1); // in its window: its tags go, its note stays
             t.expectUndo("Change Tag State");
             t.undo();
             t.redo();
             t.undo();
             t.redo();
             t.expectTold({kNothingToUndo});
         },
         {"02 09:00:00-02 09:00:10  \"draft\""}},
        {"AStopThenTheKeyboardThenUndoAndRedo",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.removeRow(1);
             t.at("02 09:02:00");
             t.keyboardToggle("Mee");
             t.at("02 09:03:00");
             t.undo(); // Email does not run in the keyboard's slice
             t.expectTold({kNothingToUndo});
             t.redo();
             t.expectNoRedo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:02:00-runs Meetings"},
         2},
        {"AStopThenTheRecentMenuThenUndoAndRedo",
         [](T& t) {
             t.click("Meetings");
             t.at("02 09:00:40");
             t.click("Meetings");
             t.at("02 09:02:00");
             t.click("Email");
             t.at("02 09:03:00");
             t.removeRow(3);
             t.at("02 09:04:00");
             // The Recent set starts Meetings at 09:04 as slice 4. The undo of the Email click
             // then finds Email not running there.
             t.recent("Meetings");
             t.undo(); // Email does not run in the Recent menu's slice
             t.expectTold({kNothingToUndo});
             t.redo();
             t.expectNoRedo();
         },
         {"02 09:00:00-02 09:00:40 Meetings", "02 09:02:00-02 09:03:00 Email", "02 09:04:00-runs Meetings"},
         4},
        {"AStopThenAnInterruptionThenRedoAndUndo",
         [](T& t) {
             t.click("Email");
             t.at("02 09:10:00");
             t.removeRow(1);
             t.at("02 09:11:00");
             t.click("Email");
             t.at("02 09:20:00");
             // The interruption closes Email's slice 2 at 09:20, and the note goes onto the
             // interruption's slice. Pushing done at 09:50 resumes Email in slice 4.
             t.session->StartInterruption();
             t.typeNote(QStringLiteral("bank"));
             t.at("02 09:47:00");
             t.expectNoRedo();
             t.redo();
             t.undo(); // Email is not on in the interruption's slice
             t.expectTold({kNothingToUndo});
             t.at("02 09:50:00");
             t.push("donebutton");
         },
         {"02 09:00:00-02 09:10:00 Email", "02 09:11:00-02 09:20:00 Email",
          "02 09:20:00-02 09:50:00 Interruption \"bank\"", "02 09:50:00-runs Email"},
         4},
        {"ANewSliceThenAnInterruptionThenTwoUndos",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             // This push ends Email's slice at 09:01, so Meetings runs alone from there, in slice
             // 2.
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("02 09:10:00");
             t.session->StartInterruption();
             t.at("02 09:12:00");
             // Meetings does not run during the interruption, so each undo finds nothing. Done at
             // 09:12 resumes Meetings as slice 4.
             t.undo();
             t.undo();
             t.expectTold({kNothingToUndo, kNothingToUndo});
             t.expectNoRedo();
             t.push("donebutton");
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 09:10:00 Meetings",
          "02 09:10:00-02 09:12:00 Interruption", "02 09:12:00-runs Meetings"},
         4},
        {"ANewSliceThenTheScreenSaverThenTwoUndos",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("02 09:10:00");
             // Yields the same rows as the StartInterruption road, so both undos find nothing for
             // the same reason.
             t.screenSaverStarts();
             t.at("02 09:12:00");
             t.undo();
             t.undo();
             t.expectTold({kNothingToUndo, kNothingToUndo});
             t.push("donebutton");
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 09:10:00 Meetings",
          "02 09:10:00-02 09:12:00 Interruption", "02 09:12:00-runs Meetings"},
         4},
        {"ANoteTypedAfterAnUndoSurvivesTheRedo",
         [](T& t) {
             t.click("Email");
             t.at("02 09:00:10");
             // Removed inside its window, slice 1 is deleted outright. The undo that follows has
             // no recorded removal to bring back and only finds Email not running.
             t.removeRow(1); // in its window: it goes
             t.undo();
             t.expectTold({kNothingToUndo});
             t.at("02 09:00:20");
             t.click("Email");
             t.typeNote(QStringLiteral("call back the bank"));
             t.expectNoRedo();
             // Email was switched on again at 09:00:20 with a note. The redo leaves that slice and
             // its note as they are, and it runs as id 2.
             t.redo();
         },
         {"02 09:00:20-runs Email \"call back the bank\""},
         2},
        {"UndosDuringAnInterruptionFindNothingAndLeaveNoRedo",
         [](T& t) {
             t.click("Meetings");
             t.click("Email");
             t.at("02 09:01:00");
             t.session->StartInterruption();
             // Both tags went on at 09:00:00 in one slice, and the interruption at 09:01 stopped
             // it. Neither undo nor redo finds anything, and done at 09:05 resumes Email,Meetings
             // as slice 3.
             t.undo();
             t.undo();
             t.expectTold({kNothingToUndo, kNothingToUndo});
             t.expectNoRedo();
             t.redo();
             t.redo();
             t.at("02 09:05:00");
             t.push("donebutton");
         },
         {"02 09:00:00-02 09:01:00 Email,Meetings", "02 09:01:00-02 09:05:00 Interruption",
          "02 09:05:00-runs Email,Meetings"},
         3},
        {"UndosAfterAllOffFindNothingAndLeaveNoRedo",
         [](T& t) {
             t.click("Meetings");
             t.click("Email");
             t.at("02 09:01:00");
             // TagsOff stops both tags at 09:01, so the undos of the two clicks have nothing left
             // to switch off.
             t.choose("TagsOff");
             t.undo();
             t.undo();
             t.expectTold({kNothingToUndo, kNothingToUndo});
             t.expectNoRedo();
             t.at("02 09:02:00");
         },
         {"02 09:00:00-02 09:01:00 Email,Meetings"}},

        // ---- the removal of a stored slice ----
        {"ARemovedInterruptionPartComesBackIntoItsOwnTimeAfterTheCancel",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.session->StartInterruption();
             t.at("02 09:03:00");
             // The push at 09:03 splits the interruption: its past part becomes slice 2 and its
             // running part slice 3.
             t.push("ListButtonCanvas2");
             t.at("02 09:04:00");
             t.removeRow(2); // the interruption's first, past part
             t.at("02 09:05:00");
             // The running interruption row: the time its removed part tracked stays untracked,
             // so Email ends where the interruption began and its other part counts as Email.
             t.removeRow(3);
             t.expectUndo("Remove Time Slice");
             // The undo puts slice 2 back into 09:01-09:03, the span left untracked. The Email
             // rows after 09:03 are untouched, so no second overlaps.
             t.undo();
             t.expectTold({});
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 09:03:00 Interruption",
          "02 09:03:00-02 09:05:00 Email", "02 09:05:00-runs Email"},
         4},
        {"ARemovalIsNotPutBackUnderAStartMovedIntoItsTime",
         [](T& t) {
             t.click("Email");
             t.at("02 10:00:00");
             t.click("Email"); // off: Email stops, and nothing runs once the window closes
             t.at("02 10:01:00");
             t.click("Meetings");
             t.at("02 10:10:00");
             t.removeRow(1);
             // Moving slice 3's start back to 09:30 lets it cover part of the removed 09:00-10:00.
             // The undo is refused, names that slice in its explanation, and stays offered.
             const auto running = T::storedSlice(3);
             running->setStart_time(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
             running->save();
             t.undo();
             EXPECT_TRUE(t.lastExplanation().contains(
                 QStringLiteral("the time slice 3 (Meetings, from 2026-03-02 09:30:00 to now)")))
                 << t.lastExplanation().toStdString();
             const QStringList told = t.told();
             ASSERT_EQ(told.size(), 1);
             EXPECT_EQ(told[0], QStringLiteral("Undo Remove Time Slice can't be done now."));
             t.expectUndo("Remove Time Slice");
         },
         {"02 09:30:00-runs Meetings"},
         3},
        {"ARemovalComesBackOverAnInterruptionsNoteThatCountsNoSecond",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.session->StartInterruption();
             t.typeNote(QStringLiteral("note A"));
             t.at("02 09:05:00");
             t.removeRow(2); // the interruption's cancel keeps its note in a slice of no second
             t.at("02 09:10:00");
             t.removeRow(1); // Email stops
             // The second removal deletes the stopped Email slice. The undo puts back 09:00-09:10
             // over the note's zero-length slice at 09:01, which tracks no second, so nothing is
             // counted twice.
             t.removeRow(1);
             t.undo();
             t.expectTold({});
         },
         {"02 09:00:00-02 09:10:00 Email", "02 09:01:00-02 09:01:00  \"note A\""}},
        {"ARemovalUndoneAfterTheEditorGaveItsSpanToANeighbour",
         [](T& t) {
             t.click("Email");
             t.at("02 10:00:00");
             t.click("Meetings");
             t.at("02 11:00:00");
             t.session->StopActiveSlice();
             t.removeRow(2);
             t.session->EditSlice(T::storedSlice(1));
             const auto edited = T::storedSlice(1);
             // Slice 1 now ends at 10:30 and takes 10:00-10:30 from removed slice 2. After the
             // save, slice 2 cannot return without overlapping, so its undo is refused.
             edited->setStop_time(QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
             edited->save();
             EXPECT_TRUE(t.choose("FileSave"));
             t.undo();
             EXPECT_EQ(
                 t.lastExplanation(),
                 QStringLiteral("The time slice 2 (Email \u00B7 Meetings, from 2026-03-02 10:00:00 to "
                                "2026-03-02 11:00:00) can't come back: the time slice 1 (Email, from "
                                "2026-03-02 09:00:00 to 2026-03-02 10:30:00) tracks some of its time now. "
                                "Change or remove that slice, then try again."));
             const QStringList told = t.told();
             ASSERT_EQ(told.size(), 1);
             EXPECT_EQ(told[0], QStringLiteral("Undo Remove Time Slice can't be done now."));
             t.expectUndo("Remove Time Slice");
         },
         {"02 09:00:00-02 10:30:00 Email"}},
        {"ARedoOfARemovalTakesTheRowAsItIsThen",
         [](T& t) {
             t.emailStoppedAt("02 09:01:00");
             t.removeRow(1);
             t.undo();
             t.session->EditSlice(T::storedSlice(1));
             t.typeNote(QStringLiteral("late addition"));
             EXPECT_TRUE(t.choose("FileSave"));
             // The redo removes the row with the note added after the undo. The next undo brings
             // it back with that note, as the expected row shows.
             t.redo();
             EXPECT_EQ(t.rows(), QStringList());
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email \"late addition\""}},
        {"ARemovalRedoneWhileTheSliceIsOpenInTheEditor",
         [](T& t) {
             t.emailStoppedAt("02 09:01:00");
             t.removeRow(1);
             t.undo();
             t.session->EditSlice(T::storedSlice(1));
             // The redo removes the slice even though it is open in the editor. Afterwards the
             // session holds no old slice, so Meetings can start at 09:01 and run until
             // StopTracking at 09:05.
             t.redo();
             EXPECT_FALSE(t.session->ActiveSliceIsOld());
             t.click("Meetings");
             t.at("02 09:05:00");
             t.choose("FileSave");
             t.session->StopTracking();
         },
         {"02 09:01:00-02 09:05:00 Meetings"}},
        {"AnInterruptionWithANoteCancelled",
         [](T& t) {
             t.click("Email");
             t.push("donebutton");
             t.at("02 09:00:06");
             t.session->StartInterruption();
             t.typeNote(QStringLiteral("phone call from the bank"));
             t.at("02 09:00:48");
             // Cancelling keeps the note in a zero-length slice at 09:00:06, and the
             // interruption's seconds stay with Email. TagsOff at 09:00:58 then ends Email's
             // slice.
             t.push("cancelButton");
             t.at("02 09:00:58");
             t.choose("TagsOff");
             t.at("02 09:01:30");
         },
         {"02 09:00:00-02 09:00:58 Email", "02 09:00:06-02 09:00:06  \"phone call from the bank\""}},
    };
}

// Joins the fixture's helpers with googletest's access to the current road.
class UndoOfWhatRunsRoadTest : public UndoOfWhatRunsTest, public ::testing::WithParamInterface<UndoRoad> {};

} // namespace

TEST_P(UndoOfWhatRunsRoadTest, NoTrackedSecondIsLostOrCountedTwice)
{
    const UndoRoad& road = GetParam();
    // The road runs first; the checks read only the state it leaves behind, after a final settle.
    road.walk(*this);
    settle();
    EXPECT_EQ(broken(), QString());
    EXPECT_EQ(rows(), road.rows);
    // An active slice that is old, one opened from the past, counts as nothing running and is
    // compared as -1.
    EXPECT_EQ(session->ActiveSliceIsOld() ? -1 : activeID(), road.runs);
}

// Each instance is named after its road, so road names must be unique and usable as googletest
// names.
INSTANTIATE_TEST_SUITE_P(MainWindow, UndoOfWhatRunsRoadTest, ::testing::ValuesIn(undoRoads()),
                         [](const ::testing::TestParamInfo<UndoRoad>& info) {
                             return std::string(info.param.name);
                         });

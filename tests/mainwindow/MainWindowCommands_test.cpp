#include "MainWindowFixture.h"
#include "editors/OVTimeField.h"
#include "mainwindow/CustomMainToolbar.h"
#include "reports/ReportError.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using namespace mainwindowtest;

namespace {

enum class State { NoSlice, Editable, NotEditable, Interrupted, Old };

struct EnablingCase {
    const char* name;
    State state;
    bool editSliceEnabled;
    bool editSliceChecked;
    bool saveEnabled;
};

} // namespace

TEST_F(MainWindowTest, SessionDependentItemsFollowTheSessionState)
{
    const EnablingCase cases[] = {
        {"no active slice", State::NoSlice, false, false, false},
        {"inside the editable window", State::Editable, true, true, false},
        {"editable window over", State::NotEditable, true, false, false},
        {"interruption", State::Interrupted, false, false, false},
        {"old slice", State::Old, false, false, true},
    };
    const int old = stoppedTaggedSlice();
    openWindow();
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.name);
        session->StopActiveSlice();
        switch (c.state) {
        case State::NoSlice:
            break;
        case State::Editable:
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            break;
        case State::NotEditable:
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            advanceSeconds(31);
            break;
        case State::Interrupted:
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            advanceSeconds(31);
            session->StartInterruption();
            break;
        case State::Old:
            session->EditSlice(storedSlice(old));
            break;
        }
        app.updateMenus();
        EXPECT_EQ(item("EditSlice")->isEnabled(), c.editSliceEnabled);
        EXPECT_EQ(item("EditSlice")->isChecked(), c.editSliceChecked);
        EXPECT_EQ(item("FileSave")->isEnabled(), c.saveEnabled);
        EXPECT_TRUE(item("Print")->isEnabled()) << "today's list has its report";
        EXPECT_TRUE(item("Export")->isEnabled());
    }
}

TEST_F(MainWindowTest, EditCurrentSliceReopensTheEditableWindow)
{
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    advanceSeconds(31);
    openWindow();
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    clearEvents();
    EXPECT_TRUE(choose("EditSlice"));
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_EQ(events->names, (QStringList{HMSession::kEditorTimerRestarted, HMSession::kActiveSliceIsEditable,
                                          HMSession::kActiveSliceTagsChanged}));
    const OVEvent& tagsChanged = events->events.back();
    EXPECT_FALSE(tagsChanged.getNamedParameter(QStringLiteral("on")).isValid());
    EXPECT_FALSE(tagsChanged.getNamedParameter(QStringLiteral("off")).isValid());
    app.updateMenus();
    EXPECT_TRUE(item("EditSlice")->isChecked());
}

TEST_F(MainWindowTest, UndoAndRedoTakeTheirCaptionsFromTheHistory)
{
    tag(QStringLiteral("Email"));
    openWindow();
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Can't Undo"));
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Can't Redo"));
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_FALSE(item("EditRedo")->isEnabled());

    switchTag(QStringLiteral("Email"), true);
    app.updateMenus();
    const QString action = HMTagStatusActionNEW::kDescription();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo ") + action);
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_FALSE(item("EditRedo")->isEnabled());

    // The switch started the slice from idle: undone in its window, the slice holds no tag and
    // goes when the window closes.
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_TRUE(session->ActiveTags().isEmpty());
    app.updateMenus();
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Redo ") + action);
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_TRUE(choose("EditRedo"));
    EXPECT_EQ(session->ActiveTags().size(), 1);

    // While a label is edited in place, the editor keeps the two items as they are.
    window->tagCanvas()->setFocus();
    EXPECT_TRUE(choose("TagNew"));
    ASSERT_TRUE(window->tagCanvas()->EditingLabel());
    item("EditUndo")->setCaption(QStringLiteral("Undo Typing"));
    item("EditUndo")->setEnabled(true);
    item("EditRedo")->setEnabled(false);
    window->onEnableMenuItems();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Typing"));
    EXPECT_TRUE(item("EditUndo")->isEnabled());
}

// Turn All Tags Off and Clean Up answer false, so the search goes on; the rest answer true.
TEST_F(MainWindowTest, TurnAllTagsOffAndCleanUpLetTheCommandGoOn)
{
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    session->setTagStatus(tag(QStringLiteral("Planning")), true);
    openWindow();
    window->timeList()->setFocus();
    EXPECT_FALSE(choose("TagsOff"));
    EXPECT_TRUE(session->ActiveTags().isEmpty());
    EXPECT_FALSE(choose("CleanUp"));
    EXPECT_TRUE(choose("SnapToGrid"));
}

// Today's report with no slice: both commands report the error instead of a dialog.
TEST_F(MainWindowTest, PrintAndExportOfAnEmptyDayReportTheReportError)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    openWindow();
    for (const char* command : {"Print", "Export"}) {
        SCOPED_TRACE(command);
        app.unhandled.clear();
        app.updateMenus();
        ASSERT_TRUE(item(command)->isEnabled());
        item(command)->choose();
        ASSERT_EQ(app.unhandled.size(), 1);
        EXPECT_TRUE(app.unhandled.front().startsWith(QStringLiteral("No time slices match")));
    }
}

// "toolbar_Hourmark" decides whether the toolbar shows (missing: hidden), the View command
// turns it over and stores it, and the closing window stores what it showed last.
TEST_F(MainWindowTest, TheToolbarFollowsItsPreference)
{
    const QString key = QStringLiteral("toolbar_Hourmark");
    for (const QVariant& stored : {QVariant(), QVariant(false), QVariant(true)}) {
        SCOPED_TRACE(stored.toString().toStdString());
        prefs()->setOVValue(key, stored);
        openWindow();
        ASSERT_NE(window->toolbar(), nullptr);
        EXPECT_EQ(window->toolbar()->isVisibleTo(window.data()), stored.toBool());
        delete window.data();
    }

    prefs()->setOVValue(key, true);
    openWindow();
    app.updateMenus();
    EXPECT_EQ(item("toggletoolbar")->caption(), QStringLiteral("Hide Toolbar"));
    EXPECT_TRUE(choose("toggletoolbar"));
    EXPECT_FALSE(window->toolbar()->isVisibleTo(window.data()));
    EXPECT_EQ(prefs()->OVValue(key).toString(), QStringLiteral("false"));
    app.updateMenus();
    EXPECT_EQ(item("toggletoolbar")->caption(), QStringLiteral("Show Toolbar"));
    EXPECT_TRUE(choose("toggletoolbar"));
    EXPECT_TRUE(window->toolbar()->isVisibleTo(window.data()));
    EXPECT_EQ(prefs()->OVValue(key).toString(), QStringLiteral("true"));

    // The content area is shorter under the toolbar; the editor still sits on its bottom.
    settle();
    EXPECT_EQ(control("ActiveSliceEditor1").y() + 22, window->content()->height());

    // Closing stores what showed at that moment.
    window->toolbar()->hide();
    window->close();
    guitest::settle();
    EXPECT_EQ(prefs()->OVValue(key).toString(), QStringLiteral("false"));
}

// Save and Edit Current Slice reach the editor's Done button.
TEST_F(MainWindowTest, SaveAndEditCurrentSlicePushTheEditorsDone)
{
    const int old = stoppedTaggedSlice();
    const QString oldStop = row(old).stop;
    openWindow();
    session->EditSlice(storedSlice(old));
    advanceSeconds(10);
    EXPECT_TRUE(choose("FileSave"));
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_EQ(row(old).stop, oldStop) << "an old slice keeps its own stop time";

    session->setTagStatus(tag(QStringLiteral("Email")), true);
    ASSERT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_TRUE(choose("EditSlice"));
    EXPECT_FALSE(session->ActiveSliceIsEditable()) << "Done ends the editable window at once";
    ASSERT_NE(session->ActiveSlice(), nullptr) << "a tagged slice runs on";
    app.updateMenus();
    EXPECT_TRUE(item("EditSlice")->isEnabled());
    EXPECT_FALSE(item("EditSlice")->isChecked());
}

// With 50 letters of a note selected, the Edit menu is the note's: Copy, Clear, Paste, Undo and
// Redo act on its text and are enabled by it, under captions that promise nothing of the board,
// and the board's history is not reached: the tag stays on, and the slice and its note stay in
// the file after the editable window has closed.
TEST_F(MainWindowTest, TheEditMenuActsOnTheNoteBeingTyped)
{
    boardTag(QStringLiteral("Email"), 10, 10);
    openWindow();
    switchTag(QStringLiteral("Email"), true);
    const int slice = session->ActiveSlice()->id();
    OVTextField& note = window->noteEditor()->notesInterface();
    note.setFocus();
    settle();
    const QString typed = QStringLiteral("Replied to the auditors, see thread about the March invoices");
    QTest::keyClicks(&note, typed);
    QTextCursor cursor = note.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(50, QTextCursor::KeepAnchor);
    note.setTextCursor(cursor);
    QGuiApplication::clipboard()->clear();

    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Redo"));
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditClear", "EditSelectAll"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    EXPECT_FALSE(item("EditRedo")->isEnabled());
    EXPECT_FALSE(item("EditPaste")->isEnabled()) << "nothing to paste";

    EXPECT_TRUE(choose("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), typed.left(50));
    EXPECT_TRUE(choose("EditClear"));
    EXPECT_EQ(note.text(), typed.mid(50));
    app.updateMenus();
    EXPECT_TRUE(item("EditPaste")->isEnabled());
    EXPECT_FALSE(item("EditCut")->isEnabled()) << "nothing selected";
    EXPECT_TRUE(choose("EditPaste"));
    EXPECT_EQ(note.text(), typed);
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(note.text(), typed.mid(50));
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(note.text(), typed);
    app.updateMenus();
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Redo"));
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(choose("EditRedo"));
    EXPECT_EQ(note.text(), typed.mid(50));

    EXPECT_EQ(session->ActiveTags().size(), 1) << "the board's history was not reached";
    window->tagCanvas()->setFocus();
    settle();
    EXPECT_EQ(storedNotes(), QStringList{QString::number(slice) + QLatin1Char('|') + typed.mid(50)});
    // Without a field in focus the board's history has the items again.
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo ") + HMTagStatusActionNEW::kDescription());

    advanceSeconds(33);
    EXPECT_EQ(row(slice).tags, QStringList{QStringLiteral("Email")});
    EXPECT_EQ(storedNotes(), QStringList{QString::number(slice) + QLatin1Char('|') + typed.mid(50)});
}

// The board's label editor is a text field too: its label selected, Cut, Copy and Clear are its
// own, and its Undo is the Edit Label it stands for, which cancels the edit.
TEST_F(MainWindowTest, TheEditMenuActsOnTheLabelBeingEdited)
{
    openWindow();
    window->tagCanvas()->setFocus();
    settle();
    ASSERT_TRUE(choose("TagNew"));
    ASSERT_TRUE(window->tagCanvas()->EditingLabel());
    auto* label = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->hasSelectedText());
    const QString untitled = label->text();
    QGuiApplication::clipboard()->clear();
    app.updateMenus();
    for (const char* name : {"EditCut", "EditCopy", "EditClear"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Edit Label"));
    EXPECT_TRUE(choose("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), untitled);
    EXPECT_TRUE(choose("EditClear"));
    EXPECT_EQ(label->text(), QString());
    app.updateMenus();
    EXPECT_TRUE(item("EditPaste")->isEnabled());
    EXPECT_FALSE(item("EditCut")->isEnabled());
    // What was typed is undone in the field first; with nothing left, Undo is the Edit Label.
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(label->text(), untitled);
    ASSERT_TRUE(window->tagCanvas()->EditingLabel());
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Edit Label"));
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_FALSE(window->tagCanvas()->EditingLabel()) << "Undo Edit Label cancels the edit";
}

// Undo in the label editor takes back the last change to the label, as in a plain line edit,
// by the menu and by its key, and the editor stays open: the board's keys do not come back.
TEST_F(MainWindowTest, UndoInTheLabelEditorTakesBackTheLastChangeOnly)
{
    openWindow();
    window->tagCanvas()->setFocus();
    settle();
    ASSERT_TRUE(choose("TagNew"));
    auto* label = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(label, nullptr);
    QTest::keyClicks(label, QStringLiteral("Gammax"));
    label->setSelection(5, 1);
    EXPECT_TRUE(choose("EditCut"));
    EXPECT_EQ(label->text(), QStringLiteral("Gamma"));
    EXPECT_TRUE(choose("EditPaste"));
    EXPECT_EQ(label->text(), QStringLiteral("Gammax"));

    QLineEdit plain;
    plain.setText(QStringLiteral("Untitled"));
    plain.selectAll();
    QTest::keyClicks(&plain, QStringLiteral("Gammax"));
    plain.setSelection(5, 1);
    plain.cut();
    plain.paste();
    plain.undo();

    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(label->text(), plain.text());
    ASSERT_TRUE(window->tagCanvas()->EditingLabel()) << "the editor stays open";
    EXPECT_EQ(QApplication::focusWidget(), label);
    plain.undo();
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(label->text(), plain.text());
    ASSERT_TRUE(window->tagCanvas()->EditingLabel());
    app.updateMenus();
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(choose("EditRedo"));
    plain.redo();
    EXPECT_EQ(label->text(), plain.text());
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_FALSE(window->tagCanvas()->EditingLabel());
    EXPECT_EQ(session->ActiveSlice(), nullptr) << "Return kept the label and switched nothing on";
}

// The slice editor's time field is a text field too, one that is changed part by part: Select
// All and Copy act on its text, Paste proposes the time pasted, Undo and Redo take back and
// bring back the user's changes; Cut and Clear take nothing, as a time cannot be blank.
TEST_F(MainWindowTest, TheEditMenuActsOnTheTimeBeingEdited)
{
    boardTag(QStringLiteral("Email"), 10, 10);
    openWindow();
    switchTag(QStringLiteral("Email"), true);
    auto& start = dynamic_cast<OVTimeField&>(control("startTime"));
    QLineEdit& time = *start.timefield;
    time.setFocus();
    settle();
    const QString shown = time.text();
    ASSERT_FALSE(shown.isEmpty());

    QTest::keyClick(&time, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(time.selectedText(), shown) << "Ctrl+A selects the whole time";
    time.setSelection(0, 1);
    EXPECT_TRUE(choose("EditSelectAll"));
    EXPECT_EQ(time.selectedText(), shown);
    QGuiApplication::clipboard()->clear();
    app.updateMenus();
    EXPECT_TRUE(item("EditCopy")->isEnabled());
    for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditPaste", "EditClear"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(choose("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    // The Edit menu opened with the mouse takes the keyboard for a moment and gives it back
    // before its command runs: the whole time stays selected.
    QGuiApplication::clipboard()->clear();
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&time, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(&time, &in);
    EXPECT_EQ(time.selectedText(), shown);
    EXPECT_TRUE(choose("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);

    QTest::mouseClick(start.downArrow(), Qt::LeftButton);
    const QString earlier = time.text();
    ASSERT_NE(earlier, shown);
    app.updateMenus();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
    EXPECT_TRUE(item("EditPaste")->isEnabled()) << "the copied time";
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(time.text(), shown);
    app.updateMenus();
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(choose("EditRedo"));
    EXPECT_EQ(time.text(), earlier);
    EXPECT_TRUE(choose("EditPaste"));
    EXPECT_EQ(time.text(), shown);
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(time.text(), earlier);

    QGuiApplication::clipboard()->setText(QStringLiteral("not a time"));
    app.updateMenus();
    EXPECT_FALSE(item("EditPaste")->isEnabled());
    EXPECT_EQ(session->ActiveTags().size(), 1) << "the board's history was not reached";
}

// A new slice's note starts a history of its own: Undo there never brings back what was typed
// in another slice's note, even when both notes read the same (empty), and nothing of it is
// stored for the new slice.
TEST_F(MainWindowTest, UndoInANewSlicesNoteNeverBringsBackAnotherSlicesNote)
{
    boardTag(QStringLiteral("Email"), 10, 10);
    boardTag(QStringLiteral("Meetings"), 10, 40);
    openWindow();
    switchTag(QStringLiteral("Email"), true);
    const int first = session->ActiveSlice()->id();
    OVTextField& note = window->noteEditor()->notesInterface();
    note.setFocus();
    settle();
    QTest::keyClicks(&note, QStringLiteral("secret"));
    clock->advance(750);
    ASSERT_EQ(storedNotes(), QStringList{QString::number(first) + QStringLiteral("|secret")});
    QTest::keyClick(&note, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&note, Qt::Key_Backspace);
    window->tagCanvas()->setFocus();
    settle();
    ASSERT_EQ(storedNotes(), QStringList{QString::number(first) + QStringLiteral("|")});

    advanceSeconds(31);
    switchTag(QStringLiteral("Meetings"), true);
    const int second = session->ActiveSlice()->id();
    ASSERT_NE(second, first);
    ASSERT_TRUE(note.isVisible());
    note.setFocus();
    settle();
    app.updateMenus();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    QTest::keyClick(&note, Qt::Key_Z, Qt::ControlModifier);
    choose("EditUndo");
    EXPECT_EQ(note.text(), QString());
    window->tagCanvas()->setFocus();
    settle();
    const QStringList stored = storedNotes();
    EXPECT_TRUE(stored == QStringList{QString::number(first) + QStringLiteral("|")} ||
                stored == (QStringList{QString::number(first) + QStringLiteral("|"),
                                       QString::number(second) + QStringLiteral("|")}))
        << stored.join(QLatin1Char(' ')).toStdString();
}

// A new tag from the toolbar or the Tag menu comes to a place of the board where it covers no
// pill, on the board a new user finds (the tag of interruptions at the top left), and no later
// new tag covers an earlier one.
TEST_F(MainWindowTest, ANewTagCoversNoPill)
{
    int place = 0;
    for (const char* label : {"Interruption", "Email", "Meetings", "Planning"})
        boardTag(QString::fromLatin1(label), 20, 20 + 40 * place++);
    // The toolbar reaches the board through the program's one main window.
    window = &MainWindow::instance(programHistory);
    guitest::activate(*window);
    settle();
    HMTagCanvas& board = *window->tagCanvas();
    const auto pill = [&board](const std::shared_ptr<HMTag>& shown) {
        const auto item = board.TagViewItem(shown);
        return QRect(QPoint(item->x(), item->y()), item->Pic()->size());
    };
    auto* toolbar = qobject_cast<CustomMainToolbar*>(window->toolbar());
    ASSERT_NE(toolbar, nullptr);
    const std::function<void()> roads[] = {
        [toolbar] { toolbar->item(QStringLiteral("new_tag"))->trigger(); },
        [this] { EXPECT_TRUE(choose("TagNew")); },
    };
    for (const auto& road : roads) {
        road();
        ASSERT_TRUE(board.EditingLabel());
        const auto added = board.tags().constLast();
        const QRect at = pill(added);
        EXPECT_TRUE(board.rect().contains(at));
        for (const auto& other : board.tags()) {
            if (other != added) {
                EXPECT_FALSE(pill(other).intersects(at)) << other->label().toStdString();
            }
        }
        board.StopEditing();
    }
}

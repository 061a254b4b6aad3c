#include "MainWindowFixture.h"
#include "reports/ReportError.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QToolBar>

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

#include "MainWindowFixture.h"
#include "reports/ReportError.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tracking/HMTimeSliceRecord.h"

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
    EXPECT_EQ(events->names,
              (QStringList{QStringLiteral("EditorTimerRestarted"), QStringLiteral("ActiveSliceIsEditable"),
                           QStringLiteral("ActiveSliceTagsChanged")}));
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

/*
 * Drives the tag label editor that covers a pill on the tag board, and checks how each way of
 * ending an edit changes the tag's label, the undo history and the board's edit counter. The ways
 * covered are Return, Enter, Tab, Escape, the field's menu commands, Save and Done. The fixture
 * builds a menu bar with the tag and edit commands, places one tag on the board and shows the
 * board. edit() then hides that pill and embeds an editor over its rectangle, so tests can watch
 * the pill come back visible and selected when the edit ends. The editor closes on a later turn,
 * so tests call nextTurn() after each edit and a QPointer can see the editor go.
 */
#include "TagboardTestSupport.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "support/TestApplication.h"
#include "tagboard/HMTagEditor.h"
#include "tagboard/HMTagEditorTextField.h"
#include "tagboard/HMTagPicture.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QTest>
#include <cmath>

using tagboardtest::setSetting;
using tagboardtest::TagboardTest;

namespace {

// Fixture whose menu bar lists the tag and edit commands, each built from its name alone, so
// item() can look one up and tests can read its checked, enabled, caption and shortcut state.
class EditorTest : public TagboardTest {
protected:
    void SetUp() override
    {
        TagboardTest::SetUp();
        application = std::make_unique<testsupport::TestApplication>();
        auto bar = std::make_shared<platform::MenuBar>();
        for (const char* name :
             {"TagEdit", "TagRemove", "TagToggle", "TagNew", "TagsOff", "EditUndo", "EditRedo"})
            bar->append(
                std::make_shared<platform::MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name)));
        // Giving TagRemove a shortcut lets the tests see the shortcut cleared while the editor is
        // open and restored once the edit ends.
        bar->find(QStringLiteral("TagRemove"))->setShortcut(QStringLiteral("bksp"));
        application->setMenuBar(bar);
        alpha = tag(QStringLiteral("Alpha"));
        board->add(alpha, 20, 30, false);
        // The tag starts unselected, so a selected pill after an edit shows that ending the edit
        // selected it.
        board->TagViewItem(alpha)->setSelected(false);
        board->show();
    }
    void TearDown() override
    {
        // The board goes first, while the application and its menu bar still exist.
        board.reset();
        application.reset();
        TagboardTest::TearDown();
    }

    // Opens the editor over the pill, as the canvas does.
    HMTagEditor* edit()
    {
        const auto item = board->TagViewItem(alpha);
        // The pill's rectangle on the board comes from the item's position and its picture's size,
        // and the editor is embedded over exactly this area.
        const QRect pill(item->x(), item->y(), item->Pic()->width(), item->Pic()->height());
        // The pill is hidden while the editor covers it, and ending the edit is expected to show
        // it again.
        board->setTagVisible(alpha, false);
        auto* editor = new HMTagEditor(alpha, *board, session, board.get());
        editor->embedIn(*board, pill);
        // The whole label is selected, so typed keys replace it: typing Renamed over Alpha leaves
        // just Renamed.
        editor->SelectText();
        return editor;
    }
    std::shared_ptr<platform::MenuItem> item(const char* name) const
    {
        return application->menuBar()->find(QString::fromLatin1(name));
    }
    // Lets the editor's close timer fire and the event loop delete it.
    void nextTurn()
    {
        // One tick lets the close timer fire, which only queues the editor for deletion; sending
        // the DeferredDelete events then deletes it at once.
        clock->advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<platform::Application> application;
    std::shared_ptr<HMTag> alpha;
};

} // namespace

TEST_F(EditorTest, ReturnKeepsTheLabelAsOneUndoableActionAndClosesOnTheNextTurn)
{
    // A QPointer goes null when the editor is deleted, so the test can tell when it closes.
    QPointer<HMTagEditor> editor = edit();
    // While editing, TagEdit shows as checked and TagRemove loses its shortcut.
    EXPECT_TRUE(item("TagEdit")->isChecked());
    EXPECT_EQ(item("TagRemove")->shortcut(), QString());
    EXPECT_EQ(editor->Text(), QStringLiteral("Alpha"));
    QTest::keyClicks(editor->field(), QStringLiteral("Renamed"));
    QTest::keyClick(editor->field(), Qt::Key_Return);

    EXPECT_EQ(labels(), QStringList{"Renamed"});
    // The rename is a single undo entry, and editsDone counts one ended edit.
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));
    EXPECT_EQ(board->editsDone, 1);
    EXPECT_TRUE(board->TagViewItem(alpha)->Visible());
    EXPECT_TRUE(board->TagViewItem(alpha)->selected());
    EXPECT_FALSE(item("TagEdit")->isChecked());
    EXPECT_EQ(item("TagRemove")->shortcut(), QStringLiteral("bksp"));
    // The editor still exists right after Return; it is deleted only on the next turn.
    ASSERT_TRUE(editor);
    nextTurn();
    EXPECT_FALSE(editor);

    board->history.undoLastAction();
    EXPECT_EQ(labels(), QStringList{"Alpha"});
}

TEST_F(EditorTest, KeepingAnUnchangedLabelStillRecordsIt)
{
    // Enter and Tab both keep the label, each in an edit of its own.
    for (const Qt::Key key : {Qt::Key_Enter, Qt::Key_Tab}) {
        HMTagEditor* editor = edit();
        QTest::keyClick(editor->field(), key);
        nextTurn();
    }
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    // Two unchanged keeps recorded two entries, so after undoing one the other is still next.
    board->history.undoLastAction();
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));
}

TEST_F(EditorTest, EscapeAndUndoEditLabelCancel)
{
    HMTagEditor* editor = edit();
    QTest::keyClicks(editor->field(), QStringLiteral("Other"));
    // Escape drops the typed text and records nothing, yet still shows and selects the pill.
    QTest::keyClick(editor->field(), Qt::Key_Escape);
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    EXPECT_FALSE(board->history.canUndo());
    EXPECT_TRUE(board->TagViewItem(alpha)->Visible());
    EXPECT_TRUE(board->TagViewItem(alpha)->selected());
    nextTurn();

    editor = edit();
    QTest::keyClicks(editor->field(), QStringLiteral("Other"));
    // The field takes EditUndo itself while editing and cancels the edit; editsDone counts
    // cancelled edits as well, reaching 2 here.
    EXPECT_TRUE(editor->field()->handleMenuCommand(QStringLiteral("EditUndo")));
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    EXPECT_EQ(board->editsDone, 2);
    nextTurn();

    editor = edit();
    QTest::keyClicks(editor->field(), QStringLiteral("Kept"));
    // TagEdit sent to the field ends the edit by keeping the typed label.
    EXPECT_TRUE(editor->field()->handleMenuCommand(QStringLiteral("TagEdit")));
    EXPECT_EQ(labels(), QStringList{"Kept"});
    // A second ending of the same edit does nothing.
    editor->Save();
    // editsDone stays at 3, one for each edit opened in this test.
    EXPECT_EQ(board->editsDone, 3);
    nextTurn();
}

TEST_F(EditorTest, ALabelOfAnotherTagPutsThatTagInPlaceWithoutAMessageAsOneUndoableChange)
{
    const auto beta = tag(QStringLiteral("Beta"));
    HMTagEditor* editor = edit();
    // Beta is already the label of another tag.
    QTest::keyClicks(editor->field(), QStringLiteral("Beta"));
    // Taking an existing label raises nothing and shows no message; the editor switches to that
    // tag instead.
    EXPECT_NO_THROW(QTest::keyClick(editor->field(), Qt::Key_Return));
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));
    EXPECT_EQ(editor->tag()->id(), beta->id());
    // Alpha's pill leaves the board, and Beta's pill takes its place at (20, 30), selected.
    EXPECT_FALSE(board->TagViewItem(alpha));
    const auto betaItem = board->TagViewItem(beta);
    ASSERT_TRUE(betaItem);
    EXPECT_EQ(QPoint(betaItem->x(), betaItem->y()), QPoint(20, 30));
    EXPECT_TRUE(betaItem->selected());
    EXPECT_EQ(labels(), QStringList{"Beta"}); // the unused edited tag is gone
    nextTurn();

    // The edited tag comes back under its own id and label, where it stood.
    board->history.undoLastAction();
    EXPECT_EQ(labels(), (QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(board->TagViewItem(beta));
    EXPECT_EQ(placement(alpha), QStringLiteral("20,30"));
    // Redo repeats the whole swap: Alpha is gone again and Beta stands where Alpha stood.
    board->history.redoLastAction();
    EXPECT_EQ(labels(), QStringList{"Beta"});
    EXPECT_EQ(placement(beta), QStringLiteral("20,30"));
}

TEST_F(EditorTest, MenusWhileTheFieldHasTheFocus)
{
    HMTagEditor* editor = edit();
    // Menus are refreshed so that their captions and enabled states reflect the open editor.
    application->updateMenus();
    // The menu checks run only when the field holds the focus, since the expected states depend on
    // it.
    if (QApplication::focusWidget() == editor->field()) {
        // With the field focused, Undo names the label edit, and TagEdit is the only tag command
        // left enabled.
        EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Edit Label"));
        EXPECT_TRUE(item("EditUndo")->isEnabled());
        EXPECT_FALSE(item("EditRedo")->isEnabled());
        EXPECT_TRUE(item("TagEdit")->isEnabled());
        for (const char* name : {"TagRemove", "TagToggle", "TagNew", "TagsOff"})
            EXPECT_FALSE(item(name)->isEnabled()) << name;
    }
    // Backspace edits the text.
    editor->field()->setCursorPosition(5);
    editor->field()->deselect();
    QTest::keyClick(editor->field(), Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), QStringLiteral("Alph"));
    // Done ends the edit, and the editor is then cleaned up on the next turn.
    editor->Done();
    nextTurn();
}

TEST_F(EditorTest, SizeFollowsTheTextSizeAndTheText)
{
    // Each pair is a TagTextSize setting and the editor height expected for it; the editor is
    // built after the setting is made, so it reads the new size.
    const QList<std::pair<int, int>> heights{{13, 15}, {20, 24}};
    for (const auto& [size, height] : heights) {
        setSetting("TagTextSize", size);
        HMTagEditor editor(alpha, *board, session, board.get());
        EXPECT_EQ(editor.height(), height) << size;
        editor.setText(QStringLiteral("A longer label"));
        const QImage device(10, 10, QImage::Format_RGB32);
        const QFontMetricsF metrics(editor.field()->font(), &device);
        // The editor's width is the label's advance in the field's font plus 12, truncated, with
        // the metrics taken for an image paint device.
        EXPECT_EQ(editor.width(), int(std::trunc(metrics.horizontalAdvance(editor.Text()) + 12)));
        // The field sits inside the editor and is 9 pixels narrower.
        EXPECT_EQ(editor.field()->width(), editor.width() - 9);
        editor.setText(QString());
        // An empty label leaves only the 12 pixels of padding.
        EXPECT_EQ(editor.width(), 12);
        editor.Done();
    }
    nextTurn();
}

TEST_F(EditorTest, TheEditorNeverOutlivesItsCanvas)
{
    QPointer<HMTagEditor> editor = edit();
    editor->Done();
    // Destroying the board deletes the editor at once, without waiting for the deferred delete.
    board.reset();
    EXPECT_FALSE(editor);
    nextTurn();
}

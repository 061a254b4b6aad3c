/*
 * Drives the tag board canvas through a fixture that stores tags with a place and a layer, opens
 * the main window, and sends presses, drags, releases, keys, drops and menu commands to the board.
 * Each test compares three things: what the board shows (labels, pill rectangles, selection,
 * switched-on tags), what the data file holds (read back through the column() and rows() SQL
 * helpers), and what the undo history offers. Table-driven tests call TearDown() and SetUp()
 * inside their loops, so every case starts with a fresh file and history. The later tests make
 * writes fail on purpose, using SQLite triggers that raise an abort, a lock held by another
 * program, or a file size cap. They then check that the board, the file, the history and the
 * transaction depth still agree.
 */
#include "TagCanvasFixture.h"
#include "controls/HMImages.h"
#include "mainwindow/TagsFloater.h"
#include "platform/GuiTestSupport.h"
#include "platform/SQLiteDatabase.h"
#include "platform/Window.h"
#include "records/OVDatabase.h"
#include "sheets/ButtonRowSheet.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "sheets/OVSheet.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/FileSizeLimit.h"
#include "support/HeldDataFile.h"
#include "tagboard/HMTagEditor.h"
#include "tagboard/HMTagEditorTextField.h"
#include "tagboard/HMTagListbox.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMSession.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewItemsTable.h"
#include "tracking/TrackingFixture.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTimer>

namespace canvastest {
namespace {

TEST_F(TagCanvasTest, AClickSwitchesTheTagThroughTheHistoryAndASecondClickSwitchesItOff)
{
    // Alpha's pill starts at (40, 30) in layer 0, so the drag near the end of this test starts
    // from a known place.
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
    openWindow();
    ASSERT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Alpha")});

    // The first click switches Alpha on. Its id becomes the only entry in timeTags(), and the
    // switch is recorded as one undoable "Change Tag State".
    click(inside(alpha));
    EXPECT_EQ(timeTags(), QStringList{QString::number(alpha->id())});
    EXPECT_TRUE(item(alpha)->activated());
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Change Tag State"));

    // A second click on the same pill switches it off again and records a second history entry.
    click(inside(alpha));
    EXPECT_EQ(timeTags(), QStringList());

    // Captions follow undo, redo and a new record.
    history().undoLastAction();
    EXPECT_EQ(timeTags(), QStringList{QString::number(alpha->id())});
    // The bar captions are checked only after updateMenus() refreshes them from the history.
    updateMenus();
    EXPECT_EQ(barItem("EditUndo")->caption(), QStringLiteral("Undo Change Tag State"));
    EXPECT_EQ(barItem("EditRedo")->caption(), QStringLiteral("Redo Change Tag State"));
    EXPECT_TRUE(barItem("EditRedo")->isEnabled());
    history().redoLastAction();
    EXPECT_EQ(timeTags(), QStringList());
    // This undo leaves a redo on offer. The drag that follows records a new action, which drops
    // that redo, so Redo then reads "Can't Redo" and is disabled.
    history().undoLastAction();
    press(inside(alpha));
    // A 12-pixel sideways move is expected to count as a drag rather than a click, so it is
    // recorded as "Drag Tag" and does not switch the tag.
    drag(inside(alpha) + QPoint(12, 0));
    release(inside(alpha) + QPoint(12, 0));
    updateMenus();
    EXPECT_EQ(barItem("EditUndo")->caption(), QStringLiteral("Undo Drag Tag"));
    EXPECT_EQ(barItem("EditRedo")->caption(), QStringLiteral("Can't Redo"));
    EXPECT_FALSE(barItem("EditRedo")->isEnabled());
}

TEST_F(TagCanvasTest, PressesFollowTheTable)
{
    // One row per press kind. The press lands on Beta or on an empty spot, with or without Shift,
    // starting from a given selection.
    struct Case {
        const char* name;
        bool onTag; // on Beta, else on an empty spot
        bool shift;
        QStringList selectedBefore;
        QStringList selectedAfter;
        QStringList switchedOn; // labels of tags on after the release
        QString undo;           // the history's caption afterwards
    };
    // The caption the history shows when nothing has been recorded.
    const QString none = QStringLiteral("Can't Undo");
    // For example, "tag with shift" starts with Alpha and Beta selected. Shift-clicking Beta drops
    // Beta from the selection, switches nothing on, and still records "Drag Tag". With two tags
    // selected, the Shift press on an empty spot records the plural "Drag Tags".
    const QList<Case> cases = {
        {"tag not selected",
         true,
         false,
         {QStringLiteral("Alpha")},
         {QStringLiteral("Beta")},
         {QStringLiteral("Beta")},
         QStringLiteral("Undo Change Tag State")},
        {"tag selected",
         true,
         false,
         {QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {QStringLiteral("Beta")},
         QStringLiteral("Undo Change Tag State")},
        {"tag with shift",
         true,
         true,
         {QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {QStringLiteral("Alpha")},
         {},
         QStringLiteral("Undo Drag Tag")},
        {"empty spot", false, false, {QStringLiteral("Alpha")}, {}, {}, none},
        {"empty spot with shift",
         false,
         true,
         {QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {},
         QStringLiteral("Undo Drag Tags")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture. Otherwise the previous case's switches and history
        // entries would change the captions and tag states checked here.
        TearDown();
        SetUp();
        // The last argument is the stored layer, so Beta sits above Alpha.
        const auto alpha = storedTag(QStringLiteral("Alpha"), 20, 20, 0);
        const auto beta = storedTag(QStringLiteral("Beta"), 20, 80, 1);
        openWindow();
        QList<std::shared_ptr<HMTag>> before;
        for (const auto& tag : {alpha, beta}) {
            if (c.selectedBefore.contains(tag->label()))
                before << tag;
        }
        // Selects exactly the tags the case lists. An empty list selects nothing.
        canvas().setSelectTags(before, true);
        // hold() sets the modifiers for every following event until the next hold().
        hold(c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // (300, 200) is well away from both pills, which are drawn from x = 20.
        const QPoint at = c.onTag ? inside(beta) : QPoint(300, 200);
        click(at);
        EXPECT_EQ(selectedLabels(), c.selectedAfter);
        QStringList on;
        // Labels are gathered in Alpha-then-Beta order, so the comparison with the table's lists
        // depends on order as well as content.
        for (const auto& tag : {alpha, beta}) {
            if (canvas().TagStatus(tag))
                on << tag->label();
        }
        EXPECT_EQ(on, c.switchedOn);
        EXPECT_EQ(history().NextUndoDescription(), c.undo);
    }
}

TEST_F(TagCanvasTest, PillEdgesAreOutsideAndTheTopPillIsHitAndRaised)
{
    // Low and High overlap, and High is on the higher layer. Edge stands alone at (200, 100).
    const auto low = storedTag(QStringLiteral("Low"), 50, 50, 0);
    const auto high = storedTag(QStringLiteral("High"), 60, 55, 1);
    const auto edge = storedTag(QStringLiteral("Edge"), 200, 100, 2);
    openWindow();

    // A point on Edge's left edge line, at x = 200, misses the pill. The point one pixel inside
    // both the left and top edges hits it.
    click(QPoint(200, 110)); // on the left edge line
    EXPECT_TRUE(selectedLabels().isEmpty());
    click(QPoint(201, 101));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Edge")});

    // Where two pills overlap, the one on the higher layer takes the click.
    click(QPoint(65, 60)); // where both overlap
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("High")});
    // Clicking where only Low lies raises it to the top, so it moves to the end of
    // labelsOnBoard(), whose order follows the stacking.
    click(QPoint(55, 56)); // only the low pill
    EXPECT_EQ(labelsOnBoard().last(), QStringLiteral("Low"));
    const int lowLayer = item(low)->z();
    // A click on a pill that is already on top leaves its layer value unchanged.
    click(QPoint(55, 56)); // on top already: its layer, and its row, stay
    EXPECT_EQ(item(low)->z(), lowLayer);
    const QStringList stacked = labelsOnBoard();
    // Deleting the window makes the board save its layers. processEvents() lets the events queued
    // by the deletion run before the file is read.
    delete window.data();
    QApplication::processEvents();
    // The next launch stacks the pills by their stored layers: as the user left them, with no
    // two raised to the same layer.
    EXPECT_EQ(column(QStringLiteral("select t.label from view_items v join tags t on t.id = v.tag_id "
                                    "order by v.z, v.rowid")),
              stacked);
    EXPECT_EQ(column(QStringLiteral("select count(distinct z) from view_items")),
              QStringList{QString::number(stacked.size())});
}

TEST_F(TagCanvasTest, ADragMovesWithoutSwitchingAndThePlaceIsStoredAtTheRelease)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
    openWindow();
    const QPoint start = inside(alpha);
    // While the button is held, the pill follows the pointer but nothing is written. The second
    // report at the same point adds no movement.
    press(start);
    drag(start + QPoint(20, 0));
    drag(start + QPoint(20, 0)); // a repeated report moves nothing
    EXPECT_EQ(storedPlace(alpha), (QStringList{QStringLiteral("40"), QStringLiteral("30")}))
        << "nothing is written while the drag goes on";
    // The total offset is (30, 4), so the pill ends at (40 + 30, 30 + 4) = (70, 34). That place is
    // written at the release.
    drag(start + QPoint(30, 4));
    release(start + QPoint(30, 4));

    // A drag only moves the pill and never switches the tag on.
    EXPECT_EQ(timeTags(), QStringList());
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(70, 34));
    EXPECT_EQ(storedPlace(alpha), (QStringList{QStringLiteral("70"), QStringLiteral("34")}));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Drag Tag"));

    // Undoing the drag puts the pill back at its stored starting place.
    history().undoLastAction();
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(40, 30));
}

TEST_F(TagCanvasTest, HoldingWithoutMovingStillSwitches)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
    openWindow();
    // Moves reported at the press point itself count as no movement, so the release is still a
    // click and switches Alpha on.
    press(inside(alpha));
    drag(inside(alpha));
    drag(inside(alpha));
    release(inside(alpha));
    EXPECT_EQ(timeTags(), QStringList{QString::number(alpha->id())});
}

TEST_F(TagCanvasTest, APressThatMovesLessThanTheDragDistanceIsAClick)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
    openWindow();
    const QStringList on{QString::number(alpha->id())};
    // The platform's drag threshold. It must exceed 2 because the move list below includes offsets
    // of up to 2 pixels on one axis that must stay clicks.
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    ASSERT_GT(distance, 2);
    const QPoint start = inside(alpha);
    // Every offset stays under the threshold on each axis, including distance - 1 along x and the
    // same amount upward along y.
    const QPoint moves[] = {{0, 0}, {1, 0}, {0, -2}, {1, 1}, {-2, 1}, {distance - 1, 0}, {0, 1 - distance}};
    bool switchedOn = false;
    for (const QPoint& move : moves) {
        SCOPED_TRACE(testing::Message() << "moved " << move.x() << ", " << move.y());
        press(start);
        drag(start + move);
        drag(start + move); // reported again where it did not move
        release(start + move);
        // Each press is a click that toggles the tag, so the expected state alternates. The list
        // has seven entries, an odd count, so the tag ends on.
        switchedOn = !switchedOn;
        EXPECT_EQ(timeTags(), switchedOn ? on : QStringList());
        EXPECT_EQ(pill(alpha).topLeft(), QPoint(40, 30));
        // Every one of these clicks records a tag switch, and none of them moves the pill from
        // (40, 30).
        EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Change Tag State"));
    }
    ASSERT_TRUE(switchedOn);

    // Past the drag distance the press is a drag, and the pill follows the pointer the whole way.
    press(start);
    // An offset of exactly the threshold counts as a drag. The pill takes the whole pointer
    // offset, not the part past the threshold, and ends at (40 + distance, 31).
    drag(start + QPoint(distance, 0));
    drag(start + QPoint(distance, 1));
    release(start + QPoint(distance, 1));
    // The tag stays on because a drag never switches it.
    EXPECT_EQ(timeTags(), on);
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(40 + distance, 31));
    EXPECT_EQ(storedPlace(alpha), (QStringList{QString::number(40 + distance), QStringLiteral("31")}));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Drag Tag"));
}

// The board is off while its window is inactive, and without a window manager a click on an
// inactive window does not make it active: the click itself must, before it lands.
TEST_F(TagCanvasTest, TheFirstClickOnTheBoardOfAnInactiveWindowSwitchesThePill)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
    openWindow();
    // Another window of the program is in front and keeps the focus.
    platform::Window other;
    other.resize(200, 100);
    other.move(window->geometry().bottomRight() + QPoint(40, 40));
    other.show();
    guitest::activate(other);
    guitest::settle();
    // Both preconditions: the main window is inactive and its board is disabled.
    ASSERT_FALSE(window->isActiveWindow());
    ASSERT_FALSE(canvas().isEnabled());

    // Through the window system, as a real click comes.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      canvas().mapTo(window, inside(alpha)));
    // That single click both switches Alpha and enables the board.
    EXPECT_EQ(timeTags(), QStringList{QString::number(alpha->id())});
    EXPECT_TRUE(canvas().isEnabled());
    // settle() lets the window system complete the activation the click asked for.
    guitest::settle();
    EXPECT_TRUE(window->isActiveWindow());
}

TEST_F(TagCanvasTest, ARubberBandSelectsWhatItTouchesAndSavesWhatItLeaves)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 100, 50, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 300, 150, 1);
    openWindow();
    // Alpha's pill rectangle, used for the corner arithmetic of the second band.
    const QRect a = pill(alpha);

    // A press on an empty spot starts a rubber band rather than a drag.
    press(QPoint(20, 20));
    // (100, 50) is Alpha's stored top-left corner. A band ending on that pixel already counts as
    // touching the pill.
    drag(QPoint(99, 49)); // one pixel short of the corner
    EXPECT_TRUE(selectedLabels().isEmpty());
    drag(QPoint(100, 50)); // touching the corner
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Alpha")});
    drag(QPoint(300, 150)); // touching Beta's corner too
    EXPECT_EQ(selectedLabels(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // A rubber band only changes the selection and records nothing in the history.
    release(QPoint(300, 150));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Can't Undo"));

    // A band from below and to the right of Alpha, back over its bottom-right corner.
    press(QPoint(a.right() + 40, a.bottom() + 40));
    drag(QPoint(a.left() + a.width(), a.top() + a.height()));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Alpha")});
    release(QPoint(a.left() + a.width(), a.top() + a.height()));
}

TEST_F(TagCanvasTest, SnappingFollowsTheSettingAndTheCommandKey)
{
    struct Case {
        bool snapSetting;
        bool command;
        QPoint end; // where a drag by (+75, +44) from (40, 30) ends
    };
    // Grid 28 high, 56 wide; a pill of height h is placed at the cell corner plus (28 - h) / 2.
    for (const Case& c :
         {Case{false, false, {}}, Case{true, false, {}}, Case{false, true, {}}, Case{true, true, {}}}) {
        SCOPED_TRACE(testing::Message() << c.snapSetting << c.command);
        TearDown();
        SetUp();
        const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30);
        openWindow();
        if (c.snapSetting)
            canvas().ToggleSnapToGrid();
        // The vertical centring offset within a 28-high cell. For example, a 20-high pill gets (28
        // - 20) / 2 = 4.
        const int inset = (28 - pill(alpha).height()) / 2;
        hold(c.command ? Qt::ControlModifier : Qt::NoModifier);
        press(inside(alpha));
        drag(inside(alpha) + QPoint(75, 44));
        release(inside(alpha) + QPoint(75, 44));
        // Control inverts the setting, so the drag snaps when exactly one of the two is on.
        const bool snapped = c.snapSetting != c.command;
        // Unsnapped, the pill lands at (40 + 75, 30 + 44) = (115, 74). Snapped, 115 lies in the
        // column from 112 (2 × 56) and 74 in the row from 56 (2 × 28), so the pill goes to that
        // cell's corner plus the inset. It is not moved to the nearer row at 84.
        EXPECT_EQ(pill(alpha).topLeft(), snapped ? QPoint(112 + inset, 56 + inset) : QPoint(115, 74));
    }
}

TEST_F(TagCanvasTest, SnapToGridIsStoredPerViewAndCheckedInTheMenu)
{
    openWindow();
    // The preference key carries the view record's id, so each view keeps its own setting.
    const QString key = QStringLiteral("SnapToGrid_%1").arg(canvas().Record()->id());
    canvas().setFocus();
    // Each SnapToGrid command flips both the stored preference and the menu item's check mark.
    window->handleMenuCommand(QStringLiteral("SnapToGrid"));
    EXPECT_EQ(prefs->OVValue(key), QVariant(true));
    updateMenus();
    EXPECT_TRUE(barItem("SnapToGrid")->isChecked());
    window->handleMenuCommand(QStringLiteral("SnapToGrid"));
    EXPECT_EQ(prefs->OVValue(key), QVariant(false));
    updateMenus();
    EXPECT_FALSE(barItem("SnapToGrid")->isChecked());
}

TEST_F(TagCanvasTest, DropsOfTagData)
{
    const auto shown = storedTag(QStringLiteral("Shown"), 40, 30);
    // Elsewhere is a stored tag with no pill on this board.
    const auto elsewhere = HMTag::create(QStringLiteral("Elsewhere"));
    openWindow();
    // Payloads that must not add a pill. Each drop has to leave the board as it was and raise
    // nothing.
    for (const char* bad : {"", "abc", "99999999999", "0", "123456"}) {
        SCOPED_TRACE(bad);
        // Collects the exceptions that go unhandled inside this scope. An empty list shows the bad
        // drop was ignored quietly rather than reported.
        testsupport::ExpectedUnhandledExceptions unhandled;
        drop(bad, QPoint(200, 100));
        EXPECT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Shown")});
        EXPECT_EQ(unhandled.messages(), QStringList()) << "ignored, not an error";
    }
    // None of the rejected drops reached the history.
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Can't Undo"));

    // When the payload's first id is a tag already on the board, the drop moves that pill to the
    // drop point and records a drag; it does not add a second pill.
    drop(QByteArray::number(shown->id()) + ",77", QPoint(150, 60));
    EXPECT_EQ(pill(shown).topLeft(), QPoint(150, 60));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Drag Tag"));

    // A stored tag not on the board is added at the drop point, selected, and recorded as "Add
    // Tag".
    drop(QByteArray::number(elsewhere->id()), QPoint(250, 90));
    EXPECT_EQ(labelsOnBoard(), (QStringList{QStringLiteral("Shown"), QStringLiteral("Elsewhere")}));
    EXPECT_EQ(pill(elsewhere).topLeft(), QPoint(250, 90));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Elsewhere")});
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Add Tag"));

    // The "-1,-1" payload creates an "Untitled" tag and opens its label editor. The undo that
    // follows takes that pill away again.
    drop("-1,-1", QPoint(30, 150));
    EXPECT_EQ(labelsOnBoard().last(), QStringLiteral("Untitled"));
    EXPECT_TRUE(canvas().EditingLabel());
    history().undoLastAction();
    EXPECT_EQ(labelsOnBoard(), (QStringList{QStringLiteral("Shown"), QStringLiteral("Elsewhere")}));
}

TEST_F(TagCanvasTest, DraggingOutSendsTheIdsAndPutsTheTagsBack)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    QByteArray sent;
    // The drag runner stands in for running the QDrag. It records the payload of the board's drag
    // type and reports a copy.
    HMTagCanvas::setDragRunner([&sent](QDrag& drag) {
        sent = drag.mimeData()->data(HMTagCanvas::kDragType());
        return Qt::CopyAction;
    });
    canvas().setSelectTags({alpha, beta}, true);
    press(inside(beta));
    drag(inside(beta) + QPoint(10, 0));
    // x = -5 is left of the board, so the drag leaves it.
    drag(QPoint(-5, inside(beta).y()));
    release(QPoint(-5, inside(beta).y()));
    // The payload lists every selected tag's id, joined by commas, in selection order. Alpha comes
    // first even though the press was on Beta.
    EXPECT_EQ(sent, QByteArray::number(alpha->id()) + ',' + QByteArray::number(beta->id()));
    // After a drag out, both pills are back at their places and no tag was switched.
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(40, 30));
    EXPECT_EQ(pill(beta).topLeft(), QPoint(40, 90));
    EXPECT_EQ(timeTags(), QStringList());
}

TEST_F(TagCanvasTest, ContextualNewTagAtTheClickedPoint)
{
    openWindow();
    QStringList shown;
    // The menu runner lists each action's text, with "-" for a separator, triggers "New Tag" when
    // it is present, and returns it as the chosen action.
    HMTagCanvas::setMenuRunner([&shown](QMenu& menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->text() == QStringLiteral("New Tag"))
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
        return chosen;
    });
    // A right press at the point comes first, and then the context menu event for the same point.
    press(QPoint(120, 45), Qt::RightButton);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(120, 45), canvas().mapToGlobal(QPoint(120, 45)));
    QApplication::sendEvent(&canvas(), &event);

    // The full menu in order, with each shortcut after a tab character.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Edit Label"), QStringLiteral("Remove Selected Tags\tBackspace"),
                           QStringLiteral("-"), QStringLiteral("Toggle Active Status\tReturn"),
                           QStringLiteral("Turn All Tags Off"), QStringLiteral("-"),
                           QStringLiteral("New Tag"), QStringLiteral("-"), QStringLiteral("Clean Up")}));
    ASSERT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Untitled")});
    // The new tag's pill is placed at the point that was right-clicked.
    EXPECT_EQ(pill(canvas().tags().front()).topLeft(), QPoint(120, 45));
    EXPECT_TRUE(canvas().EditingLabel());
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Add Tag"));
    canvas().editor()->Done();
    clock->advance(2);
    // The undo takes the pill off the board, but the "Untitled" row stays in the tags table.
    history().undoLastAction();
    EXPECT_TRUE(labelsOnBoard().isEmpty());
    EXPECT_EQ(column(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Untitled")});
}

TEST_F(TagCanvasTest, RemovalAsksFirst)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    canvas().setSelectTags({alpha, beta}, true);

    // Cancel, pushed once the sheet shows.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* sheet = dynamic_cast<OVSheet*>(widget); sheet && sheet->isVisible()) {
                for (auto* button : sheet->optionButtons()) {
                    if (button->caption() == QStringLiteral("Cancel"))
                        button->click();
                }
            }
        }
    });
    canvas().setFocus();
    // Backspace asks before removing. Cancelling leaves both pills and records nothing.
    QTest::keyClick(&canvas(), Qt::Key_Backspace);
    EXPECT_EQ(labelsOnBoard().size(), 2);
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Can't Undo"));

    // Marks the removal confirmation as skipped, so removals now go ahead without asking.
    OVLogInterfaceGlobals::setSkipped(HMTagCanvas::kRemoveMessage(), true);
    canvas().setSelectTags({alpha, beta}, true);
    // Neither tag is in use elsewhere, so the removal deletes both their view rows and their tag
    // rows.
    canvas().removeSelectedTags();
    EXPECT_TRUE(labelsOnBoard().isEmpty());
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Remove Tags"));
    EXPECT_TRUE(column(QStringLiteral("select id from view_items")).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("select id from tags")).isEmpty()); // used nowhere

    // Undo puts back both the pills and the tag rows.
    history().undoLastAction();
    EXPECT_EQ(labelsOnBoard().size(), 2);
    EXPECT_EQ(column(QStringLiteral("select label from tags order by label")),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(TagCanvasTest, MenuEnablingFollowsTheSelection)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    canvas().setFocus();
    // Edit Label needs exactly one selected tag. Toggle and Remove need at least one. The Clean Up
    // caption names the selection whenever there is one.
    struct Case {
        QList<std::shared_ptr<HMTag>> selected;
        bool edit, toggleAndRemove;
        const char* cleanUp;
    };
    for (const Case& c : {Case{{}, false, false, "Clean Up"}, Case{{alpha}, true, true, "Clean Up Selection"},
                          Case{{alpha, beta}, false, true, "Clean Up Selection"}}) {
        SCOPED_TRACE(c.selected.size());
        // The selection is cleared first, so each case holds only the tags it lists.
        canvas().deselectAll();
        canvas().setSelectTags(c.selected, true);
        updateMenus();
        EXPECT_EQ(barItem("TagEdit")->isEnabled(), c.edit);
        EXPECT_EQ(barItem("TagToggle")->isEnabled(), c.toggleAndRemove);
        EXPECT_EQ(barItem("TagRemove")->isEnabled(), c.toggleAndRemove);
        EXPECT_EQ(barItem("CleanUp")->caption(), QString::fromLatin1(c.cleanUp));
    }
    // New Tag is on offer with any selection.
    EXPECT_TRUE(barItem("TagNew")->isEnabled());
    EXPECT_FALSE(barItem("RemoveOldTagsConfirm")->isEnabled()); // no remover yet
}

TEST_F(TagCanvasTest, CleanUpSnapsTheSelectionOrEverything)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 130, 70, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 200, 150, 1);
    openWindow();
    // The same vertical centring offset used by the snapping test.
    const int inset = (28 - pill(alpha).height()) / 2;
    canvas().setSelectTags({alpha}, true);
    // With only Alpha selected, Clean Up snaps just Alpha. (130, 70) lies in the cell at (112,
    // 56), and Beta stays at (200, 150).
    canvas().CleanUp();
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(112 + inset, 56 + inset));
    EXPECT_EQ(pill(beta).topLeft(), QPoint(200, 150));
    canvas().deselectAll();
    // With nothing selected, Clean Up covers the whole board. Beta's (200, 150) lies in the cell
    // at (168, 140), that is 3 × 56 and 5 × 28, and the new place is stored too.
    canvas().CleanUp();
    EXPECT_EQ(pill(beta).topLeft(), QPoint(168 + inset, 140 + inset));
    EXPECT_EQ(storedPlace(beta), (QStringList{QString::number(168 + inset), QString::number(140 + inset)}));
}

TEST_F(TagCanvasTest, KeysNudgeToggleAndTypeToSelect)
{
    const auto project = storedTag(QStringLiteral("Project"), 20, 20, 0);
    const auto print = storedTag(QStringLiteral("print"), 20, 80, 1);
    const auto design = storedTag(QStringLiteral("Design"), 20, 140, 2);
    const auto quote = storedTag(QStringLiteral("'quoted"), 20, 200, 3);
    openWindow();
    canvas().setFocus();

    // "pr" matches both labels that begin with it, whatever their case, and the matches are
    // highlighted.
    QTest::keyClicks(&canvas(), QStringLiteral("pr"));
    EXPECT_EQ(selectedLabels(), (QStringList{QStringLiteral("Project"), QStringLiteral("print")}));
    EXPECT_TRUE(canvas().hilightSelection());
    // 1100 ms after the last key, the typed prefix still grows to "pro", which matches only
    // Project.
    clock->advance(1100);
    QTest::keyClicks(&canvas(), QStringLiteral("o"));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Project")});
    clock->advance(1200);
    // After a 1200 ms gap typing starts a new prefix, so "d" alone picks Design.
    QTest::keyClicks(&canvas(), QStringLiteral("d"));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Design")});
    clock->advance(1200);
    // A quote character is matched like any other character.
    QTest::keyClicks(&canvas(), QStringLiteral("'"));
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("'quoted")});
    clock->advance(1200);
    // When nothing matches, the selection is cleared and the highlight ends.
    QTest::keyClicks(&canvas(), QStringLiteral("z"));
    EXPECT_TRUE(selectedLabels().isEmpty());
    EXPECT_FALSE(canvas().hilightSelection());

    // Tab switches the highlighted tags.
    clock->advance(1200);
    QTest::keyClicks(&canvas(), QStringLiteral("d"));
    // Tab switches the highlighted tags, here Design alone, and ends the highlight.
    QTest::keyClick(&canvas(), Qt::Key_Tab);
    EXPECT_EQ(timeTags(), QStringList{QString::number(design->id())});
    EXPECT_FALSE(canvas().hilightSelection());

    // Arrows nudge, ten times as far with Option; Return toggles.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    EXPECT_EQ(pill(design).topLeft(), QPoint(21, 140));
    hold(Qt::AltModifier);
    QTest::keyClick(&canvas(), Qt::Key_Down);
    EXPECT_EQ(pill(design).topLeft(), QPoint(21, 150));
    // With Control held an arrow moves one pixel again.
    hold(Qt::ControlModifier);
    QTest::keyClick(&canvas(), Qt::Key_Up);
    EXPECT_EQ(pill(design).topLeft(), QPoint(21, 149));
    QTest::keyClicks(&canvas(), QStringLiteral("p")); // Command: no type-to-select
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Design")});
    hold(Qt::NoModifier);
    // Return toggles the selected Design, which was on, back off.
    QTest::keyClick(&canvas(), Qt::Key_Return);
    EXPECT_EQ(timeTags(), QStringList());
    // These tags exist only to be matched or passed over by the typed prefixes.
    Q_UNUSED(project);
    Q_UNUSED(print);
    Q_UNUSED(quote);
}

TEST_F(TagCanvasTest, TypingReachesTheBoardFromTheWindow)
{
    storedTag(QStringLiteral("Design"), 20, 140, 0);
    openWindow();
    window->setFocus();
    // The key goes to the window, not the board, and still selects by label.
    QTest::keyClick(window.data(), Qt::Key_D, Qt::NoModifier);
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Design")});
}

TEST_F(TagCanvasTest, EditingALabelInPlace)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();

    // Return keeps the label, even an unchanged one.
    canvas().EditTag(alpha);
    ASSERT_TRUE(canvas().EditingLabel());
    EXPECT_FALSE(item(alpha)->Visible());
    updateMenus();
    EXPECT_EQ(barItem("EditUndo")->caption(), QStringLiteral("Undo Edit Label"));
    // Return records a label change even when the text is unchanged.
    QTest::keyClick(canvas().editor()->field(), Qt::Key_Return);
    clock->advance(2);
    EXPECT_FALSE(canvas().EditingLabel());
    EXPECT_TRUE(item(alpha)->Visible());
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));

    // Escape keeps the old label and records nothing.
    canvas().EditTag(alpha);
    // Escape throws the typed text away and leaves the history's last entry as it was.
    canvas().editor()->field()->setText(QStringLiteral("Gamma"));
    QTest::keyClick(canvas().editor()->field(), Qt::Key_Escape);
    clock->advance(2);
    EXPECT_EQ(alpha->label(), QStringLiteral("Alpha"));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));

    // A new label.
    canvas().EditTag(alpha);
    // A label no other tag has simply renames Alpha's tag row.
    canvas().editor()->field()->setText(QStringLiteral("Gamma"));
    QTest::keyClick(canvas().editor()->field(), Qt::Key_Return);
    clock->advance(2);
    EXPECT_EQ(column(QStringLiteral("select label from tags order by label")),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));

    // The label of another tag on the board: that tag takes the edited one's place.
    const QPoint place = pill(alpha).topLeft();
    canvas().EditTag(alpha);
    // Renaming to the label of another pill on the board merges the two. The edited tag's row
    // goes, and Beta moves to its place, selected.
    canvas().editor()->field()->setText(QStringLiteral("Beta"));
    QTest::keyClick(canvas().editor()->field(), Qt::Key_Return);
    clock->advance(2);
    EXPECT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(pill(beta).topLeft(), place);
    EXPECT_EQ(selectedLabels(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(column(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Beta")});
    canvas().deselectAll();
    // One view row is left, holding Beta's id and the place the edited tag had.
    EXPECT_EQ(rows(QStringLiteral("select tag_id, x, y from view_items")),
              (QList<QStringList>{
                  {QString::number(beta->id()), QString::number(place.x()), QString::number(place.y())}}));
}

TEST_F(TagCanvasTest, NewTagFromTheMenuOpensTheEditorAndClosingStoresTheBoard)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    openWindow();
    canvas().setFocus();
    updateMenus();
    // New Tag adds an "Untitled" pill and opens its label editor right away.
    barItem("TagNew")->action()->trigger();
    ASSERT_TRUE(canvas().EditingLabel());
    EXPECT_EQ(labelsOnBoard().last(), QStringLiteral("Untitled"));
    // The new pill's place, to compare with what the close stores.
    const auto fresh = canvas().TagViewItem(canvas().tags().constLast());
    const QString x = QString::number(fresh->x());
    const QString y = QString::number(fresh->y());
    // The label is typed but never confirmed.
    canvas().editor()->field()->setText(QStringLiteral("Fresh"));

    // Closing the window keeps the label and stores the moved and the new item.
    canvas().setSelectTags({alpha}, true);
    // Moves Alpha 5 pixels right, to (45, 30), while the edit is still open.
    canvas().Nudge(5, 0);
    // Closing the window confirms the open label as "Fresh" and stores both the moved place and
    // the new item.
    window->close();
    QApplication::processEvents();
    clock->advance(2);
    EXPECT_EQ(rows(QStringLiteral("select t.label, v.x, v.y from view_items v join tags t on t.id = v.tag_id "
                                  "order by t.label")),
              (QList<QStringList>{{QStringLiteral("Alpha"), QStringLiteral("45"), QStringLiteral("30")},
                                  {QStringLiteral("Fresh"), x, y}}));
}

TEST_F(TagCanvasTest, AllTagsOffFromTheMenu)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    // Two clicks switch both tags on, and the assertion below checks that.
    click(inside(alpha));
    click(inside(beta));
    ASSERT_EQ(timeTags().size(), 2);
    canvas().setFocus();
    updateMenus();
    // One menu command switches every tag off, and Alpha's item is no longer shown as on.
    barItem("TagsOff")->action()->trigger();
    EXPECT_EQ(timeTags(), QStringList());
    EXPECT_FALSE(item(alpha)->activated());
}

TEST_F(TagCanvasTest, LoadingDropsOnlyItemsWhoseTagIsGone)
{
    // Stored layers 5 and 1: the board lists First before Later, following the layers and not the
    // order of creation.
    const auto later = storedTag(QStringLiteral("Later"), 40, 30, 5);
    const auto first = storedTag(QStringLiteral("First"), 40, 90, 1);
    const int view = mainViewID();
    testsupport::fileRows(path, QStringLiteral("select 1")); // the file exists
    {
        // A view row pointing at a tag id that no stored tag has is saved directly, with a layer
        // between the other two.
        const auto orphan = std::make_shared<HMTagInfo>(view, nullptr);
        orphan->setTag_id(9999);
        orphan->setZ(3);
        orphan->save();
    }
    openWindow();
    // Loading skips that row and deletes it, so only the two real tags' rows are left. Ordered by
    // tag id, Later comes first because it was stored first.
    EXPECT_EQ(labelsOnBoard(), (QStringList{QStringLiteral("First"), QStringLiteral("Later")}));
    EXPECT_EQ(column(QStringLiteral("select tag_id from view_items order by tag_id")),
              (QStringList{QString::number(later->id()), QString::number(first->id())}));

    // A tag deleted elsewhere leaves the board.
    first->deleteRecord();
    EXPECT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Later")});
}

TEST_F(TagCanvasTest, PaintedPillsShowTheirColours)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    // Alpha on and Beta selected. The pixel 3 rows below the centre of Alpha's top edge must show
    // the colour of a tag that is on.
    click(inside(alpha));
    canvas().setSelectTags({beta}, true);
    const QImage shot = canvas().grab().toImage();
    const QRect on = pill(alpha);
    EXPECT_EQ(QColor(shot.pixel(on.center().x(), on.top() + 3)), QColor(0x3F7CF0));
    // The corner shows the background through.
    const QImage background = [&] {
        QImage image(canvas().size(), QImage::Format_RGB32);
        QPainter g(&image);
        HMImages::drawWorkBackground(g, image.rect());
        return image;
    }();
    EXPECT_EQ(shot.pixel(on.topLeft()), background.pixel(on.topLeft()));

    // The grid shows only while a press on a tag snaps: faint lines every 56 and 28 pixels.
    // Below the pills and above the notes pane, which the board now ends on.
    const QPoint line(112, 150);
    const QPoint cell(130, 150);
    // Control inverts the snap setting, which is off, so this press on Beta snaps and the grid
    // shows darker lines.
    hold(Qt::ControlModifier);
    press(inside(beta));
    QImage during = canvas().grab().toImage();
    EXPECT_LT(qGray(during.pixel(line)), qGray(background.pixel(line)));
    release(inside(beta));
    const QImage plain = canvas().grab().toImage();
    // After the release the grid is gone and the pixel matches the background again.
    EXPECT_EQ(plain.pixel(line), background.pixel(line));

    // A type-to-select match dims everything but the matched pills.
    hold(Qt::NoModifier);
    canvas().setFocus();
    // Typing "b" highlights Beta. The empty cell is dimmed, while Beta's centre looks the same as
    // when nothing was highlighted.
    QTest::keyClicks(&canvas(), QStringLiteral("b"));
    during = canvas().grab().toImage();
    EXPECT_NE(during.pixel(cell), background.pixel(cell));
    EXPECT_EQ(during.pixel(pill(beta).center()), plain.pixel(pill(beta).center()));
}

// ---- what the board keeps: the file holds what the board shows, across a reopen ----------

TEST_F(TagCanvasTest, EveryMoveIsStoredAsItIsShownAndKeptAcrossAReopen)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 130, 70, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 200, 150, 1);
    openWindow();
    // For each pill, checks that the top-left shown on screen equals the place stored in the file,
    // naming the step that failed.
    const auto shownIsStored = [&](const char* step) {
        for (const auto& tag : {alpha, beta}) {
            const QPoint at = pill(tag).topLeft();
            EXPECT_EQ(storedPlace(tag), (QStringList{QString::number(at.x()), QString::number(at.y())}))
                << step << ": " << tag->label().toStdString();
        }
    };
    press(inside(alpha));
    drag(inside(alpha) + QPoint(30, 4));
    release(inside(alpha) + QPoint(30, 4));
    ASSERT_EQ(pill(alpha).topLeft(), QPoint(160, 74));
    shownIsStored("drag");
    // Undo and redo go through the window's menu command and must write the places they restore.
    menuCommand("EditUndo");
    ASSERT_EQ(pill(alpha).topLeft(), QPoint(130, 70));
    shownIsStored("undo");
    menuCommand("EditRedo");
    ASSERT_EQ(pill(alpha).topLeft(), QPoint(160, 74));
    shownIsStored("redo");
    // Alpha stays selected: the arrow moves it, and no deselect stores it.
    canvas().setFocus();
    QTest::keyClick(&canvas(), Qt::Key_Right);
    ASSERT_EQ(pill(alpha).topLeft(), QPoint(161, 74));
    shownIsStored("nudge");
    // Clean Up Selection, then Clean Up of the whole board with Beta never selected.
    menuCommand("Cleanup");
    shownIsStored("clean up selection");
    // A click on an empty spot clears the selection, so the next Clean Up covers the whole board,
    // Beta included.
    click(QPoint(400, 10));
    menuCommand("Cleanup");
    ASSERT_NE(pill(beta).topLeft(), QPoint(200, 150));
    shownIsStored("clean up");

    const QPoint alphaAt = pill(alpha).topLeft();
    const QPoint betaAt = pill(beta).topLeft();
    // The reopened window reads the places from the file and must show them exactly.
    reopenWindow();
    EXPECT_EQ(pill(alpha).topLeft(), alphaAt);
    EXPECT_EQ(pill(beta).topLeft(), betaAt);
}

TEST_F(TagCanvasTest, AnUndoneRemovalAndARedoneAddKeepTheirPillsAcrossAReopen)
{
    const auto meetings = storedTag(QStringLiteral("Meetings"), 40, 30, 0);
    storedTag(QStringLiteral("Other"), 300, 90, 1);
    const auto elsewhere = HMTag::create(QStringLiteral("Elsewhere"));
    openWindow();
    OVLogInterfaceGlobals::setSkipped(HMTagCanvas::kRemoveMessage(), true); // answers Remove

    // The rubber band picks Meetings; Backspace removes it; Undo puts it back.
    press(QPoint(20, 20));
    drag(inside(meetings));
    release(inside(meetings));
    ASSERT_EQ(selectedLabels(), QStringList{QStringLiteral("Meetings")});
    canvas().setFocus();
    QTest::keyClick(&canvas(), Qt::Key_Backspace);
    ASSERT_FALSE(labelsOnBoard().contains(QStringLiteral("Meetings")));
    menuCommand("EditUndo");
    ASSERT_TRUE(labelsOnBoard().contains(QStringLiteral("Meetings")));
    // The undone removal writes Meetings' original place back to the file.
    EXPECT_EQ(storedPlace(meetings), (QStringList{QStringLiteral("40"), QStringLiteral("30")}));

    // A tag dropped from elsewhere, its Add Tag undone and redone.
    drop(QByteArray::number(elsewhere->id()), QPoint(200, 60));
    menuCommand("EditUndo");
    ASSERT_FALSE(labelsOnBoard().contains(QStringLiteral("Elsewhere")));
    menuCommand("EditRedo");
    ASSERT_TRUE(labelsOnBoard().contains(QStringLiteral("Elsewhere")));
    EXPECT_EQ(storedPlace(elsewhere), (QStringList{QStringLiteral("200"), QStringLiteral("60")}));

    // After the reopen, the board and the tags table both hold the three tags, each at its stored
    // place.
    reopenWindow();
    QStringList shown = labelsOnBoard();
    shown.sort();
    ASSERT_EQ(shown, (QStringList{QStringLiteral("Elsewhere"), QStringLiteral("Meetings"),
                                  QStringLiteral("Other")}));
    EXPECT_EQ(pill(meetings).topLeft(), QPoint(40, 30));
    EXPECT_EQ(pill(elsewhere).topLeft(), QPoint(200, 60));
    EXPECT_EQ(
        column(QStringLiteral("select label from tags order by label")),
        (QStringList{QStringLiteral("Elsewhere"), QStringLiteral("Meetings"), QStringLiteral("Other")}));
}

TEST_F(TagCanvasTest, UndoingADragAfterTheBoardReloadedMovesThePillShown)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    press(inside(alpha));
    drag(inside(alpha) + QPoint(30, 4));
    release(inside(alpha) + QPoint(30, 4));
    // Beta on; 31 seconds later Beta off, which copies the tags into a new slice: the
    // board loads its view again, with new item objects.
    click(inside(beta));
    clock->advance(31 * 1000);
    click(inside(beta));
    // The three undos take back Beta off, Beta on and the drag. They must move the item the board
    // now shows, so the drag's redo is what is on offer next.
    for (int undo = 0; undo < 3; ++undo)
        menuCommand("EditUndo");
    EXPECT_EQ(history().NextRedoDescription(), QStringLiteral("Redo Drag Tag"));
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(40, 30));
    EXPECT_EQ(storedPlace(alpha), (QStringList{QStringLiteral("40"), QStringLiteral("30")}));
    menuCommand("EditRedo");
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(70, 34));
    EXPECT_EQ(storedPlace(alpha), (QStringList{QStringLiteral("70"), QStringLiteral("34")}));
}

TEST_F(TagCanvasTest, ARemovalThatFailsHalfWayLeavesTheBoardAsTheFileHoldsIt)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    OVLogInterfaceGlobals::setSkipped(HMTagCanvas::kRemoveMessage(), true);
    // Compares the board's sorted labels with the labels the file places on this board, and
    // returns them.
    const auto onBoardAndInFile = [this] {
        QStringList shown = labelsOnBoard();
        shown.sort();
        const QStringList stored = column(QStringLiteral(
            "select t.label from view_items v join tags t on t.id = v.tag_id order by t.label"));
        EXPECT_EQ(shown, stored);
        return shown;
    };

    // The file refuses to delete Beta's row after Alpha is gone: Perform fails half-way.
    Models::Database()->dbSQLExecute(
        QStringLiteral("create trigger keepBeta before delete on tags when old.label = 'Beta' "
                       "begin select raise(abort, 'Beta is kept'); end"));
    canvas().setSelectTags({alpha, beta}, true);
    EXPECT_ANY_THROW(canvas().removeSelectedTags());
    EXPECT_EQ(onBoardAndInFile(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_FALSE(history().canUndo());

    // Removed for real; then a new tag takes Alpha's label, so the Undo fails after it put
    // Beta back.
    Models::Database()->dbSQLExecute(QStringLiteral("drop trigger keepBeta"));
    canvas().setSelectTags({alpha, beta}, true);
    canvas().removeSelectedTags();
    ASSERT_TRUE(labelsOnBoard().isEmpty());
    // A new tag takes the label Alpha had. Recreating the old Alpha during the undo then collides
    // and throws.
    HMTag::create(QStringLiteral("Alpha"));
    EXPECT_THROW(history().undoLastAction(), HMDuplicateTagException);
    // What the failed undo had already put back, Beta included, is taken back too. The board shows
    // no pill, and the only tag row is the new Alpha.
    EXPECT_EQ(onBoardAndInFile(), QStringList());
    EXPECT_EQ(column(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Alpha")});

    // A reopen reads the same empty board from the file.
    reopenWindow();
    EXPECT_EQ(onBoardAndInFile(), QStringList());
}

// Two tags removed at once, one in use by a slice: an Undo and a Redo that the file refuses
// half-way are taken back whole, the board shows what the file holds, and both stay offered;
// tried again they go through, on the tags' own ids, with the links they had.
TEST_F(TagCanvasTest, ARefusedUndoOrRedoOfARemovalOfTagsIsWholeAndGoesThroughLater)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    // A stored slice with Alpha switched on in it. Because of that link, Alpha's tag row stays
    // after the removal.
    const auto used =
        std::dynamic_pointer_cast<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table()->getNewRecord());
    used->setStart_time(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    used->setStop_time(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    used->save();
    used->setTagStatus(alpha, true);
    openWindow();
    OVLogInterfaceGlobals::setSkipped(HMTagCanvas::kRemoveMessage(), true);
    // One row per tag, per place and per slice link, each marked with its kind and ordered by kind
    // and id. The whole state, ids included, can then be compared in one snapshot.
    const QString fileState = QStringLiteral(
        "select 'tag', id, label from tags union all select 'place', tag_id, x || ',' || y from view_items "
        "union all select 'link', tag_id, time_slice_id from time_tags order by 1, 2");
    const auto boardShowsTheFile = [this] {
        QStringList shown = labelsOnBoard();
        shown.sort();
        EXPECT_EQ(shown, column(QStringLiteral("select t.label from view_items v join tags t on t.id = "
                                               "v.tag_id order by t.label")));
    };
    // The snapshots before and after the removal, which are the targets of the undo and the redo.
    const QList<QStringList> before = rows(fileState);
    canvas().setSelectTags({alpha, beta}, true);
    canvas().removeSelectedTags();
    const QList<QStringList> removed = rows(fileState);
    ASSERT_TRUE(labelsOnBoard().isEmpty());
    ASSERT_EQ(column(QStringLiteral("select label from tags")), QStringList{"Alpha"}) << "kept for its link";

    // Undone last to first, Alpha's place goes back last; a redo deletes Beta's tag last.
    struct Step {
        const char* command;
        QString trigger;
        const QList<QStringList>& from;
        const QList<QStringList>& to;
        const char* caption;
    };
    // The undo is refused at its insert of Alpha's place row. The redo is refused at its delete of
    // Beta's tag row.
    const Step steps[] = {
        {"EditUndo", QStringLiteral("before insert on view_items when new.tag_id = %1").arg(alpha->id()),
         removed, before, "Undo Remove Tags"},
        {"EditRedo", QStringLiteral("before delete on tags when old.id = %1").arg(beta->id()), before,
         removed, "Redo Remove Tags"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        Models::Database()->dbSQLExecute(
            QStringLiteral("create trigger refuse %1 begin select raise(abort, 'not now'); end")
                .arg(step.trigger));
        // The refused command throws. The file must be exactly as before the command, with no
        // transaction left open, and the same command must still be on offer.
        EXPECT_ANY_THROW(menuCommand(step.command));
        EXPECT_EQ(rows(fileState), step.from);
        boardShowsTheFile();
        EXPECT_EQ(Models::Database()->transactionDepth(), 0);
        const bool undoing = step.command == std::string("EditUndo");
        EXPECT_EQ(undoing ? history().NextUndoDescription() : history().NextRedoDescription(),
                  QLatin1String(step.caption));

        // With the trigger gone, the same command goes through. The snapshot comparison includes
        // ids, so the tags come back on their own ids with their links.
        Models::Database()->dbSQLExecute(QStringLiteral("drop trigger refuse"));
        menuCommand(step.command);
        EXPECT_EQ(rows(fileState), step.to);
        boardShowsTheFile();
    }
}

// A full disk fails the Undo of a removal at its commit, after it wrote the tags back: neither
// the Tags window nor the board keeps a tag that the file does not hold.
TEST_F(TagCanvasTest, AnUndoTheFileRolledBackLeavesNoTagInTheTagsWindow)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    openWindow();
    OVLogInterfaceGlobals::setSkipped(HMTagCanvas::kRemoveMessage(), true);
    // Opens the Tags window. The scope guard closes it however the test ends.
    const HMTagListbox& list = TagsFloater::instance().tagslist();
    const auto closeTags = qScopeGuard([] {
        if (TagsFloater* tags = TagsFloater::existing())
            tags->close();
        QApplication::processEvents();
    });
    // The labels the Tags window lists, read from its first column and sorted.
    const auto listed = [&list] {
        QStringList labels;
        for (int row = 0; row < list.listCount(); ++row)
            labels << list.cell(row, 0);
        labels.sort();
        return labels;
    };
    ASSERT_EQ(listed(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    canvas().setSelectTags({alpha, beta}, true);
    canvas().removeSelectedTags();
    ASSERT_EQ(listed(), QStringList());
    {
        const QFileInfo data(path);
        const QFileInfo wal(path + QStringLiteral("-wal"));
        // Caps the file size at 4096 bytes over the larger of the data file and its "-wal" file,
        // only inside this block. applied() confirms that the cap took effect.
        const testsupport::FileSizeLimit full(rlim_t(std::max(data.size(), wal.size()) + 4096));
        ASSERT_TRUE(full.applied());
        EXPECT_ANY_THROW(history().undoLastAction());
    }
    // The failed undo leaves no tag row, no entry in the Tags window, no pill and no open
    // transaction.
    EXPECT_EQ(column(QStringLiteral("select label from tags")), QStringList());
    EXPECT_EQ(listed(), QStringList());
    EXPECT_TRUE(labelsOnBoard().isEmpty());
    EXPECT_EQ(Models::Database()->transactionDepth(), 0);
}

// Renaming a tag to the label of another puts that other tag in its place, moved there when
// the board shows it and added there when not, as one change: stored whole or not at all, and
// undone and redone whole.
TEST_F(TagCanvasTest, RenamingToATakenLabelIsOneUndoableChange)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    storedTag(QStringLiteral("Beta"), 160, 90, 1);
    const auto gamma = storedTag(QStringLiteral("Gamma"), 280, 30, 2);
    // Delta has a tag row but no pill on this board.
    HMTag::create(QStringLiteral("Delta")); // on no board
    openWindow();
    // Every pill as "label@x,y"; the board's and the file's must agree.
    const auto pills = [this] {
        QStringList shown;
        for (const auto& tag : canvas().tags())
            shown << QStringLiteral("%1@%2,%3").arg(tag->label()).arg(item(tag)->x()).arg(item(tag)->y());
        shown.sort();
        QStringList stored;
        for (const QStringList& row : rows(
                 QStringLiteral("select t.label, v.x, v.y from view_items v join tags t on t.id = v.tag_id")))
            stored << QStringLiteral("%1@%2,%3").arg(row.value(0), row.value(1), row.value(2));
        stored.sort();
        EXPECT_EQ(shown, stored);
        return shown;
    };
    // Edits the board's own object of the tag, as Edit Label does.
    const auto rename = [this](const std::shared_ptr<HMTag>& tag, const QString& label) {
        // tag_() returns the board's own object for the id, which is the object that Edit Label
        // works on.
        canvas().EditTag(canvas().tag_(tag->id()));
        canvas().editor()->field()->setText(label);
        QTest::keyClick(canvas().editor()->field(), Qt::Key_Return);
        clock->advance(2);
    };
    const QStringList before{QStringLiteral("Alpha@40,30"), QStringLiteral("Beta@160,90"),
                             QStringLiteral("Gamma@280,30")};
    const QStringList allLabels{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                                QStringLiteral("Gamma")};
    const QString labelsSQL = QStringLiteral("select label from tags order by label");
    ASSERT_EQ(pills(), before);

    // The file refuses to place a pill, after the renamed tag and its pill are gone: the write
    // that a full disk would refuse.
    for (const char* trigger : {"insert", "update"}) {
        Models::Database()->dbSQLExecute(
            QStringLiteral(
                "create trigger no_%1 before %1 on view_items begin select raise(abort, 'full'); end")
                .arg(QLatin1String(trigger)));
    }
    // Alpha renamed to Beta moves the Beta pill already on the board. Gamma renamed to Delta adds
    // a pill for Delta, which is on no board.
    for (const auto& [tag, label] :
         {std::pair{alpha, QStringLiteral("Beta")}, std::pair{gamma, QStringLiteral("Delta")}}) {
        SCOPED_TRACE(label.toStdString());
        {
            testsupport::ExpectedUnhandledExceptions unhandled;
            rename(tag, label);
            // Exactly one unhandled exception is reported per failed rename. The board, the file
            // and the history are all left as before, and the editor stays open until Escape.
            EXPECT_EQ(unhandled.count(), 1) << "the failure reaches the user";
        }
        EXPECT_EQ(pills(), before);
        EXPECT_EQ(column(labelsSQL), allLabels);
        EXPECT_FALSE(history().canUndo());
        ASSERT_TRUE(canvas().EditingLabel()) << "the edit stays open";
        QTest::keyClick(canvas().editor()->field(), Qt::Key_Escape);
        clock->advance(2);
    }
    for (const char* trigger : {"insert", "update"})
        Models::Database()->dbSQLExecute(QStringLiteral("drop trigger no_%1").arg(QLatin1String(trigger)));

    // Alpha's pill becomes Beta's, at (40, 30), and Alpha's tag row goes.
    rename(alpha, QStringLiteral("Beta"));
    const QStringList renamed{QStringLiteral("Beta@40,30"), QStringLiteral("Gamma@280,30")};
    EXPECT_EQ(pills(), renamed);
    EXPECT_EQ(column(labelsSQL),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Delta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(history().NextUndoDescription(), QStringLiteral("Undo Change Tag Label"));
    // Delta takes Gamma's place at (280, 30), and Gamma's tag row goes.
    rename(gamma, QStringLiteral("Delta"));
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Beta@40,30"), QStringLiteral("Delta@280,30")}));
    EXPECT_EQ(column(labelsSQL), (QStringList{QStringLiteral("Beta"), QStringLiteral("Delta")}));

    menuCommand("EditUndo");
    EXPECT_EQ(pills(), renamed);
    menuCommand("EditUndo");
    EXPECT_EQ(pills(), before);
    EXPECT_EQ(column(labelsSQL), allLabels);
    // The undone merge brings Alpha back on its own id.
    EXPECT_EQ(column(QStringLiteral("select id from tags where label = 'Alpha'")),
              QStringList{QString::number(alpha->id())});
    menuCommand("EditRedo");
    EXPECT_EQ(pills(), renamed);
    menuCommand("EditRedo");
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Beta@40,30"), QStringLiteral("Delta@280,30")}));
    EXPECT_EQ(column(labelsSQL), (QStringList{QStringLiteral("Beta"), QStringLiteral("Delta")}));

    // The redone state survives a reopen.
    reopenWindow();
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Beta@40,30"), QStringLiteral("Delta@280,30")}));
}

// A click past the editable window copies the tags into a new slice and tells the board of
// the whole set: the board keeps its items and the pills whose look did not change, and reads
// its rows again only when they changed, through a record or from another connection.
TEST_F(TagCanvasTest, ANewSliceKeepsThePillsAndTheRowsAreReadOnlyWhenTheyChanged)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 90, 1);
    const auto gamma = storedTag(QStringLiteral("Gamma"), 160, 30, 2);
    openWindow();
    // True when the pixel just below the pill's top edge shows the colour of a tag that is on.
    const auto onColourAt = [this](const std::shared_ptr<HMTag>& tag) {
        const QImage shot = canvas().grab().toImage();
        return QColor(shot.pixel(pill(tag).center().x(), pill(tag).top() + 3)) == QColor(0x3F7CF0);
    };
    // Each click past the window starts a slice with the tags copied.
    const auto clickLater = [this](const std::shared_ptr<HMTag>& tag) {
        // The 31-second advance puts each click past the editable window.
        clock->advance(31 * 1000);
        click(inside(tag));
    };
    // Alpha on, and then Beta on in a new slice.
    click(inside(alpha));
    clickLater(beta);
    ASSERT_TRUE(Models::Session()->TagStatus(alpha) && Models::Session()->TagStatus(beta));
    // The item object and its picture are kept, to compare by identity after the next change.
    const auto gammaItem = item(gamma);
    const auto gammaPill = gammaItem->Pic();
    const auto betaPill = item(beta)->Pic();
    clickLater(beta); // Beta off in a new slice that holds Alpha
    EXPECT_EQ(item(gamma), gammaItem) << "the rows were not read again";
    EXPECT_EQ(item(gamma)->Pic(), gammaPill) << "an unchanged pill is kept";
    // Beta's look changed, so its picture is replaced.
    EXPECT_NE(item(beta)->Pic(), betaPill);
    EXPECT_TRUE(onColourAt(alpha));
    EXPECT_FALSE(onColourAt(beta));
    clickLater(gamma);
    EXPECT_TRUE(onColourAt(gamma));
    EXPECT_TRUE(onColourAt(alpha));

    // A record copy moves Beta and renames Gamma: the next whole change shows both.
    {
        // Beta's view row is moved to x = 300 and saved through a record of the view's rows.
        const auto rows = Models::ViewItemsModel()->Table()->items<HMTagInfo>(mainViewID());
        for (const auto& row : rows) {
            if (row->tag_id() == beta->id()) {
                row->setX(300);
                row->save();
            }
        }
        const auto copy = Models::TagsModel()->Table()->storedTag(gamma->id());
        copy->setLabel(QStringLiteral("Golf"));
    }
    // The next slice change reads the changed rows, so Beta's pill moves and Gamma shows as Golf.
    // Alpha's third click switches it off.
    clickLater(alpha);
    EXPECT_EQ(pill(beta).topLeft(), QPoint(300, 90));
    QStringList labels = labelsOnBoard();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Golf")}));
    EXPECT_FALSE(onColourAt(alpha));
    EXPECT_TRUE(onColourAt(gamma));

    // Another copy of the program moves Alpha through a connection of its own.
    {
        // A second connection to the same file changes Alpha's row behind the board's back. The
        // next slice change picks it up.
        platform::SQLiteDatabase other;
        other.setDatabaseFile(path);
        ASSERT_TRUE(other.connect());
        other.sqlExecute(QStringLiteral("update view_items set x = 250 where tag_id = %1").arg(alpha->id()));
    }
    clickLater(beta);
    EXPECT_EQ(pill(alpha).topLeft(), QPoint(250, 30));
    EXPECT_TRUE(onColourAt(beta));

    // Undone, the switches leave the board as the slices say.
    for (int undo = 0; undo < 3; ++undo) {
        menuCommand("EditUndo");
        for (const auto& tag : {alpha, beta, gamma})
            EXPECT_EQ(onColourAt(tag), Models::Session()->TagStatus(tag))
                << undo << tag->label().toStdString();
    }
    EXPECT_TRUE(Models::Session()->TagStatus(alpha)) << "its switch off was undone";
    EXPECT_EQ(labelsOnBoard().size(), 3);
}

// The pills take the colours and text size of the settings as they are at each paint.
TEST_F(TagCanvasTest, PillsAreDrawnAgainWhenTheSettingsChange)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    openWindow();
    const auto fillAt = [this](const std::shared_ptr<HMTag>& tag) {
        const QImage shot = canvas().grab().toImage();
        return QColor(shot.pixel(pill(tag).center().x(), pill(tag).top() + 3));
    };
    // The colour of a tag that is off, under the default settings.
    EXPECT_EQ(fillAt(alpha), QColor(0xBAE2F5));
    const QSize before = pill(alpha).size();
    const auto settings = DesktopAppGlobals::framework().settingsModel(true);
    // The next paint uses the new off colour.
    settings->setOVValue(QStringLiteral("TagColorOff"), quint32(0xF5E2BA));
    EXPECT_EQ(fillAt(alpha), QColor(0xF5E2BA));
    settings->setOVValue(QStringLiteral("TagTextSize"), 20);
    // grab() paints at the new text size, and that paint grows the pill.
    canvas().grab();
    EXPECT_GT(pill(alpha).height(), before.height());
}

TEST_F(TagCanvasTest, APillWhoseTagIsGoneIsNeverSwitchedOn)
{
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    openWindow();
    // Another copy of the program on the same data folder deletes the tag.
    Models::Database()->dbSQLExecute(QStringLiteral("delete from tags where id = %1").arg(alpha->id()));
    const QPoint at = inside(alpha);
    // A raw press on the pill. Its release throws, switches nothing and records nothing.
    canvas().MouseDown(at.x(), at.y(), false);
    EXPECT_ANY_THROW(canvas().MouseUpDone());
    EXPECT_EQ(timeTags(), QStringList());
    EXPECT_FALSE(history().canUndo());
    canvas().setSelectTags({alpha}, true);
    // Toggling the selected gone tag throws as well, and still nothing is switched.
    EXPECT_ANY_THROW(canvas().ToggleTagStatus());
    EXPECT_EQ(timeTags(), QStringList());
}

// The board lets go of the pills of tags deleted elsewhere as it loads, which nobody waits for:
// another program holding the file refuses that at once, told once, and the rows go at a later
// load.
TEST_F(TagCanvasTest, PillsOfGoneTagsGoWithoutWaitingForAnotherProgramsLock)
{
    using testsupport::HeldDataFile;
    const auto alpha = storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    const auto beta = storedTag(QStringLiteral("Beta"), 40, 60, 1);
    storedTag(QStringLiteral("Gamma"), 40, 90, 2);
    // Two tags' rows are deleted while their view rows stay, so the next load has two pills to
    // drop.
    Models::Database()->dbSQLExecute(
        QStringLiteral("delete from tags where id in (%1, %2)").arg(alpha->id()).arg(beta->id()));
    const auto items = [this] {
        return rows(QStringLiteral("select count(*) from view_items")).value(0).value(0);
    };
    // The board's busy timeout is set to the holder's value before another program holds the file.
    Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    HeldDataFile holder(path);
    trackingtest::LogRecorder log;

    // Opening must take under half the timeout: the drop is refused at once instead of waiting,
    // and is logged once.
    EXPECT_LT(HeldDataFile::msTaken([this] { openWindow(); }), HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1)
        << log.messages.join(u'\n').toStdString();
    // All three rows remain, and the board shows only Gamma.
    EXPECT_EQ(items(), QStringLiteral("3"));
    EXPECT_EQ(canvas().tags().size(), 1);

    holder.letGo();
    // Once the lock is released, a reload drops the two rows without logging again.
    canvas().loadTags();
    EXPECT_EQ(items(), QStringLiteral("1"));
    EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1);
}

// A board whose places are all stored writes nothing as its window closes: while another
// program holds the file, the close neither waits for it nor tells of a change nobody made.
TEST_F(TagCanvasTest, ABoardWithNothingToSaveClosesWithoutWaitingForAnotherProgramsLock)
{
    using testsupport::HeldDataFile;
    storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    storedTag(QStringLiteral("Beta"), 40, 60, 1);
    openWindow();
    Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    HeldDataFile holder(path);
    trackingtest::LogRecorder log;

    // Closing must take under half the busy timeout and log nothing, since no place needs writing.
    EXPECT_LT(HeldDataFile::msTaken([this] {
                  EXPECT_TRUE(window->close());
                  QApplication::processEvents();
              }),
              HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_TRUE(log.messages.filter(QStringLiteral("could not be saved")).isEmpty())
        << log.messages.join(u'\n').toStdString();
}

// The window goes while the file refuses what the board still holds: the label being edited,
// a pill raised by a press whose release never came (the window closed by a key meanwhile).
// Each refusal reaches the user as a click's does, with the file, the engine's cause and what
// was not saved, and the close goes on; deleting the window unclosed (a quit that could not
// wait) goes the same road.
TEST_F(TagCanvasTest, WhatTheFileRefusesAtTheCloseReachesTheUserNamingWhatWasNotSaved)
{
    // Each case names what was not saved: an open label edit, or a pressed pill that was raised.
    // The window is either closed or deleted unclosed.
    struct Case {
        const char* what;
        bool editing;
        bool deleteUnclosed;
    };
    for (const Case& c : {Case{"a label being edited", true, false}, Case{"a pressed pill", false, false},
                          Case{"a label, the window deleted unclosed", true, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const auto low = storedTag(QStringLiteral("Low"), 50, 50, 0);
        storedTag(QStringLiteral("High"), 60, 55, 1);
        openWindow();
        // The label "Lower" is typed but never confirmed.
        if (c.editing) {
            canvas().EditTag(canvas().tag_(low->id()));
            canvas().editor()->field()->setText(QStringLiteral("Lower"));
        } else {
            // Pressing where only Low lies raises it above High, and the release never comes.
            press(QPoint(55, 56)); // only the low pill: raised over the high one
        }
        // The refusal hits tag rows when a label is being edited, and view rows for the raised
        // layers.
        Models::Database()->dbSQLExecute(
            QStringLiteral(
                "create trigger refuse before update on %1 begin select raise(abort, 'disk full'); end")
                .arg(c.editing ? QStringLiteral("tags") : QStringLiteral("view_items")));
        trackingtest::LogRecorder log;

        if (c.deleteUnclosed)
            delete window.data();
        else
            EXPECT_TRUE(window->close());
        QApplication::processEvents();

        // The one expected log line names what was lost, the data file's path and the trigger's
        // abort message.
        const QString notSaved = c.editing ? QStringLiteral("The label \"Lower\"")
                                           : QStringLiteral("The places of the tags on the board");
        EXPECT_EQ(
            log.messages,
            QStringList{notSaved +
                        QStringLiteral(" could not be saved in the data file %1: disk full.").arg(path)});
        // The file keeps the layers it had before the press: Low at 0 and High at 1.
        EXPECT_EQ(rows(QStringLiteral("select t.label, v.z from view_items v join tags t on t.id = v.tag_id "
                                      "order by v.z")),
                  (QList<QStringList>{{QStringLiteral("Low"), QStringLiteral("0")},
                                      {QStringLiteral("High"), QStringLiteral("1")}}));
    }
}

// Opening the board drops the row of a pill whose tag the file no longer holds; a file that
// refuses the drop keeps the row, and the user is told as for a click, with the file and the
// cause. The board shows the tags it has.
TEST_F(TagCanvasTest, ARefusedDropOfAGoneTagsPillAtTheLoadReachesTheUser)
{
    storedTag(QStringLiteral("Alpha"), 40, 30, 0);
    // A view row pointing at tag id 999, which no stored tag has, on the main view.
    Models::Database()->dbSQLExecute(
        QStringLiteral(
            "insert into view_items (view_id, tag_id, x, y, z, text_size) values (%1, 999, 10, 10, 1, 13)")
            .arg(mainViewID()));
    Models::Database()->dbSQLExecute(QStringLiteral(
        "create trigger refuse before delete on view_items begin select raise(abort, 'disk full'); end"));
    // Logging starts before the window opens, so it catches what the load reports.
    trackingtest::LogRecorder log;

    openWindow();

    // Among the notes of the session the board starts.
    EXPECT_EQ(log.messages.filter(QStringLiteral("disk full")),
              QStringList{
                  QStringLiteral("The change could not be saved in the data file %1: disk full.").arg(path)});
    // The refused drop is logged once, the board shows Alpha alone, and the orphan row is still in
    // the file.
    EXPECT_EQ(labelsOnBoard(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(column(QStringLiteral("select count(*) from view_items where tag_id = 999")),
              QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace canvastest

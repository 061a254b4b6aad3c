/*
 * Records one pill's move as an undoable action. The start comes from the item at construction,
 * and the end comes from SaveEndLocation or a given point. Perform and Undo both go through
 * moveTo, which looks the tag up on the board again and stores it inside HMTagRows::changeBoard.
 */
#include "tagboard/HMTagDragAction.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/Grid.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagRows.h"

HMTagDragAction::HMTagDragAction(std::shared_ptr<HMTagInfo> item, hmTagBoard& canvas)
    : myView(canvas.handle()), myViewItem(std::move(item))
{
    HMTagInfo& moved = platform::deref(myViewItem.get(), "view item");
    myStartLeft = moved.x();
    myStartTop = moved.y();
    myTag = moved.Tag_();
}

// The start is where the item stands now and the end is the given point, so no SaveEndLocation
// call is needed.
HMTagDragAction::HMTagDragAction(std::shared_ptr<HMTagInfo> item, hmTagBoard& canvas, QPoint end)
    : HMTagDragAction(std::move(item), canvas)
{
    myEndLeft = end.x();
    myEndTop = end.y();
}

QString HMTagDragAction::Description()
{
    return kDescription();
}

void HMTagDragAction::SaveEndLocation()
{
    hmTagBoard& canvas = myView.get();
    const std::shared_ptr<Grid> grid = canvas.grid();
    Grid& snapGrid = platform::deref(grid.get(), "grid");
    // The Command key flips the snap setting. With snapping on, holding it leaves the item where
    // it was dropped; with snapping off, holding it snaps the item.
    if (snapGrid.modifierKeyPressed() != canvas.SnapToGrid())
        myViewItem->SnapTo(snapGrid);
    myEndLeft = myViewItem->x();
    myEndTop = myViewItem->y();
}

void HMTagDragAction::moveTo(int x, int y)
{
    HMTagRows::changeBoard(myView, [&] {
        hmTagBoard& board = myView.get();
        // The item is found by tag rather than through myViewItem. An item made with no tag moves
        // nothing.
        const std::shared_ptr<HMTagInfo> shown = myTag ? board.TagViewItem(myTag) : nullptr;
        if (!shown)
            return;
        shown->setX(x);
        shown->setY(y);
        // saveChanges writes the row only when the item holds changes, so moving back to the same
        // place still redraws but writes only what differs.
        shown->saveChanges();
        board.Refresh(false);
    });
}

void HMTagDragAction::Perform()
{
    moveTo(myEndLeft, myEndTop);
}

void HMTagDragAction::Undo()
{
    moveTo(myStartLeft, myStartTop);
}

QString HMTagDragAction::kDescription()
{
    return platform::localized("HMTagDragAction.kDescription", "Drag Tag");
}

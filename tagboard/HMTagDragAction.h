#pragma once

#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"

#include <QPoint>
#include <memory>

class HMTag;
class HMTagInfo;

// Moves one view item: made before the item moves (its start), told the end with
// SaveEndLocation once it has moved. Perform and Undo move the item that the board shows
// for the tag now (the board makes new item objects whenever it loads its view again) and
// store its row, so that a relaunch or the next load finds the pill where it stands; a tag
// that left the board moves nothing.
class HMTagDragAction final : public ovUserAction {
public:
    HMTagDragAction(std::shared_ptr<HMTagInfo> item, hmTagBoard& canvas);
    // A move the board makes itself, to a place it chose: never snapped.
    HMTagDragAction(std::shared_ptr<HMTagInfo> item, hmTagBoard& canvas, QPoint end);

    QString Description() override;
    // While its board is open.
    bool Possible() override { return myView.alive(); }
    void Perform() override;
    // Snaps the item to the canvas's grid when exactly one of the Command key and the
    // canvas's snap-to-grid setting is on, then keeps where the item is as the end.
    void SaveEndLocation();
    void Undo() override;

    static QString kDescription();

private:
    void moveTo(int x, int y);

    int myEndLeft = 0;
    int myEndTop = 0;
    int myStartLeft = 0;
    int myStartTop = 0;
    std::shared_ptr<HMTag> myTag;
    hmTagBoard::Handle myView;
    std::shared_ptr<HMTagInfo> myViewItem;
};

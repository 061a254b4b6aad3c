#include "tagboard/HMBoardActions.h"

#include "tagboard/HMTagRows.h"

HMBoardActions::HMBoardActions(hmTagBoard& board) : myBoard(board.handle())
{
}

void HMBoardActions::Perform()
{
    HMTagRows::changeBoard(myBoard, [this] { OVUserActions::Perform(); });
}

void HMBoardActions::Undo()
{
    HMTagRows::changeBoard(myBoard, [this] { OVUserActions::Undo(); });
}

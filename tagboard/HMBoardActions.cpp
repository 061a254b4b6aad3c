/*
 * Loads the tags again after a rollback, but only while the board is still alive.
 */
#include "tagboard/HMBoardActions.h"

HMBoardActions::HMBoardActions(hmTagBoard& board) : myBoard(board.handle())
{
}

void HMBoardActions::onRolledBack()
{
    if (myBoard.alive())
        myBoard->loadTags();
}

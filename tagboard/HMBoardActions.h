#pragma once

#include "tagboard/OVUserActions.h"
#include "tagboard/hmTagBoard.h"

// A composite of board actions that writes several rows: its Perform and its Undo each run in
// one transaction. A member that fails leaves the file as it was before, and the board loads
// its view again from those rows, so that it neither keeps a pill that the rollback took away
// nor lacks one that the rollback brought back.
class HMBoardActions : public OVUserActions {
public:
    explicit HMBoardActions(hmTagBoard& board);

    void Perform() override;
    void Undo() override;

private:
    hmTagBoard::Handle myBoard;
};

#pragma once

#include "tagboard/OVUserActions.h"
#include "tagboard/hmTagBoard.h"

// A composite of board actions that writes several rows, whole or not at all (see
// OVUserActions). After a member failed, the board loads its view again from the rows the
// file holds, so that it neither keeps a pill that the rollback took away nor lacks one that
// the rollback brought back.
class HMBoardActions : public OVUserActions {
public:
    explicit HMBoardActions(hmTagBoard& board);

protected:
    void onRolledBack() override;

private:
    hmTagBoard::Handle myBoard;
};

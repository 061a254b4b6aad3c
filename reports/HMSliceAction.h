#pragma once

#include "tagboard/ovUserAction.h"
#include "tracking/HMSession.h"

// An undoable change of what the session tracks or of today's slices: Perform makes the
// change through the session (again, on a redo) and keeps what the session and the slices
// were before it; Undo puts exactly that back, the slices under their own ids.
class HMSliceAction : public ovUserAction {
public:
    void Perform() override;
    void Undo() override;

protected:
    // Makes the change in one unit and answers what puts it back.
    virtual HMSession::Snapshot change(HMSession& session) = 0;

private:
    HMSession::Snapshot myBefore;
};

#pragma once

#include "tracking/HMSession.h"
#include "tracking/hmUndoableChange.h"

#include <memory>

// What one action of an undo history did to the session and its slices (a tag switch of what
// is tracked, a new slice, a slice removed): the slices it touched and what the session held,
// as they stood before it and after it. Undo turns to the one side, redo to the other
// (HMSession::Turn); each turn keeps the side it leaves as it stands then, so that a redo
// gives back what the undo found, the same slices under the same ids with what was typed into
// them since, and so that neither takes back anything but what the action did.
class HMSessionChange final : public hmUndoableChange {
public:
    HMSessionChange(std::shared_ptr<HMSession> session, HMSession::Snapshot before,
                    HMSession::Snapshot after);

    void undo() override;
    void redo() override;

    // As they stand after the last turn, or the action.
    const HMSession::Snapshot& before() const { return myBefore; }
    const HMSession::Snapshot& after() const { return myAfter; }

private:
    std::shared_ptr<HMSession> mySession;
    HMSession::Snapshot myBefore;
    HMSession::Snapshot myAfter;
};

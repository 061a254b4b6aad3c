#pragma once

#include "tagboard/ovUserAction.h"

#include <memory>

class HMTag;
class hmTagStatusManager;
class hmUndoableChange;

// Switches one tag on or off through its status manager (the session for the running
// slice). The status is read once, when the action is made. The first Perform makes the
// switch as the manager makes an undoable one (switchUndoably), and Undo and later Performs
// take back and make again what that switch changed, to what it changed: a past slice under
// edit stays that slice, and a switch that stopped one slice and started another gives back
// the first and takes the second, never a switch of whatever runs by then. Nothing happens
// when the two statuses are alike, and nothing switches on a tag whose row is gone.
class HMTagStatusActionNEW final : public ovUserAction {
public:
    // A null manager raises NilObjectException.
    HMTagStatusActionNEW(std::shared_ptr<HMTag> tag, std::shared_ptr<hmTagStatusManager> manager,
                         bool newStatus);

    QString Description() override;
    void Perform() override;
    void Undo() override;

    static QString kDescription();

private:
    bool myOldStatus = false;
    std::shared_ptr<hmTagStatusManager> myStatusManager;
    std::shared_ptr<HMTag> myTag;
    bool myTagStatus = false;
    bool myPerformed = false;
    // What the manager answered to the switch; null when setting the status does.
    std::shared_ptr<hmUndoableChange> myChange;
};

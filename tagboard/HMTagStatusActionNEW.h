#pragma once

#include "tagboard/ovUserAction.h"

#include <memory>

class HMTag;
class hmTagStatusManager;

// Switches one tag on or off through its status manager (the session for the running
// slice). It acts on what the switch changes when the action is made (the manager's
// switchTarget): a past slice under edit stays that slice for its undo and redo. The status
// is read once, when the action is made; Perform sets the new status and Undo the old one,
// each only when the two differ, and neither switches on a tag whose row is gone.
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
};

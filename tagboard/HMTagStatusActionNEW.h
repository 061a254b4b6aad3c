#pragma once

#include "tagboard/ovUserAction.h"

#include <memory>

class HMTag;
class hmTagStatusManager;

// Switches one tag on or off through its status manager (the session for the running
// slice). The status is read once, when the action is made, and so is what the switch acts
// on: a past slice under edit stays that slice, by its id, and a switch of what runs acts on
// whatever runs when it is undone or made again. Undo and Perform each act now, as a click on
// the tag would then: they switch the tag to the kept status unless it already has it, so an
// undo of what runs never takes back time tracked since, nor counts it twice. Nothing happens
// when the two statuses are alike, and nothing switches on a tag whose row is gone. A turn that
// finds the tag with the kept status already found nothing to do (Obsolete), and the history
// lets it go.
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
    void switchTo(bool status);

    bool myOldStatus = false;
    std::shared_ptr<hmTagStatusManager> myStatusManager;
    std::shared_ptr<HMTag> myTag;
    bool myTagStatus = false;
};

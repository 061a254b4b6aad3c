#pragma once

#include "tagboard/ovUserAction.h"
#include "tracking/HMSession.h"

// The "add" button under today's list: what runs stops and a new slice without tags starts
// now (HMSession::StopAndStartNewSlice). Its undo acts now, as clicks would: the new slice
// ends (dropped when its window left it empty) and the tags it replaced go on again in what
// runs; its redo stops what runs and starts a new slice again, now. Neither takes back a
// second tracked since, nor lets a stopped slice run again.
class HMNewSliceAction final : public ovUserAction {
public:
    void Perform() override;
    void Undo() override;
    QString Description() override { return kDescription(); }

    static QString kDescription();

private:
    // The slice the last Perform started, and the tags of what ran before it.
    int myNewSlice = -1;
    HMSession::Tags myReplaced;
};

#pragma once

#include "reports/HMSliceAction.h"

// The removal of one slice from a list of slices (its "-" button, Backspace, Clear), as the
// session makes it (HMSession::RemoveSlice): undoing it brings the slice back with its times,
// tags and notes under its own id, tracked again if it was being tracked.
class HMRemoveSliceAction final : public HMSliceAction {
public:
    explicit HMRemoveSliceAction(int sliceID) : myID(sliceID) {}

    QString Description() override { return kDescription(); }

    static QString kDescription();

protected:
    HMSession::Snapshot change(HMSession& session) override;

private:
    int myID = -1;
};

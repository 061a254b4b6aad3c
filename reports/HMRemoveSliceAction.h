#pragma once

#include "reports/HMSliceAction.h"

#include <QString>

// The removal of one slice from a list of slices (its "-" button, Backspace, Clear), as the
// session makes it (HMSession::RemoveSlice): undoing it brings the slice back with its times,
// tags and notes under its own id, tracked again if it was being tracked. The slice being
// tracked is cancelled rather than removed, so the action is named after what it did: the
// slice removed, only stopped (it had run past its editable window, or holds a note), or left
// running with the changes since its window opened taken back.
class HMRemoveSliceAction final : public HMSliceAction {
public:
    explicit HMRemoveSliceAction(int sliceID) : myID(sliceID) {}

    QString Description() override;

    static QString kDescription();
    static QString kStopDescription();
    static QString kCancelDescription();

protected:
    std::shared_ptr<HMSessionChange> change(HMSession& session) override;

private:
    int myID = -1;
    // Named by the first Perform.
    QString myDescription;
};

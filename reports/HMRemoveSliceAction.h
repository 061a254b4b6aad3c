#pragma once

#include "tagboard/ovUserAction.h"
#include "tracking/HMSession.h"

#include <QString>
#include <optional>

// The removal of one slice from a list of slices (its "-" button, Backspace, Clear), as the
// session makes it (HMSession::RemoveSlice). A stored slice is removed by its id, and undoing
// it brings it back with its times, tags and notes under that id. The slice being tracked is
// cancelled rather than removed, and the action is named after what it did: the slice removed
// (it was new, or an interruption's), only stopped (it had run past its editable window), or
// the changes since its window opened taken back (also those of a new slice kept for its
// note). The undo of what was done to the slice being tracked acts now, as clicks would: the
// tags it had go on again in what runs (in a new interruption for an interruption's); its redo
// cancels what runs then. Neither takes back a second tracked since.
class HMRemoveSliceAction final : public ovUserAction {
public:
    explicit HMRemoveSliceAction(int sliceID) : myID(sliceID) {}

    void Perform() override;
    void Undo() override;
    QString Description() override;

    static QString kDescription();
    static QString kStopDescription();
    static QString kCancelDescription();

private:
    // The action again, after an undo.
    std::optional<HMSession::Removal> performAgain(HMSession& session) const;

    int myID = -1;
    // What the last Perform did; none when it found nothing to do.
    std::optional<HMSession::Removal> myRemoval;
    bool myPerformed = false;
    // Named by the first Perform.
    QString myDescription;
};

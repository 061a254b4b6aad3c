#pragma once

#include "tagboard/ovUserAction.h"
#include "tracking/HMSliceCopy.h"

#include <QString>
#include <memory>
#include <optional>

class HMSession;

// The removal of one stored slice from a list of slices (its "-" button, Backspace, Clear): any
// slice but the one being tracked, which a list cancels rather than removes, unrecorded. The
// slice goes by its id with its tags and notes (HMSession::RemoveStoredSlice); the undo brings
// it back under that id as it stood when it went, and a redo takes it away again as it stands
// then, so the undo after it brings back what was typed into it meanwhile. A turn that finds
// nothing to do (the slice gone already, or there already) is Obsolete; a put-back over time
// tracked since is refused by the session and stays offered.
class HMRemoveSliceAction final : public ovUserAction {
public:
    HMRemoveSliceAction(std::shared_ptr<HMSession> session, int sliceID);

    void Perform() override;
    void Undo() override;
    QString Description() override { return kDescription(); }

    static QString kDescription();

private:
    std::shared_ptr<HMSession> mySession;
    int myID = -1;
    // The slice as the last Perform took it away.
    std::optional<HMSliceCopy> myCopy;
};

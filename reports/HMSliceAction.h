#pragma once

#include "tagboard/ovUserAction.h"

#include <memory>

class HMSession;
class HMSessionChange;

// An undoable change of what the session tracks or of today's slices: the first Perform makes
// the change through the session, which answers what it changed (HMSessionChange); Undo takes
// back exactly that and a later Perform makes it again, to the same slices under their own ids.
class HMSliceAction : public ovUserAction {
public:
    void Perform() override;
    void Undo() override;

protected:
    // Makes the change in one unit and answers it.
    virtual std::shared_ptr<HMSessionChange> change(HMSession& session) = 0;

private:
    std::shared_ptr<HMSessionChange> myChange;
};

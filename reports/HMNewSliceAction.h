#pragma once

#include "reports/HMSliceAction.h"

// The "add" button under today's list: what runs stops and a new slice without tags starts
// now (HMSession::StopAndStartNewSlice). Undoing it drops the new slice (one holding a note
// stays, stopped) and lets the stopped one run on as if it had never stopped; redoing it gives
// back the same new slice, as it was when undone.
class HMNewSliceAction final : public HMSliceAction {
public:
    QString Description() override { return kDescription(); }

    static QString kDescription();

protected:
    std::shared_ptr<HMSessionChange> change(HMSession& session) override;
};

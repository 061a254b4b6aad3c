#pragma once

#include "reports/HMSliceAction.h"

// The "add" button under today's list: what runs stops and a new slice without tags starts
// now (HMSession::StopAndStartNewSlice). Undoing it drops the new slice and lets the stopped
// one run on as if it had never stopped.
class HMNewSliceAction final : public HMSliceAction {
public:
    QString Description() override { return kDescription(); }

    static QString kDescription();

protected:
    HMSession::Snapshot change(HMSession& session) override;
};

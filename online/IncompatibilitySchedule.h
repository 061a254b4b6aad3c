#pragma once

#include "records/OVSchedulePeriod.h"

// Runs the automatic incompatibility check every hour, time asleep counting.
class IncompatibilitySchedule final : public OVSchedulePeriod {
public:
    IncompatibilitySchedule();

protected:
    void Action() override;
};

#pragma once

#include "records/OVSchedulePeriod.h"

// Runs the automatic version check every hour; the check itself decides whether a day has
// passed since the last answer.
class VersionSchedule final : public OVSchedulePeriod {
public:
    VersionSchedule();

protected:
    void Action() override;
};

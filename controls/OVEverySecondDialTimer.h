#pragma once

#include "records/OVSchedulePeriod.h"

// The every-second dial's schedule: "DialTimer", due once a second, tested every 500 ms.
class OVEverySecondDialTimer final : public OVSchedulePeriod {
public:
    OVEverySecondDialTimer();
};

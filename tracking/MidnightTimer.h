#pragma once

#include "records/OVSchedule.h"

#include <QDateTime>

// Tells its listeners once per change of calendar day: ticks every 3 seconds and comes
// true when the date differs from the one it saw last. After a sleep across
// midnight that is the first test after waking (the schedule holds its tests back while
// the machine wakes up).
class MidnightTimer final : public OVSchedule {
public:
    MidnightTimer();

protected:
    bool GetTestResult() override;

private:
    QDateTime myDay;
};

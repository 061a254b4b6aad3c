#pragma once

#include "records/OVSchedulePeriod.h"

// The schedule of the tip of the day: every 900 seconds (tested every 180) it shows the next
// tip when more than TipFrequency days have passed since the last scheduled tip, whose
// moment it keeps in the display preference "OVLastTipDisplay" (seconds of the clock's
// date scale).
class OVTipsSchedule final : public OVSchedulePeriod {
public:
    explicit OVTipsSchedule(int days);

    void setTipFrequency(int days) { myTipFrequency = days; }
    int TipFrequency() const { return myTipFrequency; }

protected:
    void Action() override;

private:
    int myTipFrequency = 0;
};

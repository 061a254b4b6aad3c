#pragma once

#include "records/OVSchedulePeriod.h"

#include <functional>

// Closes the active slice's editable window: ticks every second and, 30 seconds after it
// was made or last restarted, runs its job once. The session owns it only while a window is
// open and drops it (from inside the job, as the window closes), so it never fires twice.
class HMActiveSliceTimer final : public OVSchedulePeriod {
public:
    // The job is what closing the window means to the owner.
    explicit HMActiveSliceTimer(std::function<void()> closeWindow);

    int PeriodSetting() const { return 30; }

protected:
    void Action() override;

private:
    std::function<void()> myCloseWindow;
};

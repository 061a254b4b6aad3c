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
    // The window is past its 30 seconds on the wall clock while the timer runs: a step of the
    // clock, or a wake, comes before the tick that closes it.
    bool hasRunOut() const { return isEnabled() && isDue(); }

protected:
    void Action() override;

private:
    std::function<void()> myCloseWindow;
};

#include "tracking/HMActiveSliceTimer.h"

HMActiveSliceTimer::HMActiveSliceTimer(std::function<void()> closeWindow)
    : OVSchedulePeriod(QStringLiteral("ActiveSliceTimer")), myCloseWindow(std::move(closeWindow))
{
    setPeriod(PeriodSetting());
    setAccuracy(1);
}

void HMActiveSliceTimer::Action()
{
    // The job drops this timer; keep the job itself on the stack while it runs.
    const auto closeWindow = myCloseWindow;
    if (closeWindow)
        closeWindow();
}

#include "records/OVSchedulePeriod.h"

#include "platform/DateText.h"

OVSchedulePeriod::OVSchedulePeriod(const QString& name) : OVSchedule(name), myLastAction(nowSeconds())
{
}

void OVSchedulePeriod::setResetTimerOnWake(bool reset)
{
    if (reset)
        setOffTimeTriggersAction(false);
    myResetOnWake = reset;
}

void OVSchedulePeriod::Restart()
{
    myLastAction = nowSeconds();
}

void OVSchedulePeriod::ComputerWasOff(double gapSeconds)
{
    if (myResetOnWake)
        myLastAction = nowSeconds() + myWakeTriggerDelay;
    else if (!myOffTimeTriggersAction)
        myLastAction = myLastAction + gapSeconds + myWakeTriggerDelay;
}

bool OVSchedulePeriod::GetTestResult()
{
    const double now = nowSeconds();
    const double elapsed = now - myLastAction;
    if (elapsed >= myPeriod) {
        // Measured from this tick, not from the due moment: the period may drift by up to
        // one tick, and a machine that was off never gets a burst of catch-up actions.
        myLastAction = now;
        return true;
    }
    if (elapsed < 0)
        DateChanged(platform::DateText::heldMoment(qRound64(myLastAction * 1000.0)));
    return false;
}

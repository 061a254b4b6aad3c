/*
 * Makes each hourly firing, accurate to 480, call IncompatibilityInterface::showIncompatibilities
 * with false, with off time able to trigger the action.
 */
#include "online/IncompatibilitySchedule.h"

#include "online/IncompatibilityInterface.h"

IncompatibilitySchedule::IncompatibilitySchedule()
    : OVSchedulePeriod(QStringLiteral("IncompatibilityCheckerSchedule"))
{
    setOffTimeTriggersAction(true);
    setPeriod(3600);
    setAccuracy(480);
}

void IncompatibilitySchedule::Action()
{
    IncompatibilityInterface::showIncompatibilities(false);
}

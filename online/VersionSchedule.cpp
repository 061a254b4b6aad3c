/*
 * Makes each hourly firing, within an accuracy of 300, run the automatic version check.
 */
#include "online/VersionSchedule.h"

#include "online/VersionGlobals.h"

VersionSchedule::VersionSchedule() : OVSchedulePeriod(QStringLiteral("VersionCheckingSchedule"))
{
    setPeriod(3600);
    setAccuracy(300.0);
}

void VersionSchedule::Action()
{
    VersionGlobals::check(false);
}

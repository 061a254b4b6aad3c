/*
 * Sets a one-second period, checked with half-second accuracy.
 */
#include "controls/OVEverySecondDialTimer.h"

OVEverySecondDialTimer::OVEverySecondDialTimer() : OVSchedulePeriod(QStringLiteral("DialTimer"))
{
    setPeriod(1);
    setAccuracy(0.5);
}

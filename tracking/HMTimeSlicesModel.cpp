#include "tracking/HMTimeSlicesModel.h"

#include "platform/DateText.h"
#include "platform/LocalDay.h"

bool HMTimeSlicesModel::HasOldSlices()
{
    // Stored stops are compared as texts, and today's first text is not always its first
    // moment's: where the clocks jump over midnight, a stop stored in the skipped hour reads
    // as a time of today.
    const QString today =
        platform::LocalDay::firstTextFrom(platform::LocalDay::first(platform::DateText::now().date()));
    return Table()->StoppedBefore(today);
}

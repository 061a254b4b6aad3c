#include "tracking/MidnightTimer.h"

#include "platform/Clock.h"

MidnightTimer::MidnightTimer() : OVSchedule(QStringLiteral("MidnightAlarm"))
{
    myDay = platform::Clock::current().now();
    setAccuracy(3);
}

bool MidnightTimer::GetTestResult()
{
    const QDateTime now = platform::Clock::current().now();
    // The whole date: a sleep of a month, or a clock set a month on, lands on the same day of
    // the month, and the day changed all the same.
    if (now.date() == myDay.date())
        return false;
    myDay = now;
    return true;
}

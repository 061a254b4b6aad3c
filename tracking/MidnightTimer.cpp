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
    if (now.date().day() == myDay.date().day())
        return false;
    myDay = now;
    return true;
}

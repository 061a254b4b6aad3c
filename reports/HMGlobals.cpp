#include "reports/HMGlobals.h"

#include <cmath>

namespace HMGlobals {

QString ElapsedTimeAsString(double seconds)
{
    // A stop before the start gives a negative time; it shows as its size with a minus.
    const qint64 whole = static_cast<qint64>(std::trunc(std::fabs(seconds)));
    const QString sign = seconds <= -60 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole / 3600) + QLatin1Char(':') +
           QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace HMGlobals

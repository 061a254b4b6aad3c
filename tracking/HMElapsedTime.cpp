#include "tracking/HMElapsedTime.h"

#include <QLocale>
#include <cmath>

namespace HMElapsedTime {

QString ElapsedTimeAsString(double seconds)
{
    // A stop before the start gives a negative time; it shows as its size with a minus.
    const double size = std::trunc(std::fabs(seconds));
    const QString sign = seconds <= -60 ? QStringLiteral("-") : QString();
    // A damaged file can hold more seconds than a 64-bit number: such a size has no exact
    // minutes left to show, and converting it to an integer would be undefined.
    if (!(size < 0x1p62))
        return sign + QString::number(size / 3600, 'f', 0) + QStringLiteral(":00");
    const qint64 whole = static_cast<qint64>(size);
    return sign + QString::number(whole / 3600) + QLatin1Char(':') +
           QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QLatin1Char('0'));
}

double ElapsedTimeInDecimalHours(double seconds)
{
    return seconds / 3600;
}

QString DecimalText(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Trailing zeros go, but one decimal always stays: "25.000" is "25.0".
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace HMElapsedTime

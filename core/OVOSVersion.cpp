/*
 * Copies the system's version facts into public fields once, at construction, and formats them as
 * a display name or a single comparable number.
 */
#include "core/OVOSVersion.h"

#include "platform/LocalizedText.h"

OVOSVersion::OVOSVersion() : OVOSVersion(platform::SystemVersion::read())
{
}

OVOSVersion::OVOSVersion(const platform::SystemVersion::Facts& facts)
{
    if (!facts.valid())
        return;
    valid = true;
    const QList<int>& numbers = facts.numbers;
    // Missing numbers read as 0, so facts listing only 12 give 12.0.0.
    first = numbers.value(0);
    second = numbers.value(1);
    third = numbers.value(2);
    brand = facts.codeName;
    OS = facts.name;
}

QString OVOSVersion::Name() const
{
    if (!valid)
        return kUnknownVersion();
    const QString numbers = QStringLiteral("%1.%2.%3").arg(first).arg(second).arg(third);
    return brand.isEmpty() ? OS + QLatin1Char(' ') + numbers
                           : OS + QLatin1Char(' ') + brand + QLatin1Char(' ') + numbers;
}

double OVOSVersion::Value() const
{
    // e.g. 12.0.0 gives 12.0, while 1.10.0 gives 2.0, the same as 2.0.0.
    return first + second * 0.1 + third * 0.01;
}

QString OVOSVersion::kUnknownVersion()
{
    return platform::localized("OVOSVersion.kUnknownVersion", "Unknown OS Version");
}

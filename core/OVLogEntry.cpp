/*
 * Stores an entry's message, level and error as named values of its OVEvent, and keeps the time
 * and the report flag in fields. broadcast hands the entry to the application log.
 */
#include "core/OVLogEntry.h"

#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "platform/Clock.h"

OVLogEntry::OVLogEntry(const QString& message, int level)
    : OVEvent(kOVLog), mytime(platform::Clock::current().now())
{
    addNamedParameter(kMessageParameter, message);
    addNamedParameter(kLevelParameter, level);
}

QString OVLogEntry::message() const
{
    return getNamedParameter(kMessageParameter).toString();
}

void OVLogEntry::setMessage(const QString& message)
{
    addNamedParameter(kMessageParameter, message);
}

int OVLogEntry::level() const
{
    const QVariant value = getNamedParameter(kLevelParameter);
    return value.isValid() ? value.toInt() : -1;
}

void OVLogEntry::setLevel(int level)
{
    addNamedParameter(kLevelParameter, level);
}

std::exception_ptr OVLogEntry::err() const
{
    return getNamedParameter(kErrParameter).value<std::exception_ptr>();
}

void OVLogEntry::setErr(std::exception_ptr error)
{
    addNamedParameter(kErrParameter, QVariant::fromValue(error));
}

bool OVLogEntry::report() const
{
    // An unset flag follows the level: Developer (5) and above report, Error (4) does not.
    return myReport.value_or(level() > 4);
}

QString OVLogEntry::logString() const
{
    return OVLog::longTimeText(mytime) + QStringLiteral(": ") + message();
}

void OVLogEntry::broadcast()
{
    OVLog::log().broadcast(*this);
}

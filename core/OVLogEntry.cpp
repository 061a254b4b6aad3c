#include "core/OVLogEntry.h"

#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "platform/Clock.h"


OVLogEntry::OVLogEntry(const QString& message, int level)
    : OVEvent(kOVLog), mytime(platform::Clock::current().now())
{
    addNamedParameter(QStringLiteral("message"), message);
    addNamedParameter(QStringLiteral("level"), level);
}

QString OVLogEntry::message() const
{
    return getNamedParameter(QStringLiteral("message")).toString();
}

void OVLogEntry::setMessage(const QString& message)
{
    addNamedParameter(QStringLiteral("message"), message);
}

int OVLogEntry::level() const
{
    const QVariant value = getNamedParameter(QStringLiteral("level"));
    return value.isValid() ? value.toInt() : -1;
}

void OVLogEntry::setLevel(int level)
{
    addNamedParameter(QStringLiteral("level"), level);
}

std::exception_ptr OVLogEntry::err() const
{
    return getNamedParameter(QStringLiteral("err")).value<std::exception_ptr>();
}

void OVLogEntry::setErr(std::exception_ptr error)
{
    addNamedParameter(QStringLiteral("err"), QVariant::fromValue(error));
}

bool OVLogEntry::report() const
{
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

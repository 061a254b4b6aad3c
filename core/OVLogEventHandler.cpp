#include "core/OVLogEventHandler.h"

#include "core/OVAppLog.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"

OVLogEventHandler::OVLogEventHandler(int level)
{
    OVEventGlobals::ListenTo(this, &OVLog::log());
    myLevel = level;
    myMaximumLevel = 99;
}

OVLogEventHandler::~OVLogEventHandler()
{
    OVEventGlobals::stopListening(this);
}

void OVLogEventHandler::handleOVEvent(const OVEvent& event, OVBroadcasterInterface*)
{
    if (!event.is(OVLogEntry::kOVLog))
        return;
    const int entryLevel = event.getNamedParameter(OVLogEntry::kLevelParameter).toInt();
    if (entryLevel < myLevel || entryLevel > myMaximumLevel)
        return;
    if (const auto* entry = dynamic_cast<const OVLogEntry*>(&event)) {
        report(*entry);
        return;
    }
    // An "OVLog" event that is not an entry object still carries the entry's values.
    OVLogEntry copy(event.getNamedParameter(OVLogEntry::kMessageParameter).toString(), entryLevel);
    copy.dictionary() = event.dictionary();
    report(copy);
}

QString OVLogEventHandler::name() const
{
    const QString own = myName();
    return own.isEmpty() ? QStringLiteral("Generic Log Event Handler") : own;
}

void OVLogEventHandler::report(const OVLogEntry&)
{
}

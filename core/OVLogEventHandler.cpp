/*
 * Subscribes each sink to the application log and filters incoming OVLog events by the sink's
 * inclusive level range. Matching entries go to the virtual report, or are kept as copies while
 * the sink is held.
 */
#include "core/OVLogEventHandler.h"

#include "core/OVAppLog.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"

#include <optional>
#include <utility>

OVLogEventHandler::OVLogEventHandler(int level)
{
    OVEventGlobals::ListenTo(this, &OVLog::log());
    myLevel = level;
    // With the default level the range is 4 to 99.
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
    // A missing level reads as 0.
    const int entryLevel = event.getNamedParameter(OVLogEntry::kLevelParameter).toInt();
    // A held sink keeps what lies outside its range too: the range may change before release.
    if (!myHeld && !inRange(entryLevel))
        return;
    const auto* entry = dynamic_cast<const OVLogEntry*>(&event);
    // An "OVLog" event that is not an entry object still carries the entry's values.
    std::optional<OVLogEntry> copy;
    // The local copy lives only for this call, so a held entry is kept as its own shared copy.
    if (!entry) {
        copy.emplace(event.getNamedParameter(OVLogEntry::kMessageParameter).toString(), entryLevel);
        copy->dictionary() = event.dictionary();
        entry = &*copy;
    }
    if (myHeld)
        myKept.append(std::make_shared<OVLogEntry>(*entry));
    else
        report(*entry);
}

void OVLogEventHandler::release()
{
    // Clearing both before reporting sends an entry logged during a report out at once; e.g. with
    // range 4–99, kept entries of levels 2 and 5 yield only the 5.
    myHeld = false;
    const QList<std::shared_ptr<OVLogEntry>> kept = std::exchange(myKept, {});
    for (const auto& entry : kept) {
        if (inRange(entry->level()))
            report(*entry);
    }
}

QString OVLogEventHandler::name() const
{
    const QString own = myName();
    return own.isEmpty() ? QStringLiteral("Generic Log Event Handler") : own;
}

void OVLogEventHandler::report(const OVLogEntry&)
{
}

/*
 * Keeps the most recent log entries and broadcasts each new one to listeners through
 * OVEventGlobals. A newly added listener has the kept entries replayed to it.
 */
#include "core/OVAppLog.h"

#include "core/OVEventGlobals.h"
#include "core/OVLog.h"

#include <cstdio>

OVAppLog::OVAppLog()
{
    OVEventGlobals::startBroadcasting(this);
}

OVAppLog::~OVAppLog()
{
    OVEventGlobals::stopBroadcasting(this, true);
}

void OVAppLog::listenerAdded(OVListenerInterface* listener)
{
    // A copy: a replayed sink may log, which changes the list under the walk.
    const auto kept = entries;
    for (const auto& entry : kept)
        OVEventGlobals::broadcastEvent(this, *entry, listener);
}

void OVAppLog::broadcast(const OVLogEntry& entry)
{
    // Past kMaxNesting, an entry logged from inside a broadcast only goes to stderr and is not
    // stored, which stops a sink that logs from recursing without end.
    if (m_nesting >= kMaxNesting) {
        std::fprintf(stderr, "%s\n", qPrintable(entry.logString()));
        return;
    }
    if (howManyToRemember > 0) {
        // Trimming happens before the append, so the list can hold howManyToRemember + 1 entries.
        while (entries.size() > howManyToRemember)
            entries.removeFirst();
        entries.append(std::make_shared<OVLogEntry>(entry));
    }
    ++m_nesting;
    try {
        OVEventGlobals::broadcastEvent(this, entry);
    } catch (...) {
        // The depth is restored on an exception too, so a throwing listener does not leave later
        // entries counted as nested.
        --m_nesting;
        throw;
    }
    --m_nesting;
}

QString OVAppLog::text() const
{
    QStringList lines;
    for (const auto& entry : entries)
        lines.append(entry->logString());
    return lines.join(QStringLiteral("\r\n"));
}

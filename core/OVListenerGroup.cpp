/*
 * Keeps a broadcaster's listeners as raw pointers the group does not own, each at most once, and
 * delivers events by walking the list by index. Every method hands whatever escapes it to
 * OVEventGlobals::processEventError, with its own name as the location. Only the per-listener
 * catch in the walk passes false, so one listener's failure stays inside the loop.
 */
#include "core/OVListenerGroup.h"

#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"

void OVListenerGroup::addListener(OVListenerInterface* listener)
{
    try {
        // The contains check makes a second add change nothing, so a listener is called once per
        // broadcast.
        if (!m_listeners.contains(listener))
            m_listeners.append(listener);
    } catch (...) {
        OVEventGlobals::processEventError(std::current_exception(),
                                          QStringLiteral("OVListenerGroup.addListener"), true);
    }
}

void OVListenerGroup::removeListener(OVListenerInterface* listener)
{
    try {
        m_listeners.removeOne(listener);
    } catch (...) {
        OVEventGlobals::processEventError(std::current_exception(),
                                          QStringLiteral("OVListenerGroup.removeListener"), true);
    }
}

void OVListenerGroup::removeAllListeners(OVBroadcasterInterface* broadcaster, bool remember)
{
    try {
        // The walk runs from the end, so removing the current listener does not move the positions
        // still to visit.
        for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
            // If the list has shrunk below this position during the walk, the position is skipped
            // rather than read.
            if (i >= m_listeners.size())
                continue;
            OVListenerInterface* listener = m_listeners[i];
            removeListener(listener);
            if (remember)
                OVEventGlobals::rememberOrphanedListener(broadcaster, listener);
        }
    } catch (...) {
        OVEventGlobals::processEventError(std::current_exception(),
                                          QStringLiteral("OVListenerGroup.removeAllListeners"), true);
    }
}

void OVListenerGroup::broadcastEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    try {
        // No copy of the group: a listener that subscribes or leaves during the walk changes
        // what the rest of the walk sees, as the bus promises.
        for (qsizetype position = 0; position <= m_listeners.size() - 1; ++position) {
            // The bound is re-read on every turn and size() is signed, so an empty group gives a
            // bound of -1 and runs no turn.
            try {
                m_listeners.at(position)->handleOVEvent(event, broadcaster);
            } catch (...) {
                // The failing listener is named by its position, e.g. "Listener: 2" for the third.
                OVEventGlobals::processEventError(
                    std::current_exception(),
                    QStringLiteral("OVListenerGroup.broadcastEvent Listener: ") + QString::number(position),
                    false);
            }
        }
    } catch (...) {
        OVEventGlobals::processEventError(std::current_exception(),
                                          QStringLiteral("OVListenerGroup.broadcastEvent"), true);
    }
}

void OVListenerGroup::broadcastEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster,
                                     OVListenerInterface* listener)
{
    try {
        // A null listener is ignored; any other is called whether or not it is in this group.
        if (listener)
            listener->handleOVEvent(event, broadcaster);
    } catch (...) {
        OVEventGlobals::processEventError(
            std::current_exception(), QStringLiteral("OVListenerGroup.broadcastEvent to one listener"), true);
    }
}

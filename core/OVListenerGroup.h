#pragma once

#include <QList>

class OVBroadcasterInterface;
class OVEvent;
class OVListenerInterface;

// The listeners of one broadcaster, walked by position; a listener stands in it once.
class OVListenerGroup final {
public:
    void addListener(OVListenerInterface* listener);
    void removeListener(OVListenerInterface* listener);
    void removeAllListeners(OVBroadcasterInterface* broadcaster, bool remember);
    // Delivers to every listener; one listener's failure is logged and the walk goes on.
    void broadcastEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster);
    // Delivers to one listener, which need not be in the group; a failure leaves to the caller.
    void broadcastEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster,
                        OVListenerInterface* listener);

    int count() const { return static_cast<int>(m_listeners.size()); }
    bool contains(OVListenerInterface* listener) const { return m_listeners.contains(listener); }

private:
    QList<OVListenerInterface*> m_listeners;
};

#pragma once

#include <QString>

class OVListenerInterface;

// An event source. Destroying one takes it off the bus, so no listener hears from a
// source that is gone.
class OVBroadcasterInterface {
public:
    virtual ~OVBroadcasterInterface();

    // Called right after a listener subscribed, so the source can replay its current state
    // to that listener alone.
    virtual void listenerAdded(OVListenerInterface* listener) = 0;
    // The name under which the listeners of a stopped source wait to be attached again.
    virtual QString getBroadcasterName() const = 0;

protected:
    OVBroadcasterInterface() = default;
    OVBroadcasterInterface(const OVBroadcasterInterface&) = default;
    OVBroadcasterInterface& operator=(const OVBroadcasterInterface&) = default;
};

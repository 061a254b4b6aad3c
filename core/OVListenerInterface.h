#pragma once

class OVBroadcasterInterface;
class OVEvent;

// An event sink. Destroying one takes it out of every group and forgets it, so the bus
// never calls a listener that is gone.
class OVListenerInterface {
public:
    virtual ~OVListenerInterface();

    virtual void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) = 0;

protected:
    OVListenerInterface() = default;
    OVListenerInterface(const OVListenerInterface&) = default;
    OVListenerInterface& operator=(const OVListenerInterface&) = default;
};

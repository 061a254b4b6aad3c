#pragma once

#include <QString>
#include <exception>

class OVBroadcasterInterface;
class OVEvent;
class OVListenerGroup;
class OVListenerInterface;

// The process-wide event bus: immediate, synchronous delivery on the caller's thread.
namespace OVEventGlobals {

void ListenTo(OVListenerInterface* listener, OVBroadcasterInterface* broadcaster);
void stopListening(OVListenerInterface* listener);
void startBroadcasting(OVBroadcasterInterface* broadcaster);
void stopBroadcasting(OVBroadcasterInterface* broadcaster, bool remember);
void broadcastEvent(OVBroadcasterInterface* broadcaster, const OVEvent& event);
void broadcastEvent(OVBroadcasterInterface* broadcaster, const OVEvent& event, OVListenerInterface* listener);
void rememberOrphanedListener(OVBroadcasterInterface* broadcaster, OVListenerInterface* listener);

// Nil when the broadcaster is not registered.
OVListenerGroup* getBroadcastersGroup(OVBroadcasterInterface* broadcaster);
bool isRemembered(OVListenerInterface* listener);

// Called by the destructors of the interfaces: whatever is destroyed leaves every table.
void forgetListener(OVListenerInterface* listener);
void forgetBroadcaster(OVBroadcasterInterface* broadcaster);

void processEventError(std::exception_ptr error, const QString& location, bool reraise);

} // namespace OVEventGlobals

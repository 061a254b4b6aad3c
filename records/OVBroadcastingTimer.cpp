#include "records/OVBroadcastingTimer.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"

OVBroadcastingTimer::OVBroadcastingTimer(const QString& name) : myName(name)
{
    // A timer never fires before control is back in the event loop, so the listener that
    // the caller attaches right after this returns still hears the event.
    m_timer.setAction([this] { trigger(); });
    m_timer.setPeriod(1);
    m_timer.setMode(platform::Timer::Mode::Single);
    OVEventGlobals::startBroadcasting(this);
}

void OVBroadcastingTimer::trigger()
{
    // A listener may destroy the timer in its reaction; nothing of it is touched afterwards.
    OVEventGlobals::broadcastEvent(this, OVEvent(kTimerAction));
}

void OVBroadcastingTimer::destroy()
{
    OVEventGlobals::stopBroadcasting(this, false);
}

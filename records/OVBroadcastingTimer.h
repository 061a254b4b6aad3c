#pragma once

#include "core/OVBroadcasterInterface.h"
#include "platform/Timer.h"

#include <QString>

// Defers a piece of work to the next turn of the event loop: the caller makes the timer,
// listens to it and returns; "TimerAction" arrives from the timer once, 1 ms later. The
// event carries no values; listeners tell timers apart by their broadcaster name.
class OVBroadcastingTimer final : public OVBroadcasterInterface {
public:
    // The event goes out and is told apart by this name only, so a misspelt name does not compile.
    static constexpr QLatin1String kTimerAction{"TimerAction"};

    explicit OVBroadcastingTimer(const QString& name);
    OVBroadcastingTimer(const OVBroadcastingTimer&) = delete;
    OVBroadcastingTimer& operator=(const OVBroadcastingTimer&) = delete;

    // Sends "TimerAction" to the listeners now; the timer's firing calls it.
    void trigger();
    // Detaches the listeners without remembering them and takes the timer off the bus.
    void destroy();

    QString getBroadcasterName() const override { return myName; }
    void listenerAdded(OVListenerInterface*) override {}

private:
    QString myName;
    platform::Timer m_timer;
};

#pragma once

#include "core/OVListenerInterface.h"

#include <QString>
#include <functional>

// Turns the bus events of worker threads into events of its own, each with the name of the
// thread that sent it, so that a window can follow a background job through handlers. An
// event it does not know, or from a source that is no worker thread, goes to receivedEvent
// unchanged. An event without a handler is not raised. Subscribe it with
// OVEventGlobals::ListenTo; it unsubscribes itself when it closes or goes.
class OVThreadListener final : public OVListenerInterface {
public:
    OVThreadListener() = default;
    ~OVThreadListener() override;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;
    // Stops listening to every broadcaster, then raises closed.
    void close();

    std::function<void(const OVEvent&, OVBroadcasterInterface*)> receivedEvent;
    std::function<void(const QString& name)> cancelled;
    std::function<void(const QString& name)> completed;
    std::function<void(const QString& status, const QString& name)> status;
    std::function<void(double value, double maximum, const QString& name)> progress;
    std::function<void()> closed;
    std::function<void(const QString& name)> started;
    std::function<void(const QString& name)> paused;
    std::function<void(const QString& name)> resumed;
    std::function<void(const QString& name)> cleanUp;
};

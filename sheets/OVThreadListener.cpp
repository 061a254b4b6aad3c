#include "sheets/OVThreadListener.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "records/OVBroadcastingThread.h"

OVThreadListener::~OVThreadListener() = default;

void OVThreadListener::close()
{
    OVEventGlobals::stopListening(this);
    if (closed)
        closed();
}

void OVThreadListener::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    const auto* thread = dynamic_cast<OVBroadcastingThread*>(source);
    if (!thread) {
        if (receivedEvent)
            receivedEvent(event, source);
        return;
    }
    const QString name = thread->name();
    const QString& what = event.name;
    const auto raise = [&](const std::function<void(const QString&)>& handler) {
        if (handler)
            handler(name);
    };
    if (what == OVBroadcastingThread::kCancelled)
        raise(cancelled);
    else if (what == OVBroadcastingThread::kStarted)
        raise(started);
    else if (what == OVBroadcastingThread::kCompleted)
        raise(completed);
    else if (what == OVBroadcastingThread::kStatus) {
        if (status)
            status(event.getNamedParameter(QStringLiteral("status")).toString(), name);
    } else if (what == OVBroadcastingThread::kProgress) {
        if (progress)
            progress(event.getNamedParameter(QStringLiteral("value")).toDouble(),
                     event.getNamedParameter(QStringLiteral("maximum")).toDouble(), name);
    } else if (what == OVBroadcastingThread::kPaused)
        raise(paused);
    else if (what == OVBroadcastingThread::kResumed)
        raise(resumed);
    else if (what == OVBroadcastingThread::kCleanUp)
        raise(cleanUp);
    else if (receivedEvent)
        receivedEvent(event, source);
}

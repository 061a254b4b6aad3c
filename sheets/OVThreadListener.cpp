/*
 * Turns broadcasts from an OVBroadcastingThread into calls of the callbacks for each kind, passing
 * the thread's name. Events from other sources, and thread events of no listed kind, go to
 * receivedEvent. close unsubscribes first, then runs closed.
 */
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
    // A source that is no thread skips the kind checks entirely.
    const auto* thread = dynamic_cast<OVBroadcastingThread*>(source);
    if (!thread) {
        if (receivedEvent)
            receivedEvent(event, source);
        return;
    }
    const QString name = thread->name();
    // An unset handler makes its kind do nothing; the event does not fall through to
    // receivedEvent.
    const auto raise = [&](const std::function<void(const QString&)>& handler) {
        if (handler)
            handler(name);
    };
    if (event.is(OVBroadcastingThread::kCancelled))
        raise(cancelled);
    else if (event.is(OVBroadcastingThread::kStarted))
        raise(started);
    else if (event.is(OVBroadcastingThread::kCompleted))
        raise(completed);
    else if (event.is(OVBroadcastingThread::kStatus)) {
        // Status and progress also pass their named parameters before the name: the status text,
        // or the value and the maximum as doubles.
        if (status)
            status(event.getNamedParameter(OVBroadcastingThread::kStatusParameter).toString(), name);
    } else if (event.is(OVBroadcastingThread::kProgress)) {
        if (progress)
            progress(event.getNamedParameter(OVBroadcastingThread::kValueParameter).toDouble(),
                     event.getNamedParameter(OVBroadcastingThread::kMaximumParameter).toDouble(), name);
    } else if (event.is(OVBroadcastingThread::kPaused))
        raise(paused);
    else if (event.is(OVBroadcastingThread::kResumed))
        raise(resumed);
    else if (event.is(OVBroadcastingThread::kCleanUp))
        raise(cleanUp);
    else if (receivedEvent)
        receivedEvent(event, source);
}

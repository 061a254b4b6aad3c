/*
 * Watches a single session and, when an event arrives while the main window is closed, queues one
 * look on the event loop. The look shows the window only if the session is then still tracking.
 */
#include "app/TrackingWindowOpener.h"

#include "core/OVEventGlobals.h"
#include "tracking/HMSession.h"

#include <utility>

TrackingWindowOpener::TrackingWindowOpener(std::function<void()> show, std::function<bool()> isOpen)
    : myShow(std::move(show)), myIsOpen(std::move(isOpen))
{
}

void TrackingWindowOpener::listenTo(const std::shared_ptr<HMSession>& session)
{
    if (mySession.lock() == session)
        return;
    OVEventGlobals::stopListening(this);
    mySession = session;
    OVEventGlobals::ListenTo(this, session.get());
}

void TrackingWindowOpener::handleOVEvent(const OVEvent&, OVBroadcasterInterface*)
{
    // myLookPending folds every event of one action into a single queued look. look clears it, so
    // events after that queue a new one.
    if (myLookPending || myIsOpen())
        return;
    myLookPending = true;
    QMetaObject::invokeMethod(
        this, [this] { look(); }, Qt::QueuedConnection);
}

void TrackingWindowOpener::look()
{
    myLookPending = false;
    const auto session = mySession.lock();
    if (session && session->isTracking() && !myIsOpen())
        myShow();
}

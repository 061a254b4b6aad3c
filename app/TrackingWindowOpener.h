#pragma once

#include "core/OVListenerInterface.h"

#include <QObject>
#include <functional>
#include <memory>

class HMSession;

// Opens the main window when the session tracks while it is closed: an undo in another window
// may start tracking after the main window closed, and what runs is shown there, where the
// program asks before it quits with it. It looks once the session's action is over, from the
// event loop, so that a window never opens in the middle of an action, nor for one that was
// rolled back.
class TrackingWindowOpener final : public QObject, public OVListenerInterface {
public:
    // show opens the main window; isOpen tells whether it is open.
    TrackingWindowOpener(std::function<void()> show, std::function<bool()> isOpen);

    // Hears the session from now on, and no other; hearing it again changes nothing.
    void listenTo(const std::shared_ptr<HMSession>& session);

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

private:
    void look();

    std::function<void()> myShow;
    std::function<bool()> myIsOpen;
    std::weak_ptr<HMSession> mySession;
    bool myLookPending = false;
};

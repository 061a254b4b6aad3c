#pragma once

#include "platform/Timer.h"
#include "tagboard/hmTagBoard.h"

#include <optional>

// Finishes a mouse gesture of the canvas after the system's double-click interval: when it
// fires it calls the canvas's MouseUpDone once. It counts from its construction on the
// installed clock. The canvas of this program completes every mouse-up at once and starts
// none; it kills a pending one.
class HMTagClickTimer final {
public:
    // The interval defaults to the desktop's double-click interval in milliseconds.
    explicit HMTagClickTimer(hmTagBoard& canvas, std::optional<qint64> interval = std::nullopt);

    // Stops the timer and lets go of the canvas, so it never calls it.
    void Kill();
    qint64 period() const { return myTimer.period(); }
    bool isActive() const { return myTimer.isActive(); }

    static qint64 doubleClickInterval();

private:
    void Event_Action();

    hmTagBoard::Handle myCanvas;
    platform::Timer myTimer;
};

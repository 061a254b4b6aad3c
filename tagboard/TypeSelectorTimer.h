#pragma once

#include "platform/Timer.h"

class TypeSelector;

// The end-of-typing timer of a TypeSelector: 1200 ms after the last Restart it tells the
// selector that the typing paused. It runs on the installed clock.
class TypeSelectorTimer final {
public:
    static constexpr qint64 kPause = 1200;

    explicit TypeSelectorTimer(TypeSelector* selector);

    // Starts the 1200 ms again from now.
    void Restart();
    void stop();
    // Lets go of the selector; the timer never calls it again.
    void Destroy();
    bool isActive() const { return myTimer.isActive(); }

protected:
    void Event_Action();

    TypeSelector* mySelector = nullptr;

private:
    platform::Timer myTimer;
};

#pragma once

#include "platform/Timer.h"

#include <functional>

// Ends the launch: made by the application's Open as one of its last steps, it fires once,
// 1 ms later on the installed clock, that is on the first turn of the event loop after
// Open, and then tells the application that opening is complete.
class PostLaunchTimer final {
public:
    // openingIsComplete is the application's OpeningIsComplete, which releases this timer.
    explicit PostLaunchTimer(std::function<void()> openingIsComplete);

    const platform::Timer& timer() const { return m_timer; }

private:
    platform::Timer m_timer;
};

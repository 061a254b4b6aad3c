/*
 * Sets up a single-shot timer, 1 ms long, that runs the opening-complete callback.
 */
#include "shell/PostLaunchTimer.h"

PostLaunchTimer::PostLaunchTimer(std::function<void()> openingIsComplete)
    : m_timer(std::move(openingIsComplete))
{
    m_timer.setPeriod(1);
    m_timer.setMode(platform::Timer::Mode::Single);
}

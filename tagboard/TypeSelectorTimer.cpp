/*
 * Wraps a platform::Timer that, armed in Single mode, tells its selector after kPause; Destroy
 * clears the pointer.
 */
#include "tagboard/TypeSelectorTimer.h"

#include "tagboard/TypeSelector.h"

TypeSelectorTimer::TypeSelectorTimer(TypeSelector* selector) : mySelector(selector)
{
    myTimer.setPeriod(kPause);
    myTimer.setMode(platform::Timer::Mode::Off);
    myTimer.setAction([this] { Event_Action(); });
}

void TypeSelectorTimer::Restart()
{
    // Turning it off first drops a pending shot, so the pause counts from this call.
    myTimer.setMode(platform::Timer::Mode::Off);
    myTimer.setMode(platform::Timer::Mode::Single);
}

void TypeSelectorTimer::stop()
{
    myTimer.setMode(platform::Timer::Mode::Off);
}

void TypeSelectorTimer::Destroy()
{
    stop();
    mySelector = nullptr;
}

void TypeSelectorTimer::Event_Action()
{
    if (mySelector)
        mySelector->DoneTyping();
}

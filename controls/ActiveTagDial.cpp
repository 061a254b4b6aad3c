/*
 * Drives the dial from the platform clock: Restarted records the start and a maximum of 30, and
 * Update sets the elapsed seconds.
 */
#include "controls/ActiveTagDial.h"

#include "platform/Clock.h"

namespace {

double microseconds()
{
    // Milliseconds scaled up, so the precision stays whole milliseconds.
    return double(platform::Clock::current().elapsedMs()) * 1000.0;
}

} // namespace

ActiveTagDial::ActiveTagDial(QWidget* parent) : OVEverySecondDial(parent)
{
}

void ActiveTagDial::Restarted()
{
    setMaximum(30);
    startTime = microseconds();
}

void ActiveTagDial::Update()
{
    setValue((microseconds() - startTime) / 1000000.0);
}

/*
 * Wraps platform::Timer as a single-shot countdown that calls its target's TypeTimerAction when it
 * ends. Mode() reads 1 only while the countdown runs in single mode. After destroy clears the
 * target, setMode(1) can only stop the timer and fire does nothing.
 */
#include "editors/OVEditFieldTimer.h"

#include "editors/ovTypingTarget.h"

OVEditFieldTimer::OVEditFieldTimer(ovTypingTarget* target) : myTarget(target)
{
    m_timer.setAction([this] { fire(); });
    m_timer.setPeriod(kPeriodMs);
    m_timer.setMode(platform::Timer::Mode::Single);
}

void OVEditFieldTimer::Reset()
{
    // Stopping and then starting again runs the full period from now.
    setMode(0);
    setMode(1);
}

void OVEditFieldTimer::destroy()
{
    setMode(0);
    myTarget = nullptr;
}

int OVEditFieldTimer::Mode() const
{
    return m_timer.mode() == platform::Timer::Mode::Single && m_timer.isActive() ? 1 : 0;
}

void OVEditFieldTimer::setMode(int mode)
{
    // Without a target the timer can only be stopped.
    if (mode == 1 && myTarget)
        m_timer.setMode(platform::Timer::Mode::Single);
    else
        m_timer.setMode(platform::Timer::Mode::Off);
}

void OVEditFieldTimer::setPeriod(qint64 ms)
{
    m_timer.setPeriod(ms);
}

void OVEditFieldTimer::fire()
{
    if (myTarget)
        myTarget->TypeTimerAction();
}

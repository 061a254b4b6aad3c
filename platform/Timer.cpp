/*
 * Wraps a TimerEngine that the installed Clock makes on the first start; the engine calls fire,
 * which runs the action through guardedCall. setMode always restarts, setPeriod restarts only a
 * running timer, and Off stops the engine.
 */
#include "platform/Timer.h"

#include "platform/UnhandledException.h"

namespace platform {

Timer::Timer() = default;

Timer::Timer(std::function<void()> action) : m_action(std::move(action))
{
}

Timer::~Timer() = default;

void Timer::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

void Timer::setPeriod(qint64 ms)
{
    // A negative period is stored as 0, so -5 becomes 0.
    m_period = qMax<qint64>(0, ms);
    if (isActive())
        restart();
}

void Timer::setMode(Mode mode)
{
    m_mode = mode;
    restart();
}

void Timer::reset()
{
    restart();
}

bool Timer::isActive() const
{
    return m_engine && m_engine->isActive();
}

void Timer::restart()
{
    if (m_mode == Mode::Off) {
        if (m_engine)
            m_engine->stop();
        return;
    }
    if (!m_engine)
        m_engine = Clock::current().makeTimerEngine([this] { fire(); });
    m_engine->start(m_period, m_mode == Mode::Multiple);
}

void Timer::fire()
{
    // Single turns Off before the action runs, so the action can arm the timer again through
    // setMode.
    if (m_mode == Mode::Single)
        m_mode = Mode::Off;
    if (!m_action)
        return;
    // The action may delete this timer; keep what we need on the stack.
    auto action = m_action;
    guardedCall(action, "Timer.Action");
}

} // namespace platform

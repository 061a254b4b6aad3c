/*
 * Runs a body on a fiber that the event loop enters from a single-shot timer, and switches back
 * out only at yield, sleep, block or kill. The state has three parts: the fiber (alive or not),
 * the readiness (ready, sleeping or waiting) and the suspended flag, and a turn enters the fiber
 * only when it is ready and not suspended. enter marks the thread current for the length of the
 * resume, finish clears everything once the fiber ends, and a kill request becomes
 * ThreadEndException at the thread's next switch.
 */
#include "platform/CooperativeThread.h"

#include "platform/Fiber.h"
#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"

#include <QtGlobal>

namespace platform {

namespace {

// The thread whose fiber is being resumed; enter saves and restores it, so a thread resumed from
// another one leaves the outer one current again.
thread_local CooperativeThread* t_thread = nullptr;

bool isThreadEnd(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ThreadEndException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

CooperativeThread::CooperativeThread(std::function<void()> body) : m_body(std::move(body))
{
    m_turnTimer.setAction([this] { turn(); });
}

CooperativeThread::~CooperativeThread()
{
    if (!m_fiber)
        return;
    // Killing from inside would throw out of the destructor while its own fiber still runs.
    if (isCurrent())
        qFatal("A cooperative thread was destroyed by its own work");
    try {
        kill();
    } catch (...) {
        // The work failed while it unwound; its owner is going, so the hook is told instead.
        reportUnhandledException(std::current_exception());
    }
}

CooperativeThread* CooperativeThread::current()
{
    return t_thread;
}

bool CooperativeThread::isCurrent() const
{
    return t_thread == this;
}

void CooperativeThread::run()
{
    if (m_fiber)
        return;
    m_fiber = std::make_unique<Fiber>(m_body);
    m_readiness = Readiness::Ready;
    m_suspended = false;
    m_killRequested = false;
    scheduleTurn(0);
}

void CooperativeThread::suspend()
{
    if (m_fiber)
        m_suspended = true;
}

void CooperativeThread::resume()
{
    if (!m_fiber || !m_suspended)
        return;
    m_suspended = false;
    // A sleeping thread keeps its wake-up time; a ready one gets the next turn.
    if (m_readiness == Readiness::Ready && !m_fiber->running())
        scheduleTurn(0);
}

void CooperativeThread::sleep(qint64 ms)
{
    if (!m_fiber)
        return;
    m_readiness = Readiness::Sleeping;
    scheduleTurn(ms);
    if (isCurrent())
        switchAway();
}

void CooperativeThread::kill()
{
    if (!m_fiber)
        return;
    m_killRequested = true;
    if (isCurrent())
        throw ThreadEndException(QStringLiteral("The thread was killed."));
    m_turnTimer.setMode(Timer::Mode::Off);
    // A fiber that never ran has no work to unwind, so it is dropped without being entered.
    if (!m_fiber->started()) {
        finish();
        return;
    }
    // Running but not current: it resumed the thread that asked, and ends at its own next
    // yield point once control is back in it.
    if (m_fiber->running())
        return;
    // Work that catches the thread-end exception and yields again gets it again.
    while (m_fiber)
        enter();
}

CooperativeThread::State CooperativeThread::state() const
{
    if (!m_fiber)
        return State::NotRunning;
    if (m_suspended)
        return State::Suspended;
    switch (m_readiness) {
    case Readiness::Sleeping:
        return State::Sleeping;
    case Readiness::Waiting:
        return State::Waiting;
    case Readiness::Ready:
        break;
    }
    return State::Running;
}

void CooperativeThread::yield()
{
    CooperativeThread* self = t_thread;
    if (!self || Fiber::current() != self->m_fiber.get())
        return;
    self->throwIfKilled();
    // A suspended, sleeping or waiting thread gets no new turn here; resume, its sleep timer or
    // wake provides it.
    if (!self->m_suspended && self->m_readiness == Readiness::Ready)
        self->scheduleTurn(0);
    self->switchAway();
}

void CooperativeThread::block()
{
    if (!isCurrent())
        throw RuntimeException(QStringLiteral("only a cooperative thread can wait"));
    throwIfKilled();
    m_readiness = Readiness::Waiting;
    // With the timer off, only wake gives a waiting thread its next turn.
    m_turnTimer.setMode(Timer::Mode::Off);
    switchAway();
}

void CooperativeThread::wake()
{
    if (!m_fiber || m_readiness != Readiness::Waiting)
        return;
    m_readiness = Readiness::Ready;
    if (!m_suspended && !m_fiber->running())
        scheduleTurn(0);
}

void CooperativeThread::turn()
{
    if (!m_fiber || m_fiber->running())
        return;
    if (m_readiness == Readiness::Sleeping)
        m_readiness = Readiness::Ready;
    if (m_suspended || m_readiness != Readiness::Ready)
        return;
    enter();
}

void CooperativeThread::enter()
{
    CooperativeThread* const previous = t_thread;
    t_thread = this;
    try {
        m_fiber->resume();
    } catch (...) {
        t_thread = previous;
        throw;
    }
    t_thread = previous;
    if (m_fiber->finished())
        finish();
}

void CooperativeThread::finish()
{
    // The error is taken before the fiber is reset, and the state is cleared before it is
    // rethrown, so the thread can run again even when its body failed.
    const std::exception_ptr error = m_fiber->takeError();
    m_fiber.reset();
    m_turnTimer.setMode(Timer::Mode::Off);
    m_readiness = Readiness::Ready;
    m_suspended = false;
    m_killRequested = false;
    // Back on the side that resumed the fiber, the error travels on as any other would.
    if (error && !isThreadEnd(error))
        std::rethrow_exception(error);
}

void CooperativeThread::switchAway()
{
    Fiber::yield();
    throwIfKilled();
}

void CooperativeThread::throwIfKilled() const
{
    if (m_killRequested)
        throw ThreadEndException(QStringLiteral("The thread was killed."));
}

void CooperativeThread::scheduleTurn(qint64 ms)
{
    m_turnTimer.setPeriod(ms);
    m_turnTimer.setMode(Timer::Mode::Single);
}

} // namespace platform

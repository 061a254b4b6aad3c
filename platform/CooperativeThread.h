#pragma once

#include "platform/Timer.h"

#include <functional>
#include <memory>

namespace platform {

class Fiber;

// The framework's cooperative thread: a fiber on the main thread that the event loop
// resumes through a timer on the installed clock, so tests drive it with the virtual
// clock. It and the main thread switch only at its yield points (yield, sleep, a wait for a
// semaphore); everything it touches is touched by one OS thread only.
//
// A killed thread receives ThreadEndException at the yield point where it stands, so its
// work unwinds normally. What its body raises stays inside the fiber and is rethrown on the
// main side by the turn that resumed it (reaching the unhandled-exception hook of the
// timer), or by kill(); ThreadEndException itself ends the thread quietly.
class CooperativeThread final {
public:
    enum class State { Running, Waiting, Suspended, Sleeping, NotRunning };

    explicit CooperativeThread(std::function<void()> body);
    // Kills a thread that is still alive, unwinding its work before its owner goes.
    ~CooperativeThread();
    CooperativeThread(const CooperativeThread&) = delete;
    CooperativeThread& operator=(const CooperativeThread&) = delete;

    // Starts the body on a later turn of the event loop; does nothing while the thread is
    // alive. A thread that has ended may run again.
    void run();
    // A suspended thread is not resumed until resume(). Called by the thread itself, it
    // takes effect at its next yield point: a thread never stops in the middle of a step.
    void suspend();
    void resume();
    // Keeps the thread from running for ms milliseconds of the clock; called by the thread
    // itself, it switches away at once.
    void sleep(qint64 ms);
    // Ends the thread: its work unwinds from the yield point where it stands before kill()
    // returns. Called by the thread itself, it raises ThreadEndException at once.
    void kill();

    State state() const;
    bool isCurrent() const;

    // The cooperative thread whose body is executing; null on the main thread.
    static CooperativeThread* current();
    // Gives the event loop and the other threads a turn; returns on a later turn. On the
    // main thread it returns at once.
    static void yield();

    // For waits: the current thread stops (state Waiting) until another party wakes it.
    void block();
    void wake();

private:
    enum class Readiness { Ready, Sleeping, Waiting };

    void turn();
    void enter();
    void finish();
    void switchAway();
    void throwIfKilled() const;
    void scheduleTurn(qint64 ms);

    std::function<void()> m_body;
    std::unique_ptr<Fiber> m_fiber;
    Timer m_turnTimer;
    Readiness m_readiness = Readiness::Ready;
    bool m_suspended = false;
    bool m_killRequested = false;
};

} // namespace platform

#pragma once

#include <deque>

namespace platform {

class CooperativeThread;

// The framework's counting semaphore. A cooperative thread that finds no permit waits
// (state Waiting) until one is released, first come first served. The main thread runs
// every cooperative thread, so it can never wait for one: there a missing permit raises.
class Semaphore final {
public:
    explicit Semaphore(int permits = 1);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Takes a permit when one is free; never waits.
    bool tryAcquire();
    void acquire();
    void release();
    int available() const { return m_permits; }

private:
    int m_permits;
    std::deque<CooperativeThread*> m_waiters;
};

} // namespace platform

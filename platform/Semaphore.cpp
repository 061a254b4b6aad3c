#include "platform/Semaphore.h"

#include "platform/CooperativeThread.h"
#include "platform/RuntimeException.h"

#include <algorithm>

namespace platform {

Semaphore::Semaphore(int permits) : m_permits(permits)
{
}

bool Semaphore::tryAcquire()
{
    if (m_permits <= 0)
        return false;
    --m_permits;
    return true;
}

void Semaphore::acquire()
{
    if (tryAcquire())
        return;
    CooperativeThread* const self = CooperativeThread::current();
    if (!self)
        throw RuntimeException(
            QStringLiteral("The main thread cannot wait for a semaphore that a thread holds."));
    m_waiters.push_back(self);
    // A thread killed while it waits leaves the queue as it unwinds.
    struct LeaveQueue {
        std::deque<CooperativeThread*>& waiters;
        CooperativeThread* self;
        ~LeaveQueue() { waiters.erase(std::remove(waiters.begin(), waiters.end(), self), waiters.end()); }
    } leave{m_waiters, self};
    while (m_permits <= 0)
        self->block();
    --m_permits;
}

void Semaphore::release()
{
    ++m_permits;
    // Waiters stay queued until they hold a permit, so the first ones in line are woken, as
    // many as there are permits; waking one that is already due does nothing.
    const auto due =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(m_permits, 0)), m_waiters.size());
    for (std::size_t i = 0; i < due; ++i)
        m_waiters[i]->wake();
}

} // namespace platform

/*
 * A reentrant lock built on a one-permit semaphore, keyed by the current cooperative thread with
 * null for the main thread; the depth counts nested enters and only the last leave releases the
 * semaphore.
 */
#include "platform/CriticalSection.h"

#include "platform/CooperativeThread.h"
#include "platform/RuntimeException.h"

namespace platform {

bool CriticalSection::heldByCaller() const
{
    // The depth check matters: with the section free the owner is null, and on the main thread
    // current() is null too.
    return m_depth > 0 && m_owner == CooperativeThread::current();
}

void CriticalSection::enter()
{
    if (heldByCaller()) {
        ++m_depth;
        return;
    }
    m_gate.acquire();
    m_owner = CooperativeThread::current();
    m_depth = 1;
}

bool CriticalSection::tryEnter()
{
    if (heldByCaller()) {
        ++m_depth;
        return true;
    }
    if (!m_gate.tryAcquire())
        return false;
    m_owner = CooperativeThread::current();
    m_depth = 1;
    return true;
}

void CriticalSection::leave()
{
    if (!heldByCaller())
        throw RuntimeException(
            QStringLiteral("A critical section was left by a thread that does not hold it."));
    if (--m_depth > 0)
        return;
    m_owner = nullptr;
    m_gate.release();
}

} // namespace platform

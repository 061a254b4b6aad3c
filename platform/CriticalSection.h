#pragma once

#include "platform/Semaphore.h"

namespace platform {

class CooperativeThread;

// The framework's critical section: a lock that the thread holding it may enter again,
// freed when each enter has had its leave. Another cooperative thread waits for it; the
// main thread cannot wait for a cooperative thread, so there a held section raises.
// Since threads switch only at yield points, work that does not yield while inside never
// meets a held section.
class CriticalSection final {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    bool tryEnter();
    // Raises RuntimeException when the calling thread does not hold the section.
    void leave();
    bool isHeld() const { return m_depth > 0; }

    // Holds the section for the life of a scope.
    class Scope final {
    public:
        explicit Scope(CriticalSection& section) : m_section(section) { m_section.enter(); }
        ~Scope() { m_section.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CriticalSection& m_section;
    };

private:
    bool heldByCaller() const;

    Semaphore m_gate{1};
    // Null while the main thread holds it.
    CooperativeThread* m_owner = nullptr;
    int m_depth = 0;
};

} // namespace platform

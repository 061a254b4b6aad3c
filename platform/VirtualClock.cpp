/*
 * A test clock whose time moves only when advance, sleep or runPending is called. Each timer
 * engine registers with the clock and, while active, sits once in m_queue under a key of due time
 * and sequence number. fireNextDueBy takes the earliest entry, moves elapsed time up to its due
 * moment, fires it and drains posted Qt events. The destructor detaches the remaining engines, so
 * an engine that outlives its clock does nothing.
 */
#include "platform/VirtualClock.h"

#include "platform/DateText.h"

#include <QCoreApplication>

namespace platform {

class VirtualClock::Engine final : public TimerEngine {
public:
    Engine(VirtualClock* clock, std::function<void()> fire) : m_clock(clock), m_fire(std::move(fire))
    {
        // Registered so that the clock's destructor can detach it; a detached engine skips the
        // clock on its own destruction.
        m_clock->m_engines.insert(this);
    }
    ~Engine() override
    {
        if (m_clock) {
            m_clock->unschedule(this);
            m_clock->m_engines.erase(this);
        }
    }
    void start(qint64 intervalMs, bool repeating) override
    {
        if (!m_clock)
            return;
        m_interval = qMax<qint64>(0, intervalMs);
        m_repeating = repeating;
        m_clock->schedule(this, m_clock->m_elapsed + m_interval);
    }
    void stop() override
    {
        if (m_clock)
            m_clock->unschedule(this);
    }
    bool isActive() const override { return m_active; }

    void detach()
    {
        m_clock = nullptr;
        m_active = false;
    }
    void fire(qint64 at)
    {
        m_active = false;
        // Rescheduled before the action runs, so a stop() inside the action cancels the repeat; an
        // interval of 0 repeats 1 ms later (at 5, then 6), so advance always ends.
        if (m_repeating && m_clock)
            m_clock->schedule(this, at + qMax<qint64>(1, m_interval));
        m_fire();
    }

    VirtualClock* m_clock;
    std::function<void()> m_fire;
    qint64 m_interval = 0;
    bool m_repeating = false;
    bool m_active = false;
    std::pair<qint64, quint64> m_key;
};

VirtualClock::VirtualClock(QDateTime start)
    : m_start(start.isValid() ? std::move(start)
                              : DateText::resolveOne(QDate(2026, 3, 2), QTime(9, 0),
                                                     DateText::Resolution::relativeToBefore()))
{
}

VirtualClock::~VirtualClock()
{
    for (Engine* engine : m_engines)
        engine->detach();
}

QDateTime VirtualClock::now() const
{
    return DateText::heldMoment(m_start.toMSecsSinceEpoch() + m_elapsed + m_wallOffsetMs);
}

qint64 VirtualClock::elapsedMs() const
{
    return m_elapsed;
}

std::unique_ptr<TimerEngine> VirtualClock::makeTimerEngine(std::function<void()> fire)
{
    return std::make_unique<Engine>(this, std::move(fire));
}

void VirtualClock::schedule(Engine* engine, qint64 due)
{
    unschedule(engine);
    // The rising sequence keeps keys unique, and the unschedule above keeps each engine in the
    // queue at most once.
    engine->m_key = {due, m_sequence++};
    engine->m_active = true;
    m_queue.emplace(engine->m_key, engine);
}

void VirtualClock::unschedule(Engine* engine)
{
    if (engine->m_active)
        m_queue.erase(engine->m_key);
    engine->m_active = false;
}

bool VirtualClock::fireNextDueBy(qint64 limit)
{
    if (m_queue.empty() || m_queue.begin()->first.first > limit)
        return false;
    auto it = m_queue.begin();
    Engine* engine = it->second;
    const qint64 due = it->first.first;
    m_queue.erase(it);
    engine->m_active = false;
    // qMax keeps time from ever going backwards.
    m_elapsed = qMax(m_elapsed, due);
    engine->fire(m_elapsed);
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
    return true;
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_elapsed + qMax<qint64>(0, ms);
    // The queue is read again after each firing, so timers scheduled by actions also fire if due
    // by target: advance(100) with a 30 ms repeating timer fires at 30, 60 and 90.
    while (fireNextDueBy(target)) {
    }
    // A nested advance from inside a timer action may already have gone further.
    m_elapsed = qMax(m_elapsed, target);
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
}

void VirtualClock::sleep(qint64 ms)
{
    m_elapsed += qMax<qint64>(0, ms);
    // Everything overdue fires once, at the wake moment, as timers do after a sleep.
    std::vector<Engine*> overdue;
    // Collected first because schedule changes m_queue; walking in key order keeps the overdue
    // timers' firing order at the wake moment.
    for (auto& [key, engine] : m_queue) {
        if (key.first <= m_elapsed)
            overdue.push_back(engine);
    }
    for (Engine* engine : overdue)
        schedule(engine, m_elapsed);
    runPending();
}

void VirtualClock::setWallClock(const QDateTime& when)
{
    // Only the offset changes, so now() returns when while elapsed time and the timer queue stay
    // as they were.
    m_wallOffsetMs = when.toMSecsSinceEpoch() - (m_start.toMSecsSinceEpoch() + m_elapsed);
}

void VirtualClock::runPending()
{
    while (fireNextDueBy(m_elapsed)) {
    }
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
}

int VirtualClock::pendingTimers() const
{
    return static_cast<int>(m_queue.size());
}

} // namespace platform

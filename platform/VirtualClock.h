#pragma once

#include "platform/Clock.h"

#include <map>
#include <set>

namespace platform {

// The clock of tests: time stands still until the test moves it, and moving it fires the
// timers that fall due, in order, each at its own moment, with the Qt event queue drained
// after every firing.
class VirtualClock final : public Clock {
public:
    // Without a start, at 09:00 on 2 March 2026 on the local clock.
    explicit VirtualClock(QDateTime start = QDateTime());
    ~VirtualClock() override;

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    std::unique_ptr<TimerEngine> makeTimerEngine(std::function<void()> fire) override;

    // Moves time forward by ms, firing every due timer occurrence in order.
    void advance(qint64 ms);
    // Moves time forward as a sleeping machine does: nothing fires during the gap, then each
    // pending timer fires at most once.
    void sleep(qint64 ms);
    // Sets the wall clock (a user or network change of the time); timers are not affected.
    void setWallClock(const QDateTime& when);
    // Fires what is due now without moving time: the "next turn of the event loop".
    void runPending();
    int pendingTimers() const;

private:
    class Engine;
    friend class Engine;
    void schedule(Engine* engine, qint64 due);
    void unschedule(Engine* engine);
    bool fireNextDueBy(qint64 limit);

    qint64 m_elapsed = 0;
    qint64 m_wallOffsetMs = 0;
    QDateTime m_start;
    quint64 m_sequence = 0;
    // Keyed by due time, then by scheduling order, so equal due times fire first come first.
    std::map<std::pair<qint64, quint64>, Engine*> m_queue;
    std::set<Engine*> m_engines;
};

} // namespace platform

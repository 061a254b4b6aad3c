#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

namespace platform {

// What a Timer asks of the clock it runs on: start, stop, and whether it is pending.
class TimerEngine {
public:
    virtual ~TimerEngine() = default;
    virtual void start(qint64 intervalMs, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Every read of "now" and every timer of the program goes through the installed clock,
// so that tests can drive time instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;

    // The moment now, in local time, its instant exact (DateText::heldMoment): a moment worked
    // out from it goes through DateText::addSeconds.
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only moves forward; the epoch is arbitrary.
    virtual qint64 elapsedMs() const = 0;
    virtual std::unique_ptr<TimerEngine> makeTimerEngine(std::function<void()> fire) = 0;

    static Clock& current();
    // The program runs on the system clock. Tests and benches install a clock of their own
    // before they build anything that reads time; nullptr puts the system clock back.
    static void install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    qint64 elapsedMs() const override;
    std::unique_ptr<TimerEngine> makeTimerEngine(std::function<void()> fire) override;
};

} // namespace platform

#include "platform/Clock.h"

#include "platform/DateText.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

std::shared_ptr<Clock>& installedClock()
{
    static std::shared_ptr<Clock> clock;
    return clock;
}

class QtTimerEngine final : public TimerEngine {
public:
    explicit QtTimerEngine(std::function<void()> fire) : m_fire(std::move(fire))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        // The action may destroy this engine's owner, so it runs from a copy that outlives it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto fire = m_fire;
            fire();
        });
    }
    void start(qint64 intervalMs, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        m_timer.start(static_cast<int>(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    std::function<void()> m_fire;
    QTimer m_timer;
};

} // namespace

Clock& Clock::current()
{
    auto& clock = installedClock();
    if (!clock)
        clock = std::make_shared<SystemClock>();
    return *clock;
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    installedClock() = std::move(clock);
}

QDateTime SystemClock::now() const
{
    // Not Qt's current local date: in an hour the clocks repeat with the same DST flag on both
    // passes it names the other pass as often as this one.
    return DateText::heldMoment(QDateTime::currentMSecsSinceEpoch());
}

qint64 SystemClock::elapsedMs() const
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

std::unique_ptr<TimerEngine> SystemClock::makeTimerEngine(std::function<void()> fire)
{
    return std::make_unique<QtTimerEngine>(std::move(fire));
}

} // namespace platform

#pragma once

#include "core/OVBroadcasterInterface.h"
#include "platform/Semaphore.h"
#include "platform/Timer.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

// A polling schedule for a desktop machine that sleeps and whose clock may be changed: a
// repeating timer ticks every Accuracy seconds; at each tick the schedule measures the gap
// since the previous one. A gap far beyond the tick interval means the machine was asleep
// (or the clock jumped forward): the subclass hears ComputerWasOff and the tests pause for
// the wake delay. Otherwise, when GetTestResult answers true, "OVScheduleTrigger" goes out
// on the bus and Action runs, in that order.
//
// A schedule does not register itself on the bus; the first listener does. A tick whose
// test or job raises is logged and the next tick runs as usual; a job that keeps failing is
// logged once, and again only after a tick has gone well. No failure of a tick quits the
// program: a fatal one is logged like any other exception.
class OVSchedule : public OVBroadcasterInterface {
public:
    // The event goes out and is told apart by this name only, so a misspelt name does not compile.
    static constexpr QLatin1String kOVScheduleTrigger{"OVScheduleTrigger"};
    // Its named value, the schedule's name, written under this key only.
    static constexpr QLatin1String kScheduleNameParameter{"ScheduleName"};

    explicit OVSchedule(const QString& name = QStringLiteral("Untitled OVSchedule"));
    ~OVSchedule() override;
    OVSchedule(const OVSchedule&) = delete;
    OVSchedule& operator=(const OVSchedule&) = delete;

    // Restarts the ticks every seconds; 0.5 gives a 500 ms timer.
    void setAccuracy(double seconds);
    // True repeats the timer at its current period, false stops it.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.mode() != platform::Timer::Mode::Off; }
    void setWakeTriggerDelay(int seconds) { myWakeTriggerDelay = seconds; }

    // Broadcasts and runs the job now.
    virtual void TriggerAction();
    // With a delay other than 0 only pauses the tests for that many seconds; 0 is the
    // call above.
    virtual void TriggerAction(int delaySeconds);

    QString getBroadcasterName() const override { return myName; }
    // A new listener hears the next broadcast and nothing earlier.
    void listenerAdded(OVListenerInterface*) override {}

protected:
    // Hooks for subclasses; unanswered they do nothing and answer false.
    virtual void Action() {}
    virtual void ComputerWasOff(double /*gapSeconds*/) {}
    virtual bool GetTestResult() { return false; }

    // Sends "OVScheduleTrigger" with "ScheduleName" to the schedule's listeners.
    void broadcast();
    // Seconds on the clock's date-time scale; only differences mean anything.
    static double nowSeconds();

    QString myName;
    int myAccuracy = 0;
    int myWakeTriggerDelay = 0;

private:
    void tick();
    void SetDelay(int seconds);
    void jobFailed(std::exception_ptr error, const QString& location);
    static void logJobFailure(std::exception_ptr error, const QString& location);

    platform::Timer m_timer;
    double myLastAccuracyCheck = 0;
    std::optional<QDateTime> DisableUntil;
    // When the delay ends on the clock that only moves forward: a wall clock set back during
    // it would otherwise hold the tests until the wall came round to DisableUntil again.
    qint64 myDelayEndsMs = 0;
    platform::Semaphore mySemaphore{1};
    // The last tick failed; the next failure is not logged again.
    bool myJobFailing = false;
    // Lets a tick notice that its job destroyed the schedule (an owner that drops its timer
    // from the timer's own action), so that it touches nothing afterwards.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

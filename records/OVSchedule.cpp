#include "records/OVSchedule.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "records/OVDatabaseException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole numbers from the Doubles callers give: truncated, and held inside the Int32 range
// so that an absurd value is stored as the nearest one instead of overflowing.
qint64 wholeNumber(double value, qint64 limit)
{
    if (std::isnan(value))
        return 0;
    return static_cast<qint64>(std::trunc(std::clamp(value, -double(limit), double(limit))));
}

double secondsOf(const QDateTime& when)
{
    return when.toMSecsSinceEpoch() / 1000.0;
}

// Gives the tick's permit back on every path out of the tick, unless the job destroyed the
// schedule and the permit with it.
class PermitReturn final {
public:
    PermitReturn(platform::Semaphore& semaphore, std::weak_ptr<char> alive)
        : m_semaphore(semaphore), m_alive(std::move(alive))
    {
    }
    ~PermitReturn()
    {
        if (!m_alive.expired())
            m_semaphore.release();
    }
    PermitReturn(const PermitReturn&) = delete;
    PermitReturn& operator=(const PermitReturn&) = delete;

private:
    platform::Semaphore& m_semaphore;
    std::weak_ptr<char> m_alive;
};

} // namespace

OVSchedule::OVSchedule(const QString& name) : myName(name), myLastAccuracyCheck(nowSeconds())
{
    m_timer.setAction([this] { tick(); });
}

OVSchedule::~OVSchedule() = default;

double OVSchedule::nowSeconds()
{
    return secondsOf(platform::Clock::current().now());
}

void OVSchedule::setAccuracy(double seconds)
{
    setEnabled(false);
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    myAccuracy = static_cast<int>(wholeNumber(seconds, int32Max));
    m_timer.setPeriod(wholeNumber(std::round(seconds * 1000.0), int32Max * 1000));
    setEnabled(true);
}

void OVSchedule::setEnabled(bool enabled)
{
    m_timer.setMode(enabled ? platform::Timer::Mode::Multiple : platform::Timer::Mode::Off);
}

void OVSchedule::TriggerAction()
{
    broadcast();
    Action();
}

void OVSchedule::TriggerAction(int delaySeconds)
{
    if (delaySeconds != 0)
        SetDelay(delaySeconds);
    else
        TriggerAction();
}

void OVSchedule::broadcast()
{
    OVEvent event(kOVScheduleTrigger);
    event.addNamedParameter(kScheduleNameParameter, myName);
    OVEventGlobals::broadcastEvent(this, event);
}

void OVSchedule::SetDelay(int seconds)
{
    const platform::Clock& clock = platform::Clock::current();
    DisableUntil = platform::DateText::addSeconds(clock.now(), seconds);
    myDelayEndsMs = clock.elapsedMs() + qint64(seconds) * 1000;
    OVLog::AddDebugEntry(QStringLiteral("Going to test the ") + myName + QStringLiteral(" schedule after ") +
                         OVLog::longTimeText(*DisableUntil));
}

void OVSchedule::tick()
{
    const QDateTime now = platform::Clock::current().now();
    // A job of this schedule that runs a nested event loop is still below us: skip the tick
    // rather than overlap it or wait for it.
    if (!mySemaphore.tryAcquire())
        return;
    const std::weak_ptr<char> alive = m_alive;
    const PermitReturn permit(mySemaphore, alive);
    const QString location = QStringLiteral("OVSchedule.Event_Action ") + myName;
    try {
        const double gap = secondsOf(now) - myLastAccuracyCheck;
        myLastAccuracyCheck = secondsOf(now);
        if (DisableUntil) {
            if (platform::Clock::current().elapsedMs() < myDelayEndsMs)
                return;
            DisableUntil.reset();
        }
        if (gap > 30.0 && myAccuracy < 30 && gap > double(2 * qint64(myAccuracy))) {
            ComputerWasOff(gap);
            if (alive.expired())
                return;
            OVLog::AddDebugEntry(myName + QStringLiteral(". Looks like the computer was asleep for around ") +
                                 QString::number(gap) + QStringLiteral(" seconds."));
            SetDelay(myWakeTriggerDelay);
            return;
        }
        if (GetTestResult() && !alive.expired())
            TriggerAction();
        if (!alive.expired())
            myJobFailing = false;
    } catch (...) {
        if (alive.expired())
            logJobFailure(std::current_exception(), location);
        else
            jobFailed(std::current_exception(), location);
    }
}

// A job that fails at every tick would fill the log twice a second with one story; it is told
// once, and again only after a tick has gone well.
void OVSchedule::jobFailed(std::exception_ptr error, const QString& location)
{
    if (myJobFailing) {
        OVLog::AddDebugEntry(myName + QStringLiteral(": the job failed again"));
        return;
    }
    myJobFailing = true;
    logJobFailure(std::move(error), location);
}

// Logged at its level, and a change the data file refused reaches the user as theirs, as a
// click's would: nobody clicked, but the change is theirs all the same. No job of a timer
// quits the program: a fatal or quitting failure is logged as an unclassified exception.
void OVSchedule::logJobFailure(std::exception_ptr error, const QString& location)
{
    try {
        OVLog::reraise(OVDatabaseException::shownToUser(error), location);
    } catch (OVException& failure) {
        if (failure.level() < OVLogLevel::Fatal && !failure.wrapsQuittingNow()) {
            failure.handle(std::current_exception());
            return;
        }
        const auto entry = OVLog::makeLogEntry(failure.FullMessage(), OVLogLevel::Unclassified);
        entry->setReport(true);
        entry->setErr(std::current_exception());
        entry->broadcast();
    }
}

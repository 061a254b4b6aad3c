#include "records/OVBroadcastingThread.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cmath>

namespace {

// Below this maximum every progress report is announced; above it, about this many.
constexpr double kProgressEvents = 262.0;

platform::ThreadEndException threadEnd()
{
    return platform::ThreadEndException(QStringLiteral("The thread was killed."));
}

// Asks the thread, from its own work, to end at its next yield point. Killing the current
// thread raises its thread-end exception at once, which the caller here does not want: it is
// a destructor or a listener that must return first.
void requestEnd(platform::CooperativeThread& thread)
{
    try {
        thread.kill();
    } catch (const platform::ThreadEndException&) {
        // Expected: the request is recorded and takes effect at the next yield point.
    }
}

// A fiber cannot be destroyed while it runs, and the object that owned it is gone: it is
// released from the main side on a later turn of the event loop, its work unwound first if
// it has not ended by then.
void releaseWhenEnded(std::shared_ptr<platform::CooperativeThread> thread)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        // No event loop will come back to it; an unfinished fiber is left rather than
        // destroyed under its own feet.
        new std::shared_ptr<platform::CooperativeThread>(std::move(thread)); // NOLINT: deliberate leak
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [thread] {
            if (thread->isCurrent())
                releaseWhenEnded(thread);
            // Otherwise the last reference goes with this call, and the thread's destructor
            // unwinds whatever work is left.
        },
        Qt::QueuedConnection);
}

} // namespace

OVBroadcastingThread::OVBroadcastingThread(const QString& name) : myName(name)
{
    OVEventGlobals::startBroadcasting(this);
}

OVBroadcastingThread::~OVBroadcastingThread()
{
    // From here on, work that unwinds or returns touches nothing of this object.
    m_alive.reset();
    if (m_thread->state() == platform::CooperativeThread::State::NotRunning)
        return;
    if (m_thread->isCurrent()) {
        // A listener on the thread released it: the work ends when control is back in it.
        requestEnd(*m_thread);
        releaseWhenEnded(std::move(m_thread));
        return;
    }
    try {
        m_thread->kill();
    } catch (...) {
        // The work failed again while it unwound; the log has it, the object goes anyway.
        OVLog::process(std::current_exception(), myName + QStringLiteral(".Run"), false);
    }
}

void OVBroadcastingThread::Run()
{
    m_killRequested = false;
    m_thread->run();
}

bool OVBroadcastingThread::Busy() const
{
    return m_thread->state() == platform::CooperativeThread::State::Running;
}

void OVBroadcastingThread::Pause()
{
    m_thread->suspend();
    SendPause();
}

void OVBroadcastingThread::Resume()
{
    m_thread->resume();
    SendResume();
}

void OVBroadcastingThread::Cancel()
{
    if (m_thread->isCurrent()) {
        // Cancelled from its own work (a listener of its events): the listeners still hear
        // the end before the work unwinds, which killing the current thread does at once.
        if (SendCancelled() && CleanUp()) {
            OVEventGlobals::stopBroadcasting(this, false);
            m_thread->kill();
        }
        // Released by a listener of those notices; its fiber has been asked to end.
        throw threadEnd();
    }
    const std::weak_ptr<char> alive = m_alive;
    m_thread->kill();
    // The work's unwinding may have released the thread.
    if (alive.expired())
        return;
    if (SendCancelled() && CleanUp())
        OVEventGlobals::stopBroadcasting(this, false);
}

void OVBroadcastingThread::kill()
{
    OVEventGlobals::stopBroadcasting(this, false);
    if (m_thread->isCurrent()) {
        m_killRequested = true;
        requestEnd(*m_thread);
        return;
    }
    m_thread->kill();
}

bool OVBroadcastingThread::goesOn(const std::weak_ptr<char>& alive) const
{
    return !alive.expired() && !m_killRequested;
}

void OVBroadcastingThread::setStatus(const QString& status)
{
    const std::weak_ptr<char> alive = m_alive;
    const bool fromOwnWork = m_thread->isCurrent();
    mystatus = status;
    sendStatus();
    endWorkIfReleased(alive, fromOwnWork);
}

void OVBroadcastingThread::setProgress(double newValue, double newMaximum)
{
    const std::weak_ptr<char> alive = m_alive;
    const bool fromOwnWork = m_thread->isCurrent();
    maximum = newMaximum;
    value = newValue;
    sendProgress();
    endWorkIfReleased(alive, fromOwnWork);
    platform::CooperativeThread::yield();
}

// The work of a thread that a listener released must not go on using it: it unwinds from
// the call that delivered the release.
void OVBroadcastingThread::endWorkIfReleased(const std::weak_ptr<char>& alive, bool fromOwnWork)
{
    if (fromOwnWork && alive.expired())
        throw threadEnd();
}

QString OVBroadcastingThread::getBroadcasterName() const
{
    return QStringLiteral("OVBroadcastingThread|") + myName;
}

void OVBroadcastingThread::listenerAdded(OVListenerInterface* listener)
{
    sendStatus(listener);
}

void OVBroadcastingThread::sendProgress()
{
    Progress(value, maximum);
    if (!(maximum < kProgressEvents)) {
        // Whole numbers on Doubles, so that no value is out of range for a conversion.
        const double step = std::trunc(maximum / kProgressEvents);
        if (std::fmod(std::trunc(value), step) != 0)
            return;
    }
    OVEvent event(kProgress);
    event.addNamedParameter(kValueParameter, value);
    event.addNamedParameter(kMaximumParameter, maximum);
    OVEventGlobals::broadcastEvent(this, event);
}

void OVBroadcastingThread::sendStatus(OVListenerInterface* listener)
{
    StatusChanged(mystatus);
    OVEvent event(kStatus);
    event.addNamedParameter(kStatusParameter, mystatus);
    if (listener)
        OVEventGlobals::broadcastEvent(this, event, listener);
    else
        OVEventGlobals::broadcastEvent(this, event);
}

void OVBroadcastingThread::runWork()
{
    const std::weak_ptr<char> alive = m_alive;
    const QString location = myName + QStringLiteral(".Run");
    try {
        if (!SendStarted() || !goesOn(alive))
            return;
        Action();
        if (!goesOn(alive) || !SendCompleted())
            return;
        CleanUp();
    } catch (...) {
        if (alive.expired()) {
            // Released while it worked: nobody is left to tell but the log, which lets the
            // thread-end exception of the release pass on and end the fiber.
            OVLog::process(std::current_exception(), location, false);
            return;
        }
        SendError(std::current_exception());
    }
}

void OVBroadcastingThread::SendError(std::exception_ptr error)
{
    Error(error);
    // Logged, not raised again; a thread that is being killed gets its thread-end exception
    // back from here and ends without a word.
    OVLog::process(error, myName + QStringLiteral(".Run"), false);
    OVEvent event(kError);
    event.addNamedParameter(kExceptionParameter, QVariant::fromValue(error));
    OVEventGlobals::broadcastEvent(this, event);
}

bool OVBroadcastingThread::CleanUp()
{
    if (!send(kCleanUp))
        return false;
    TimeToCleanUp();
    return true;
}

bool OVBroadcastingThread::SendCancelled()
{
    Cancelled();
    return send(kCancelled);
}

bool OVBroadcastingThread::SendCompleted()
{
    Completed();
    return send(kCompleted);
}

void OVBroadcastingThread::SendPause()
{
    Paused();
    send(kPaused);
}

void OVBroadcastingThread::SendResume()
{
    Resumed();
    send(kResumed);
}

bool OVBroadcastingThread::SendStarted()
{
    Started();
    return send(kStarted);
}

bool OVBroadcastingThread::send(const QString& eventName)
{
    const std::weak_ptr<char> alive = m_alive;
    OVEventGlobals::broadcastEvent(this, OVEvent(eventName));
    return !alive.expired();
}

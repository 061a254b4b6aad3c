#include "records/OVBroadcastingThread.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"

#include <cmath>

namespace {

// Below this maximum every progress report is announced; above it, about this many.
constexpr double kProgressEvents = 262.0;

} // namespace

OVBroadcastingThread::OVBroadcastingThread(const QString& name) : myName(name)
{
    OVEventGlobals::startBroadcasting(this);
}

OVBroadcastingThread::~OVBroadcastingThread()
{
    if (m_thread.state() == platform::CooperativeThread::State::NotRunning)
        return;
    try {
        m_thread.kill();
    } catch (...) {
        // The work failed again while it unwound; the log has it, the object goes anyway.
        OVLog::process(std::current_exception(), myName + QStringLiteral(".Run"), false);
    }
}

void OVBroadcastingThread::Run()
{
    m_thread.run();
}

bool OVBroadcastingThread::Busy() const
{
    return m_thread.state() == platform::CooperativeThread::State::Running;
}

void OVBroadcastingThread::Pause()
{
    m_thread.suspend();
    SendPause();
}

void OVBroadcastingThread::Resume()
{
    m_thread.resume();
    SendResume();
}

void OVBroadcastingThread::Cancel()
{
    if (m_thread.isCurrent()) {
        // Cancelled from its own work (a listener of its events): the listeners still hear
        // the end before the work unwinds, which killing the current thread does at once.
        SendCancelled();
        CleanUp();
        OVEventGlobals::stopBroadcasting(this, false);
        m_thread.kill();
        return;
    }
    m_thread.kill();
    SendCancelled();
    CleanUp();
    OVEventGlobals::stopBroadcasting(this, false);
}

void OVBroadcastingThread::kill()
{
    OVEventGlobals::stopBroadcasting(this, false);
    m_thread.kill();
}

void OVBroadcastingThread::setStatus(const QString& status)
{
    mystatus = status;
    sendStatus();
}

void OVBroadcastingThread::setProgress(double newValue, double newMaximum)
{
    maximum = newMaximum;
    value = newValue;
    sendProgress();
    platform::CooperativeThread::yield();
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
    OVEvent event(QStringLiteral("Progress"));
    event.addNamedParameter(QStringLiteral("value"), value);
    event.addNamedParameter(QStringLiteral("maximum"), maximum);
    OVEventGlobals::broadcastEvent(this, event);
}

void OVBroadcastingThread::sendStatus(OVListenerInterface* listener)
{
    StatusChanged(mystatus);
    OVEvent event(QStringLiteral("Status"));
    event.addNamedParameter(QStringLiteral("status"), mystatus);
    if (listener)
        OVEventGlobals::broadcastEvent(this, event, listener);
    else
        OVEventGlobals::broadcastEvent(this, event);
}

void OVBroadcastingThread::runWork()
{
    try {
        SendStarted();
        Action();
        SendCompleted();
        CleanUp();
    } catch (...) {
        SendError(std::current_exception());
    }
}

void OVBroadcastingThread::SendError(std::exception_ptr error)
{
    Error(error);
    // Logged, not raised again; a thread that is being killed gets its thread-end exception
    // back from here and ends without a word.
    OVLog::process(error, myName + QStringLiteral(".Run"), false);
    OVEvent event(QStringLiteral("Error"));
    event.addNamedParameter(QStringLiteral("exception"), QVariant::fromValue(error));
    OVEventGlobals::broadcastEvent(this, event);
}

void OVBroadcastingThread::CleanUp()
{
    send(QStringLiteral("CleanUp"));
    TimeToCleanUp();
}

void OVBroadcastingThread::SendCancelled()
{
    Cancelled();
    send(QStringLiteral("Cancelled"));
}

void OVBroadcastingThread::SendCompleted()
{
    Completed();
    send(QStringLiteral("Completed"));
}

void OVBroadcastingThread::SendPause()
{
    Paused();
    send(QStringLiteral("Paused"));
}

void OVBroadcastingThread::SendResume()
{
    Resumed();
    send(QStringLiteral("Resumed"));
}

void OVBroadcastingThread::SendStarted()
{
    Started();
    send(QStringLiteral("Started"));
}

void OVBroadcastingThread::send(const QString& eventName)
{
    OVEventGlobals::broadcastEvent(this, OVEvent(eventName));
}

#include "sheets/OVThreadListener.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "records/OVBroadcastingThread.h"

OVThreadListener::~OVThreadListener() = default;

void OVThreadListener::close()
{
    OVEventGlobals::stopListening(this);
    if (closed)
        closed();
}

void OVThreadListener::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    const auto* thread = dynamic_cast<OVBroadcastingThread*>(source);
    if (!thread) {
        if (receivedEvent)
            receivedEvent(event, source);
        return;
    }
    const QString name = thread->name();
    const QString& what = event.name;
    const auto raise = [&](const std::function<void(const QString&)>& handler) {
        if (handler)
            handler(name);
    };
    if (what == QLatin1String("Cancelled"))
        raise(cancelled);
    else if (what == QLatin1String("Started"))
        raise(started);
    else if (what == QLatin1String("Completed"))
        raise(completed);
    else if (what == QLatin1String("Status")) {
        if (status)
            status(event.getNamedParameter(QStringLiteral("status")).toString(), name);
    } else if (what == QLatin1String("Progress")) {
        if (progress)
            progress(event.getNamedParameter(QStringLiteral("value")).toDouble(),
                     event.getNamedParameter(QStringLiteral("maximum")).toDouble(), name);
    } else if (what == QLatin1String("Paused"))
        raise(paused);
    else if (what == QLatin1String("Resumed"))
        raise(resumed);
    else if (what == QLatin1String("CleanUp"))
        raise(cleanUp);
    else if (receivedEvent)
        receivedEvent(event, source);
}

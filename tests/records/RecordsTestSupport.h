/*
 * Test listeners that capture what the records code emits. EventRecorder keeps each heard event
 * and its broadcaster in two index-aligned lists, then runs an optional hook so a test can react
 * to the event, for instance by changing the model. LogRecorder keeps the message and level of
 * each log entry in two index-aligned lists.
 */
#pragma once

#include "core/OVBroadcasterInterface.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace recordstest {

// Keeps every event it hears, in order, with the source it came from.
class EventRecorder final : public OVListenerInterface {
public:
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override
    {
        events.append(event);
        sources.append(source);
        // The hook runs after the event is stored, so an event the hook itself causes this
        // recorder to hear is appended after the one that triggered it.
        if (onEvent)
            onEvent(event);
    }
    QStringList names() const
    {
        QStringList result;
        for (const auto& event : events)
            result.append(event.name);
        return result;
    }
    // Both lists are cleared together, so events[i] keeps its source at sources[i].
    void clear()
    {
        events.clear();
        sources.clear();
    }

    QList<OVEvent> events;
    QList<OVBroadcasterInterface*> sources;
    std::function<void(const OVEvent&)> onEvent;
};

// A log sink that keeps the messages and levels of every entry from level 1 up.
class LogRecorder final : public OVLogEventHandler {
public:
    LogRecorder() : OVLogEventHandler(1) {}
    bool anyContains(const QString& text) const
    {
        for (const auto& message : messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }

    QStringList messages;
    QList<int> levels;

protected:
    QString myName() const override { return QStringLiteral("RecordsTestLog"); }
    void report(const OVLogEntry& entry) override
    {
        messages.append(entry.message());
        levels.append(entry.level());
    }
};

} // namespace recordstest

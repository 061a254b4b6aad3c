#pragma once

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace busrecorder {

// A listener that keeps what it heard, in order; react runs inside each delivery.
class BusEventRecorder final : public OVListenerInterface {
public:
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override
    {
        names << event.name;
        events.push_back(event);
        sources.push_back(source);
        if (react)
            react(event);
    }

    QStringList names;
    std::vector<OVEvent> events;
    std::vector<OVBroadcasterInterface*> sources;
    std::function<void(const OVEvent&)> react;
};

// A log sink that keeps every entry from the given level up.
class BusLogRecorder final : public OVLogEventHandler {
public:
    explicit BusLogRecorder(int level = 1) : OVLogEventHandler(level) {}

    QStringList messages;
    std::vector<OVLogEntry> entries;

protected:
    void report(const OVLogEntry& entry) override
    {
        messages << entry.message();
        entries.push_back(entry);
    }
};

} // namespace busrecorder

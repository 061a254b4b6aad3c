#pragma once

#include "core/OVAppLog.h"
#include "core/OVBroadcasterInterface.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVListenerGroup.h"
#include "core/OVListenerInterface.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "platform/ApplicationQuit.h"

#include <QStringList>
#include <functional>

namespace coretest {

// A source with a name and an optional replay for new listeners.
class TestBroadcaster final : public OVBroadcasterInterface {
public:
    explicit TestBroadcaster(QString name = QStringLiteral("Test")) : m_name(std::move(name)) {}
    void listenerAdded(OVListenerInterface* listener) override
    {
        ++listenerAddedCount;
        if (onListenerAdded)
            onListenerAdded(listener);
    }
    QString getBroadcasterName() const override { return m_name; }

    int listenerAddedCount = 0;
    std::function<void(OVListenerInterface*)> onListenerAdded;

private:
    QString m_name;
};

// Records the names of the events it hears; an action may run on each.
class RecordingListener final : public OVListenerInterface {
public:
    explicit RecordingListener(QString tag = {}) : tag(std::move(tag)) {}
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        heard.append(event.name);
        if (onEvent)
            onEvent(event);
    }
    QString tag;
    QStringList heard;
    std::function<void(const OVEvent&)> onEvent;
};

// A sink that keeps the messages and levels it is given.
class RecordingSink final : public OVLogEventHandler {
public:
    explicit RecordingSink(int level = 1, QString name = QStringLiteral("Recorder"))
        : OVLogEventHandler(level), m_name(std::move(name))
    {
    }
    QStringList messages;
    QList<int> levels;

protected:
    QString myName() const override { return m_name; }
    void report(const OVLogEntry& entry) override
    {
        messages.append(entry.message());
        levels.append(entry.level());
    }

private:
    QString m_name;
};

// Puts the process-wide log and quit behaviour into a known state for one test.
class LogFixture {
public:
    LogFixture()
    {
        OVLog::log().entries.clear();
        OVLog::log().remember(0);
        OVLog::setDebugMode(false);
        platform::setQuitHandler([this](int code) { quitCodes.append(code); });
    }
    ~LogFixture() { platform::setQuitHandler(nullptr); }
    QList<int> quitCodes;
};

} // namespace coretest

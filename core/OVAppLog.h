#pragma once

#include "core/OVBroadcasterInterface.h"
#include "core/OVLogEntry.h"

#include <QList>
#include <memory>

// The one application log: sends every entry to its sinks, keeps the most recent ones and
// replays them to a sink that subscribes late.
class OVAppLog final : public OVBroadcasterInterface {
public:
    OVAppLog();
    ~OVAppLog() override;
    OVAppLog(const OVAppLog&) = delete;
    OVAppLog& operator=(const OVAppLog&) = delete;

    QString getBroadcasterName() const override { return QStringLiteral("OVAppLog"); }
    void listenerAdded(OVListenerInterface* listener) override;

    // Takes effect at the next broadcast, which keeps at most count + 1 entries.
    void remember(int count) { howManyToRemember = count; }
    void broadcast(const OVLogEntry& entry);
    // The kept entries, oldest first, one per line joined by CR LF.
    QString text() const;

    int howManyToRemember = 0;
    // Oldest first. Public: the crash watcher appends one entry here without sending it.
    QList<std::shared_ptr<OVLogEntry>> entries;

private:
    // A sink that fails on every entry makes a new entry through the bus's guard, which
    // reaches the same sink again; nested deliveries past this depth go only to the console.
    static constexpr int kMaxNesting = 3;
    int m_nesting = 0;
};

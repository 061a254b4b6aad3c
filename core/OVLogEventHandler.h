#pragma once

#include "core/OVListenerInterface.h"

#include <QList>
#include <QString>
#include <memory>

class OVLogEntry;

// The base of every log sink: it subscribes to the application log when made and passes
// each entry whose level lies in its inclusive range to its report hook.
class OVLogEventHandler : public OVListenerInterface {
public:
    // Subscribing replays the log's kept entries at once, before the range is set, so none
    // of them is reported: a sink only sees what is logged after it exists.
    explicit OVLogEventHandler(int level = 4);
    ~OVLogEventHandler() override;
    OVLogEventHandler(const OVLogEventHandler&) = delete;
    OVLogEventHandler& operator=(const OVLogEventHandler&) = delete;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

    int level() const { return myLevel; }
    void setLevel(int level) { myLevel = level; }
    int maximum() const { return myMaximumLevel; }
    void setMaximum(int level) { myMaximumLevel = level; }
    // "Generic Log Event Handler" unless the subclass names itself.
    QString name() const;

    // While held, the sink reports nothing and keeps every entry that reaches it; release()
    // reports the kept ones, in order, that lie in the range it has by then, and the sink
    // reports as it comes again. For a sink whose way of reporting is not settled yet.
    void hold() { myHeld = true; }
    void release();

protected:
    virtual QString myName() const { return {}; }
    // The sink's output; a sink that does not answer it reports nothing.
    virtual void report(const OVLogEntry& entry);

private:
    bool inRange(int level) const { return level >= myLevel && level <= myMaximumLevel; }

    int myLevel = 0;
    int myMaximumLevel = 0;
    bool myHeld = false;
    QList<std::shared_ptr<OVLogEntry>> myKept;
};

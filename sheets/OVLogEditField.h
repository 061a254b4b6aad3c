#pragma once

#include "core/OVListenerInterface.h"

#include <QPlainTextEdit>
#include <functional>

class OVLogEntry;

// The application log as read-only text, one line per entry at or above the field's level,
// oldest first, without a line end after the last line. Opening subscribes it to the
// application log, which replays the entries it keeps; each new entry appends one line.
class OVLogEditField final : public QPlainTextEdit, public OVListenerInterface {
public:
    explicit OVLogEditField(QWidget* parent);
    ~OVLogEditField() override;

    // Sets the level 4, runs whenOpening (where the owner may set another level), then
    // subscribes to the application log.
    void open();
    // Unsubscribes; the owner's window calls it when it closes.
    void close();

    int level() const { return myLevel; }
    // Changes nothing shown; only later entries are judged by it.
    void setLevel(int level) { myLevel = level; }

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

    std::function<void()> whenOpening;

protected:
    void addLogentry(const OVLogEntry& entry);
    void showEvent(QShowEvent* event) override;

private:
    int myLevel = 0;
};

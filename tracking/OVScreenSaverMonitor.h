#pragma once

#include <QDBusConnection>
#include <memory>

namespace platform {
class DBusSignalWatch;
}

// Tells its subclass when the desktop's screen saver starts and stops, from the
// org.freedesktop.ScreenSaver "ActiveChanged" signal on the session bus. It knows nothing
// of what the program does about it.
//
// Two states: no screen saver known to run, and running. A start is recognised in either
// state (and raises ScreenSaverStarted again); a stop only while running. A screen saver
// that was already running when Listen was called is never seen.
class OVScreenSaverMonitor {
public:
    OVScreenSaverMonitor();
    virtual ~OVScreenSaverMonitor();
    OVScreenSaverMonitor(const OVScreenSaverMonitor&) = delete;
    OVScreenSaverMonitor& operator=(const OVScreenSaverMonitor&) = delete;

    // Starts the notices on the session bus of the platform's buses; false when there is
    // no bus to listen to (the monitor then simply never hears anything).
    bool Listen();
    bool Listen(const QDBusConnection& sessionBus);
    bool isListening() const { return static_cast<bool>(m_watch); }

    // A notice from the bus: the screen saver became active (true) or inactive (false).
    void activeChanged(bool active);

    bool screenSaverRunning() const { return myRunning; }

protected:
    // Hooks for the subclass; unanswered they do nothing.
    virtual void ScreenSaverStarted() {}
    virtual void ScreenSaverStopped() {}

private:
    void started();
    void stopped();

    std::unique_ptr<platform::DBusSignalWatch> m_watch;
    bool myRunning = false;
};

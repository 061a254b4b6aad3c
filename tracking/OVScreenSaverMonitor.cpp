#include "tracking/OVScreenSaverMonitor.h"

#include "core/OVLog.h"
#include "platform/DBusBuses.h"
#include "platform/DBusSignalWatch.h"
#include "records/OVDatabaseException.h"

#include <exception>

OVScreenSaverMonitor::OVScreenSaverMonitor() = default;

OVScreenSaverMonitor::~OVScreenSaverMonitor() = default;

bool OVScreenSaverMonitor::Listen()
{
    return Listen(platform::DBusBuses::sessionBus());
}

bool OVScreenSaverMonitor::Listen(const QDBusConnection& sessionBus)
{
    if (m_watch)
        return true;
    // Desktops publish the interface under different object paths, so any sender and any
    // path will do.
    auto watch = std::make_unique<platform::DBusSignalWatch>(
        platform::DBusSignalWatch::Signal{QString(), QString(), QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("ActiveChanged")},
        [this](bool active) { activeChanged(active); }, "OVScreenSaverMonitor.ActiveChanged");
    if (!watch->listen(sessionBus))
        return false;
    m_watch = std::move(watch);
    return true;
}

void OVScreenSaverMonitor::activeChanged(bool active)
{
    if (active)
        started();
    else if (myRunning)
        stopped();
}

// A failing reaction loses this one notice and nothing more: the monitor keeps working.
// It is logged, never dropped unseen, and an interruption the data file refused reaches the
// user as a click's refusal does.
void OVScreenSaverMonitor::started()
{
    myRunning = true;
    try {
        ScreenSaverStarted();
    } catch (...) {
        OVDatabaseException::report(std::current_exception(),
                                    QStringLiteral("OVScreenSaverMonitor.ApplicationLaunched"));
    }
}

void OVScreenSaverMonitor::stopped()
{
    try {
        ScreenSaverStopped();
    } catch (...) {
        // A failed stop leaves the saver known as running until the next start replaces it.
        OVLog::process(std::current_exception(), QStringLiteral("OVScreenSaverMonitor.ApplicationTerminated"),
                       false);
        return;
    }
    myRunning = false;
}

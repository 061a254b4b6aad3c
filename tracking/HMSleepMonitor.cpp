/*
 * Stops the active slice when sleep is coming, but only if the setting is on and a slice runs, and
 * remembers that it did. The next wakes then bring the application and its main window forward.
 */
#include "tracking/HMSleepMonitor.h"

#include "core/OVLog.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"

void HMSleepMonitor::SleepDemand()
{
    // Cleared first, so a sleep that stops nothing ends the bringing forward on later wakes.
    myBringToFront = false;
    if (!HMSessionHooks::settingIsTrue(kSettingKey()))
        return;
    if (!mySession.ActiveSlice())
        return;
    mySession.StopTracking();
    myBringToFront = true;
}

void HMSleepMonitor::WakeUp()
{
    if (!myBringToFront)
        return;
    HMSessionHooks::bringToFront();
    HMSessionHooks::showMainWindow();
}

void HMSleepMonitor::SleepLockRefused(const QString& reason)
{
    OVLog::AddLogEntry(
        QStringLiteral("The running slice may not be stopped in time before the computer sleeps: "
                       "no sleep delay lock (") +
            reason + QStringLiteral(")"),
        OVLogLevel::Status);
}

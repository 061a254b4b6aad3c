#include "tracking/HMScreenSaverMonitor.h"

#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"

void HMScreenSaverMonitor::ScreenSaverStarted()
{
    // Read at every notice, so a change in the preferences counts from the next one.
    if (!HMSessionHooks::settingIsTrue(kSettingKey()))
        return;
    if (!mySession.ActiveSlice())
        return;
    // Does nothing during an interruption or while an old slice is edited; the user still
    // gets the application in front when the screen saver ends.
    mySession.StartInterruption();
    myBringToFront = true;
}

void HMScreenSaverMonitor::ScreenSaverStopped()
{
    const bool bring = myBringToFront;
    myBringToFront = false;
    if (!bring)
        return;
    HMSessionHooks::bringToFront();
    HMSessionHooks::showMainWindow();
}

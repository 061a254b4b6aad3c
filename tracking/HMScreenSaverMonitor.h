#pragma once

#include "tracking/OVScreenSaverMonitor.h"

class HMSession;

// Starts an interruption when the screen saver starts (when the setting
// "interruptOnScreenSaver" asks for it and something is being tracked), and brings the
// application and its main window to the front when that screen saver run ends. The
// interruption is left running: the user finishes or cancels it.
class HMScreenSaverMonitor final : public OVScreenSaverMonitor {
public:
    explicit HMScreenSaverMonitor(HMSession& session) : mySession(session) {}

    static QString kSettingKey() { return QStringLiteral("interruptOnScreenSaver"); }

protected:
    void ScreenSaverStarted() override;
    void ScreenSaverStopped() override;

private:
    HMSession& mySession;
    // An interruption was asked for during this screen saver run.
    bool myBringToFront = false;
};

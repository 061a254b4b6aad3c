#pragma once

#include "platform/WakeNotifier.h"

#include <QString>

class HMSession;

// Stops the running slice when the machine is about to sleep (when the setting
// "StopTagsOnSleep" asks for it), finishing an interruption first; an old slice under edit
// is stored with its own stop time. After a sleep that stopped something, every wake brings
// the application and its main window to the front, until the next sleep begins.
class HMSleepMonitor final : public platform::WakeNotifier {
public:
    explicit HMSleepMonitor(HMSession& session) : mySession(session) {}

    static QString kSettingKey() { return QStringLiteral("StopTagsOnSleep"); }

protected:
    void SleepDemand() override;
    void WakeUp() override;
    void SleepLockRefused(const QString& reason) override;

private:
    HMSession& mySession;
    // The last sleep stopped a slice.
    bool myBringToFront = false;
};

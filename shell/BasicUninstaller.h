#pragma once

#include "core/OVUninstaller.h"

// The program's uninstaller: the texts of the confirmation, of the Read Me left with the
// moved settings and of the completion message, and the data file let go of before it
// moves. The flow itself is the base's.
class BasicUninstaller final : public OVUninstaller {
public:
    // The questions go through the framework's dialogs and every window is closed through
    // the window manager; uninstallHelp takes the program out of the help registry.
    explicit BasicUninstaller(std::function<void()> uninstallHelp = {});

    static QString kConfirmUninstall();
    static QString kComplete();

protected:
    QString ConfirmUninstallMessage() override;
    void DoUninstall() override;
    QString ReadMeHeaderText() override;
    QString UninstallCompleteMessage() override;
};

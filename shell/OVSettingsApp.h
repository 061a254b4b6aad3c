#pragma once

#include "shell/OVDesktopApp.h"

// The maker's base for an application with one main window that is shown at launch.
class OVSettingsApp : public OVDesktopApp {
    Q_OBJECT
public:
    OVSettingsApp();
    ~OVSettingsApp() override;

    // Whether the main window is open; the main window keeps it up to date.
    bool mainWindowVisible() const { return myMainWindowVisible; }
    void setMainWindowVisible(bool visible) { myMainWindowVisible = visible; }

protected:
    // The hooks of this class for the product, raised from its handlers of the base's
    // EnableMenuItems, NewDocument and OpenDocument; the document is not passed on.
    virtual void SettingsEnableMenuItems() {}
    virtual void SettingsNewDocument() {}
    virtual void SettingsOpenDocument() {}

private:
    void EnableMenuItems() final;
    // Both show the main window and switch the framework's auto-quit on.
    void NewDocument() final;
    void OpenDocument(const QString& path) final;

    bool myMainWindowVisible = false;
};

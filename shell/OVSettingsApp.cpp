/*
 * Routes the base's hooks to the Settings hooks; either document hook first shows the main window
 * and switches auto-quit on.
 */
#include "shell/OVSettingsApp.h"

OVSettingsApp::OVSettingsApp() = default;

OVSettingsApp::~OVSettingsApp() = default;

void OVSettingsApp::EnableMenuItems()
{
    SettingsEnableMenuItems();
}

void OVSettingsApp::NewDocument()
{
    ShowMainWindow();
    setAutoQuit(true);
    SettingsNewDocument();
}

void OVSettingsApp::OpenDocument(const QString&)
{
    ShowMainWindow();
    setAutoQuit(true);
    SettingsOpenDocument();
}

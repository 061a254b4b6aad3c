#pragma once

#include "platform/MenuItem.h"

// An item of the program's menus that stands for a command. Its automatic enabling enables
// it only while some target on the command chain (the control in focus and its containers,
// the front window, the application) has a handler bound to its name, so that a command
// nothing answers yet is shown disabled instead of doing nothing. The enabling code along
// the chain still has the last word.
class CommandMenuItem : public platform::MenuItem {
public:
    CommandMenuItem(const QString& name, const QString& caption, const QString& shortcut = {});

    // Whether a target on the current command chain has a handler for the name.
    static bool commandIsBound(const QString& name);

protected:
    void onEnableMenu() override;
};

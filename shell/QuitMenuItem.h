#pragma once

#include "shell/CommandMenuItem.h"

// The framework's quit item: always enabled, and choosing it asks the application to quit,
// through every open window's close protocol, unless a handler bound to its name along the
// chain takes the command instead.
class QuitMenuItem final : public CommandMenuItem {
public:
    QuitMenuItem(const QString& name, const QString& caption, const QString& shortcut = {});

protected:
    void onEnableMenu() override {}
    bool onAction() override;
};

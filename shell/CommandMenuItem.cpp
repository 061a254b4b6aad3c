#include "shell/CommandMenuItem.h"

#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>

CommandMenuItem::CommandMenuItem(const QString& name, const QString& caption, const QString& shortcut)
    : MenuItem(name, caption, shortcut)
{
}

bool CommandMenuItem::commandIsBound(const QString& name)
{
    const platform::Application* app = platform::Application::instance();
    if (!app)
        return false;
    const platform::Window* front = app->frontWindow();
    // The same chain that a chosen command travels: the control in focus and its containers
    // inside the front window, the front window, the application.
    if (QWidget* focus = QApplication::focusWidget(); focus && (!front || focus->window() == front)) {
        for (QWidget* widget = focus; widget && !widget->isWindow(); widget = widget->parentWidget()) {
            if (const auto* target = dynamic_cast<const platform::MenuCommandTarget*>(widget);
                target && target->hasMenuHandler(name))
                return true;
        }
    }
    if (front && front->hasMenuHandler(name))
        return true;
    return app->hasMenuHandler(name);
}

void CommandMenuItem::onEnableMenu()
{
    if (isEnabled() && !commandIsBound(name()))
        setEnabled(false);
}

/*
 * When chosen, answers false if a handler is bound to the item's name; otherwise quits with code 0
 * and answers true.
 */
#include "shell/QuitMenuItem.h"

#include "platform/Application.h"

QuitMenuItem::QuitMenuItem(const QString& name, const QString& caption, const QString& shortcut)
    : CommandMenuItem(name, caption, shortcut)
{
}

bool QuitMenuItem::onAction()
{
    if (commandIsBound(name()))
        return false;
    platform::Application::current().quit(0);
    return true;
}

#pragma once

#include "platform/Window.h"
#include "shell/CommandMenuItem.h"

#include <QPointer>
#include <functional>
#include <memory>

// One entry of the Window menu that stands for a window. A window-list item is made for an
// open window: it stands at the end of the Window menu with the window's title, brings the
// window to the front when chosen and takes itself out of the menu at the first menu update
// after its window has closed. A fixed window item is built into a menu bar without a window
// ("WindowMainMenu", "WindowLogMenu", "WindowMemoryMenu", "TagsWindow", "ReportsWindow"); the
// window that its command opens adopts it, and the command itself goes to the handler bound
// to its name.
class WindowMenuItem final : public CommandMenuItem {
public:
    // A fixed window item.
    WindowMenuItem(const QString& name, const QString& caption, const QString& shortcut = {});

    // A window-list item for the window, appended to the application menu bar's
    // "WindowMenu". Without that menu the item stands in no menu and nothing fails.
    static std::shared_ptr<WindowMenuItem> forWindow(platform::Window& window);

    // The window the item stands for; nullptr for a fixed item and once the window is gone.
    platform::Window* window() const { return m_window; }
    bool isWindowListItem() const { return m_windowListItem; }

protected:
    void onEnableMenu() override;
    // Shows the item's window; answers false so that a handler bound to the name still runs.
    bool onAction() override;

private:
    bool windowIsGone() const;
    // Runs a step whose failure only costs the menu entry: it goes into the log as a debug
    // entry and nowhere else.
    static void dropping(const char* location, const std::function<void()>& step);

    QPointer<platform::Window> m_window;
    bool m_windowListItem = false;
};

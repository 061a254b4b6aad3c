#include "shell/WindowMenuItem.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/Window.h"

WindowMenuItem::WindowMenuItem(const QString& name, const QString& caption, const QString& shortcut)
    : CommandMenuItem(name, caption, shortcut)
{
}

std::shared_ptr<WindowMenuItem> WindowMenuItem::forWindow(platform::Window& window)
{
    auto item = std::make_shared<WindowMenuItem>(QString(), QString());
    // A window without its menu entry is still a working window; the menu is not worth an
    // error in front of the user.
    dropping("WindowMenuItem.Constructor", [&] {
        const platform::Application* app = platform::Application::instance();
        const auto bar = app ? app->menuBar() : nullptr;
        const auto windowMenu = bar ? bar->find(QStringLiteral("WindowMenu")) : nullptr;
        if (!windowMenu)
            return;
        item->m_window = &window;
        item->m_windowListItem = true;
        item->setCaption(window.title());
        windowMenu->append(item);
    });
    return item;
}

bool WindowMenuItem::windowIsGone() const
{
    return !m_window || m_window->isClosed();
}

void WindowMenuItem::onEnableMenu()
{
    if (!m_windowListItem) {
        // A fixed item does nothing by itself: its command is the handler bound to its name.
        CommandMenuItem::onEnableMenu();
        return;
    }
    // Runs at every opening of every menu: a failure here would otherwise be reported each
    // time.
    dropping("WindowMenuItem.EnableMenu", [this] {
        if (windowIsGone()) {
            if (platform::MenuItem* menu = parent())
                menu->remove(this);
            return;
        }
        setCaption(m_window->title());
        setEnabled(true);
    });
}

bool WindowMenuItem::onAction()
{
    dropping("WindowMenuItem.Action", [this] {
        if (m_windowListItem && !windowIsGone())
            m_window->bringToFront();
    });
    return false;
}

void WindowMenuItem::dropping(const char* location, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        OVLog::AddDebugEntry(QString::fromLatin1(location) + QStringLiteral(": ") +
                             QString::fromUtf8(error.what()));
    }
}

#include "shell/WindowMenuWindow.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/SaveChangesQuestion.h"
#include "shell/WindowMenuItem.h"
#include "shell/WindowMenuManager.h"

#include <QCursor>

namespace {

std::shared_ptr<platform::MenuBar> applicationMenuBar()
{
    const platform::Application* app = platform::Application::instance();
    return app ? app->menuBar() : nullptr;
}

std::shared_ptr<platform::MenuItem> applicationItem(const QString& name)
{
    const auto bar = applicationMenuBar();
    return bar ? bar->find(name) : nullptr;
}

} // namespace

WindowMenuWindow::WindowMenuWindow(Kind kind, QWidget* parentWindow) : Window(kind, parentWindow)
{
    // Closing a modified window asks to save, so its title shows the mark.
    setMarksTitle(true);
    bindWindowMenuHandlers();
}

WindowMenuWindow::~WindowMenuWindow() = default;

void WindowMenuWindow::bindWindowMenuHandlers()
{
    // Each answers false, so that the command goes on along the chain, except the help
    // command, which the application answers only when the window has no help of its own.
    bindMenuHandler(QStringLiteral("WindowMinimize"), [this] {
        WindowMenuManager::Minimize(*this);
        return false;
    });
    bindMenuHandler(QStringLiteral("WindowZoom"), [this] {
        WindowMenuManager::Zoom(*this);
        return false;
    });
    bindMenuHandler(QStringLiteral("FileClose"), [this] {
        close();
        return false;
    });
    bindMenuHandler(QStringLiteral("FileSave"), [this] {
        save();
        return false;
    });
    bindMenuHandler(QStringLiteral("HelpWithWindowMenu"), [this] { return GetHelp(); });
}

bool WindowMenuWindow::kill()
{
    m_killing = true;
    const bool closed = close();
    if (!closed)
        m_killing = false;
    return closed;
}

bool WindowMenuWindow::save()
{
    return saved();
}

bool WindowMenuWindow::GetHelp()
{
    return Help();
}

void WindowMenuWindow::adoptFixedMenuItem(const QString& itemName)
{
    if (auto item = std::dynamic_pointer_cast<WindowMenuItem>(applicationItem(itemName)))
        m_menuItem = std::move(item);
}

void WindowMenuWindow::onOpen()
{
    setModified(false);
    if (!AlwaysInMenu())
        WindowMenuManager::Add(*this);
    if (m_menuItem)
        m_menuItem->setChecked(true);
    Open();
}

void WindowMenuWindow::onActivate()
{
    if (m_menuItem)
        m_menuItem->setChecked(true);
    Activate();
}

void WindowMenuWindow::onDeactivate()
{
    if (m_menuItem)
        m_menuItem->setChecked(false);
    Deactivate();
}

void WindowMenuWindow::onClose()
{
    // The item itself stays in the menu until the next menu update takes it out.
    if (m_menuItem) {
        m_menuItem->setChecked(false);
        m_menuItem.reset();
    }
    Close();
}

bool WindowMenuWindow::onCancelClose(bool appQuitting)
{
    if (CancelClose(appQuitting))
        return true;
    if (m_killing || !isModified())
        return false;
    // A forced quit (a termination signal) waits on no question.
    if (appQuitting && platform::Application::instance() && platform::Application::instance()->isForcedQuit())
        return false;
    // The same question for a close and for a quit.
    switch (SaveChangesQuestion::ask(*this)) {
    case SaveChangesQuestion::Save:
        return !save();
    case SaveChangesQuestion::Cancel:
        return true;
    default:
        return false;
    }
}

bool WindowMenuWindow::usesBasicMenuBar() const
{
    return OVBasicMenuBar::isInstance(menuBarModel().get()) ||
           OVBasicMenuBar::isInstance(applicationMenuBar().get());
}

void WindowMenuWindow::onEnableMenuItems()
{
    // Enabling runs before every menu opens; a failure in it must not put an error in front
    // of the user each time. The items not reached keep their state.
    try {
        if (!usesBasicMenuBar())
            return;
        if (const auto item = applicationItem(QStringLiteral("WindowMinimize")))
            item->setEnabled(true);
        if (const auto item = applicationItem(QStringLiteral("WindowZoom")))
            item->setEnabled(hasZoomBox());
        if (const auto item = applicationItem(QStringLiteral("FileSave")))
            item->setEnabled(isModified());
        EnableMenuItems();
    } catch (const std::exception& error) {
        OVLog::AddDebugEntry(QStringLiteral("Window menu enabling stopped: ") +
                             QString::fromUtf8(error.what()));
    }
}

bool WindowMenuWindow::onMouseDown(int x, int y)
{
    if (MouseDown(x, y))
        return true;
    if (kind() != Kind::Metal)
        return false;
    m_mouseOffset = pos() - QCursor::pos();
    return true;
}

void WindowMenuWindow::onMouseDrag(int x, int y)
{
    // Only a metal window's own press set the offset; any other window would jump to the
    // mouse.
    if (!MouseDrag(x, y) && kind() == Kind::Metal)
        move(QCursor::pos() + m_mouseOffset);
}

#include "shell/WindowMenuManager.h"

#include "platform/Screens.h"
#include "platform/WindowList.h"
#include "shell/WindowMenuItem.h"
#include "shell/WindowMenuWindow.h"

#include <QPointer>
#include <QToolBar>
#include <algorithm>

namespace WindowMenuManager {

namespace {

// The window list back to front, held so that windows closing meanwhile are noticed.
QList<QPointer<platform::Window>> backToFront()
{
    QList<QPointer<platform::Window>> windows;
    const QList<platform::Window*> list = platform::WindowList::frontToBack();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        windows.append(*it);
    return windows;
}

bool isSheetOrModal(const platform::Window& window)
{
    using Kind = platform::Window::Kind;
    return window.kind() == Kind::Sheet || window.kind() == Kind::ModalDialog ||
           window.kind() == Kind::MovableModalDialog;
}

} // namespace

void Add(WindowMenuWindow& window)
{
    window.setMyMenuItem(WindowMenuItem::forWindow(window));
}

void BringAllToFront()
{
    // Showing the backmost first leaves the windows in their old order, all in front.
    for (const QPointer<platform::Window>& window : backToFront()) {
        if (window && !isSheetOrModal(*window))
            window->bringToFront();
    }
}

bool CloseAllWindows(bool kill)
{
    // As at a quit, a window that asks last (the main window, whose question stops the running
    // slice) is asked after every other, and only when none of them refused.
    QList<QPointer<platform::Window>> windows = backToFront();
    std::stable_partition(windows.begin(), windows.end(),
                          [](const QPointer<platform::Window>& window) { return !window->asksLastAtQuit(); });
    bool allClosed = true;
    for (const QPointer<platform::Window>& window : windows) {
        if (!window)
            continue;
        if (!allClosed && window->asksLastAtQuit())
            break;
        bool closed = false;
        if (auto* base = qobject_cast<WindowMenuWindow*>(window.data()); base && kill)
            closed = base->kill();
        else
            closed = window->close();
        allClosed = allClosed && closed;
    }
    return allClosed;
}

int FindBestScreen(const platform::Window& window)
{
    const QList<platform::ScreenArea> screens = platform::Screens::all();
    if (screens.size() <= 1)
        return 0;
    const QRect bounds = window.geometry();
    int best = 0;
    int bestOverlap = 0;
    // From the last screen down, so that equal overlaps keep the higher index.
    for (int i = static_cast<int>(screens.size()) - 1; i >= 0; --i) {
        const QRect& screen = screens[i].bounds;
        if (bounds.top() < screen.top() || bounds.top() >= screen.top() + screen.height())
            continue;
        const int overlap = std::min(screen.left() + screen.width(), bounds.left() + bounds.width()) -
                            std::max(screen.left(), bounds.left());
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return best;
}

void Minimize(platform::Window& window)
{
    if (window.hasMinimizeBox())
        window.minimize();
}

int toolbarheight(const platform::Window& window)
{
    return window.findChild<QToolBar*>() ? 55 : 0;
}

void Zoom(WindowMenuWindow& window)
{
    const QRect available = platform::Screens::at(FindBestScreen(window)).available;
    if (window.IsZoomed) {
        window.setGeometry(window.OldLeft, window.OldTop, window.OldWidth, window.OldHeight);
    } else {
        const QRect old = window.geometry();
        window.OldLeft = old.left();
        window.OldTop = old.top();
        window.OldWidth = old.width();
        window.OldHeight = old.height();
        // Room for the title bar (22) and a toolbar above the content, which then reaches down
        // to the bottom of the usable area, on whichever screen that area lies.
        const int top = available.top() + toolbarheight(window) + 22;
        const int width = std::min(window.maximumWidth(), available.width());
        const int height = std::min(window.maximumHeight(), available.top() + available.height() - top);
        window.setGeometry(available.left(), top, width, height);
    }
    window.IsZoomed = !window.IsZoomed;
}

} // namespace WindowMenuManager

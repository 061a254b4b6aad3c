#pragma once

#include "platform/Window.h"

#include <QPoint>
#include <memory>

class WindowMenuItem;

// The base of nearly every window of the program. It gives each window an entry in the
// Window menu that follows it (added when it opens, checked while it is active, taken out
// after it closes), the save-changes question when a modified window closes or the
// application quits, the Minimize, Zoom, Close, Save and "Help with this Window" commands,
// and dragging by the background for metal windows.
//
// The framework window's events always reach this class first; it does its part and then
// raises the hook of the same name (Open, Close, Activate, CancelClose...), which is how a
// subclass takes part. A hook that a subclass does not implement answers false.
class WindowMenuWindow : public platform::Window {
    Q_OBJECT
public:
    explicit WindowMenuWindow(Kind kind = Kind::Document, QWidget* parentWindow = nullptr);
    ~WindowMenuWindow() override;

    // Closes the window without the save-changes question; the CancelClose hook is still
    // asked and may keep the window open. True when the window closed; a window kept open
    // asks about its changes again at its next close.
    bool kill();
    // Answers the saved hook: true when the window's changes were saved.
    bool save();
    // Answers the Help hook: true when the window showed help of its own.
    bool GetHelp();

    std::shared_ptr<WindowMenuItem> myMenuItem() const { return m_menuItem; }
    // A subclass with a fixed Window-menu item of its own assigns it in its Open.
    void setMyMenuItem(std::shared_ptr<WindowMenuItem> item) { m_menuItem = std::move(item); }
    // Assigns the fixed item of that name from the application's menu bar, when it has one.
    void adoptFixedMenuItem(const QString& itemName);

    // Zoom state, kept by WindowMenuManager::Zoom.
    bool IsZoomed = false;
    int OldWidth = 0;
    int OldHeight = 0;
    int OldLeft = 0;
    int OldTop = 0;

protected:
    // Hooks raised for subclasses, each as the last step of this class's share of the event.
    virtual void Open() {}
    virtual void EnableMenuItems() {}
    virtual void Close() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    // True: the window has a fixed Window-menu item of its own and gets no window-list item.
    virtual bool AlwaysInMenu() { return false; }
    // Raised by save(); true when the changes were saved.
    virtual bool saved() { return false; }
    // The first question before a close; true keeps the window open.
    virtual bool CancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting);
        return false;
    }
    // True when the window showed help of its own.
    virtual bool Help() { return false; }
    // Mouse presses and drags on the background, in window coordinates; true: handled.
    virtual bool MouseDown(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }
    virtual bool MouseDrag(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }

    void onOpen() final;
    void onClose() final;
    void onActivate() final;
    void onDeactivate() final;
    bool onCancelClose(bool appQuitting) final;
    bool onMouseDown(int x, int y) final;
    void onMouseDrag(int x, int y) final;

public:
    void onEnableMenuItems() final;

private:
    void bindWindowMenuHandlers();
    bool usesBasicMenuBar() const;

    std::shared_ptr<WindowMenuItem> m_menuItem;
    bool m_killing = false;
    // While a metal window is dragged: its position minus the mouse's screen position.
    QPoint m_mouseOffset;
};

#pragma once

#include "platform/MenuCommandTarget.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace platform {

class MenuBar;

// A top-level window of the framework: a document window, a sheet (window-modal over its
// parent window), a floating tool window, or a modal dialog. It raises its life events as
// hooks for subclasses: Open when first shown, CancelClose before it closes (true keeps it
// open, also while the application quits), Close once it has closed, Activate and
// Deactivate, Moved and Resized after open, and MouseDown and MouseDrag on its background.
// A closed window is gone: it leaves the window list and is deleted soon after.
class Window : public QMainWindow, public MenuCommandTarget {
    Q_OBJECT
public:
    enum class Kind { Document, Metal, Sheet, ModalDialog, MovableModalDialog, Floating, GlobalFloating };

    // A sheet needs the window it belongs to; other kinds may have a parent window to stay
    // above.
    explicit Window(Kind kind = Kind::Document, QWidget* parentWindow = nullptr);
    ~Window() override;

    Kind kind() const { return m_kind; }
    bool isFloating() const { return m_kind == Kind::Floating || m_kind == Kind::GlobalFloating; }
    bool isModalKind() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The modified mark: the window holds something it has not stored. The title shows it,
    // an asterisk after the title, only where the window marks its title: where closing it
    // asks to save, not where the mark means something else or everything is already stored.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    bool marksTitle() const { return m_marksTitle; }
    void setMarksTitle(bool marks);

    // Shown at least once and not closed since.
    bool isOpen() const { return m_opened && !m_closed; }
    bool isClosed() const { return m_closed; }

    // Shows the window if needed, raises and activates it, and puts it at the front of the
    // window list even where the window system does not tell us of the activation.
    void bringToFront();
    void minimize();
    bool hasZoomBox() const;
    void setHasZoomBox(bool zoomBox);
    bool hasMinimizeBox() const;
    void setHasMinimizeBox(bool minimizeBox);

    // Escape closes the window as its Close command does: for a window whose closing only
    // dismisses it (a message, settings saved as they change), as Escape dismisses a message.
    bool closesOnEscape() const { return m_closesOnEscape; }
    void setClosesOnEscape(bool closes) { m_closesOnEscape = closes; }

    // Closes as the application's quit does: the CancelClose hook hears appQuitting true.
    // True when the window closed.
    bool closeForQuit();
    // A window whose closing has lasting effects (the main window stops the running slice)
    // is asked last when the application quits, so that another window's veto comes first.
    bool asksLastAtQuit() const { return m_asksLastAtQuit; }
    void setAsksLastAtQuit(bool last) { m_asksLastAtQuit = last; }
    // Shows the window modally and returns once it has closed (see Dialogs::runModal).
    void showModal();

    // The menu bar this window shows: its own, else the application's. Document windows show
    // one by default, other kinds none. A window without a bar that is not modal carries the
    // bar's menus unseen, so that the shortcuts work while it is in front, even with no
    // other window open.
    std::shared_ptr<MenuBar> menuBarModel() const;
    void setMenuBarModel(std::shared_ptr<MenuBar> model);
    bool showsMenuBar() const { return m_showsMenuBar; }
    void setShowsMenuBar(bool shows);
    // Shows the current model again; the application calls it when its own bar changes.
    void refreshMenuBarView();
    // The height the shown bar takes from the window, 0 without one: a window laid out to the
    // pixel gives its layout's size to the area below the bar.
    int menuBarHeight() const;

    // Where controls go: the area below the menu bar.
    QWidget* content() const { return centralWidget(); }

signals:
    void windowClosed();
    // From the destructor, before Qt takes the window down: its controls are still whole, but
    // the window's own subclass is gone, so nothing may reach it from them any more.
    void windowGoing();

protected:
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual bool onCancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting);
        return false;
    }
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onMoved() {}
    virtual void onResized() {}
    // Mouse presses on the window's background, in window coordinates; true takes the
    // press, and only then do drags follow.
    virtual bool onMouseDown(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }
    virtual void onMouseDrag(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void open();
    void activateForClick();
    bool askCancelClose();
    void finishClose();
    void closeOpenMenus();
    void setHint(Qt::WindowType hint, bool on);
    void showMenuBarView(const std::shared_ptr<MenuBar>& wanted);
    void carryMenuBar(const std::shared_ptr<MenuBar>& wanted);
    // Holds the window within the usable part of the screen it lies on: no larger (its
    // maximum size bounded by the screen's) and, with move, inside it. Done whenever the
    // window shows, so that nothing it holds (a button, the end of a text) opens out of
    // reach, also where no window manager moves it.
    void keepWithinScreen(bool move);
    void followScreenChanges();
    // The keyboard across a time in the background (a sheet over the window, another window in
    // front): noted as the window goes, given back as it comes again.
    void noteKeyboardHolder();
    void giveKeyboardBack();

    Kind m_kind;
    QString m_title;
    bool m_opened = false;
    bool m_closed = false;
    bool m_appQuitting = false;
    bool m_dragging = false;
    bool m_showsMenuBar = false;
    bool m_asksLastAtQuit = false;
    bool m_modified = false;
    bool m_marksTitle = false;
    bool m_followsScreen = false;
    bool m_closesOnEscape = false;
    // Brought forward by the program while not yet active: its coming activation hands the
    // keyboard back to the messages that wait in front.
    bool m_alertsInFrontWhenActive = false;
    // The maximum size the window's own code gave, and the one bounded by the screen that
    // the window set in its place.
    QSize m_ownMaximum;
    QSize m_screenMaximum;
    // The control that had the keyboard when the window last went to the background: what the
    // window's code does then (a control turned off or hidden) must not hand the keys to
    // another control, such as a time field, that the user never put them in.
    QPointer<QWidget> m_keyboardHolder;
    bool m_keyboardNoted = false;
    std::shared_ptr<MenuBar> m_ownMenuBar;
    std::weak_ptr<MenuBar> m_shownMenuBar;
    std::weak_ptr<MenuBar> m_carriedMenuBar;
};

} // namespace platform

#include "platform/Window.h"

#include "platform/AlertWindows.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/MenuBar.h"
#include "platform/MenuKeyboardReturn.h"
#include "platform/UnhandledException.h"
#include "platform/WindowList.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <utility>

namespace platform {

namespace {

Qt::WindowFlags flagsFor(Window::Kind kind)
{
    switch (kind) {
    case Window::Kind::Document:
    case Window::Kind::Metal:
        return Qt::Window;
    case Window::Kind::Sheet:
    case Window::Kind::ModalDialog:
    case Window::Kind::MovableModalDialog:
        return Qt::Dialog;
    case Window::Kind::Floating:
        return Qt::Tool;
    case Window::Kind::GlobalFloating:
        return Qt::Tool | Qt::WindowStaysOnTopHint;
    }
    return Qt::Window;
}

bool isDocumentKind(Window::Kind kind)
{
    return kind == Window::Kind::Document || kind == Window::Kind::Metal;
}

} // namespace

Window::Window(Kind kind, QWidget* parentWindow) : QMainWindow(parentWindow, flagsFor(kind)), m_kind(kind)
{
    // Closing a window discards it, as the framework's windows are discarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(new QWidget(this));
    setWindowTitle(QString());
    m_showsMenuBar = isDocumentKind(kind);
    if (kind == Kind::Sheet)
        setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    else if (isModalKind())
        setWindowModality(Qt::ApplicationModal);
    if (!isDocumentKind(kind)) {
        setHasZoomBox(false);
        setHasMinimizeBox(false);
    }
}

Window::~Window()
{
    WindowList::remove(*this);
    emit windowGoing();
}

bool Window::isModalKind() const
{
    return m_kind == Kind::Sheet || m_kind == Kind::ModalDialog || m_kind == Kind::MovableModalDialog;
}

void Window::setTitle(const QString& title)
{
    m_title = title;
    // The placeholder is where Qt draws the modified mark; a title without one must never
    // carry Qt's mark, which would only warn.
    setWindowTitle(m_marksTitle ? title + QStringLiteral("[*]") : title);
}

void Window::setModified(bool modified)
{
    m_modified = modified;
    setWindowModified(modified && m_marksTitle);
}

void Window::setMarksTitle(bool marks)
{
    if (marks == m_marksTitle)
        return;
    m_marksTitle = marks;
    setWindowModified(false);
    setTitle(m_title);
    setModified(m_modified);
}

void Window::bringToFront()
{
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
    if (isOpen())
        WindowList::moveToFront(*this);
    // A message waiting for the user stays in front of what the program brings forward. A
    // window shown just now takes the keyboard only once it is on the screen: the message
    // takes it back then.
    if (!AlertWindows::isWaiting(*this)) {
        AlertWindows::keepInFront();
        m_alertsInFrontWhenActive = !isActiveWindow();
    }
}

void Window::minimize()
{
    showMinimized();
}

bool Window::hasZoomBox() const
{
    return !windowFlags().testFlag(Qt::CustomizeWindowHint) ||
           windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void Window::setHasZoomBox(bool zoomBox)
{
    setHint(Qt::WindowMaximizeButtonHint, zoomBox);
}

bool Window::hasMinimizeBox() const
{
    return !windowFlags().testFlag(Qt::CustomizeWindowHint) ||
           windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

void Window::setHasMinimizeBox(bool minimizeBox)
{
    setHint(Qt::WindowMinimizeButtonHint, minimizeBox);
}

void Window::setHint(Qt::WindowType hint, bool on)
{
    Qt::WindowFlags flags = windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        // Taking over the decorations: keep what the window had by default.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint;
    }
    flags.setFlag(hint, on);
    if (flags == windowFlags())
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    // Changing the flags hides a shown window.
    if (wasVisible)
        show();
}

bool Window::closeForQuit()
{
    if (m_closed)
        return true;
    const QPointer<Window> self(this);
    m_appQuitting = true;
    const bool closed = close();
    if (self)
        m_appQuitting = false;
    return closed;
}

void Window::showModal()
{
    Dialogs::runModal(*this);
}

std::shared_ptr<MenuBar> Window::menuBarModel() const
{
    if (m_ownMenuBar)
        return m_ownMenuBar;
    if (Application* app = Application::instance())
        return app->menuBar();
    return nullptr;
}

void Window::setMenuBarModel(std::shared_ptr<MenuBar> model)
{
    m_ownMenuBar = std::move(model);
    refreshMenuBarView();
}

void Window::setShowsMenuBar(bool shows)
{
    m_showsMenuBar = shows;
    refreshMenuBarView();
}

void Window::refreshMenuBarView()
{
    const std::shared_ptr<MenuBar> model = menuBarModel();
    showMenuBarView(m_showsMenuBar ? model : nullptr);
    // A modal window keeps the commands from reaching the windows it blocks, so it carries
    // none either.
    carryMenuBar(m_showsMenuBar || isModalKind() ? nullptr : model);
}

int Window::menuBarHeight() const
{
    const QWidget* bar = menuWidget();
    return bar && bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
}

void Window::showMenuBarView(const std::shared_ptr<MenuBar>& wanted)
{
    const std::shared_ptr<MenuBar> shown = m_shownMenuBar.lock();
    auto* view = qobject_cast<QMenuBar*>(menuWidget());
    if (wanted && wanted == shown && view && wanted->isShownIn(*view))
        return;
    if (shown && view)
        shown->stopShowingIn(*view);
    m_shownMenuBar.reset();
    if (!wanted) {
        if (view)
            view->hide();
        return;
    }
    QMenuBar* bar = menuBar();
    if (!bar->findChild<MenuKeyboardReturn*>(QString(), Qt::FindDirectChildrenOnly))
        new MenuKeyboardReturn(*bar); // owned by the bar
    wanted->showIn(*bar);
    bar->show();
    m_shownMenuBar = wanted;
}

void Window::carryMenuBar(const std::shared_ptr<MenuBar>& wanted)
{
    const std::shared_ptr<MenuBar> carried = m_carriedMenuBar.lock();
    if (wanted == carried)
        return;
    if (carried)
        carried->stopCarryingIn(*this);
    m_carriedMenuBar = wanted;
    if (wanted)
        wanted->carryIn(*this);
}

void Window::open()
{
    m_opened = true;
    m_closed = false;
    WindowList::moveToFront(*this);
    refreshMenuBarView();
    guardedCall([this] { onOpen(); }, "Window.Open");
}

// A window manager makes the window that is clicked active before it hands the click on.
// Without one, the window asks for the focus as the click arrives and becomes active only
// after it, so a control that the window turns off while inactive would lose the click: the
// window is made active here, before the click reaches the control under the pointer.
bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle() && isOpen() &&
        !isActiveWindow())
        activateForClick();
    return QMainWindow::eventFilter(watched, event);
}

void Window::activateForClick()
{
    activateWindow();
    WindowList::moveToFront(*this);
    guardedCall([this] { onActivate(); }, "Window.Activate");
    // Before the click: a control the click gives the keyboard to keeps it.
    giveKeyboardBack();
}

void Window::noteKeyboardHolder()
{
    m_keyboardHolder = focusWidget();
    m_keyboardNoted = m_keyboardHolder != nullptr;
}

// Qt hands the keyboard of a control that is turned off or hidden to the next control that
// takes it, and gives it to that one when the window comes back. The user put it in the
// control that had it: it goes back there when that can take it. Otherwise nothing keeps it, and
// the window gives it to its first control, as to a window opened anew.
void Window::giveKeyboardBack()
{
    if (!std::exchange(m_keyboardNoted, false))
        return;
    const QPointer<QWidget> holder = std::exchange(m_keyboardHolder, nullptr);
    QWidget* now = focusWidget();
    if (holder == now)
        return;
    if (holder && holder->window() == this && holder->isVisible() && holder->isEnabled()) {
        holder->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    if (now)
        now->clearFocus();
}

void Window::keepWithinScreen(bool move)
{
    const QSize room = WindowPlacement::roomFor(*this);
    if (!room.isValid())
        return;
    // A maximum other than the one set here last is the window's own, new or changed.
    if (maximumSize() != m_screenMaximum)
        m_ownMaximum = maximumSize();
    m_screenMaximum = m_ownMaximum.boundedTo(room).expandedTo(minimumSize());
    setMaximumSize(m_screenMaximum);
    if (move)
        WindowPlacement::keepInside(*this);
}

void Window::followScreenChanges()
{
    QWindow* handle = windowHandle();
    if (m_followsScreen || !handle)
        return;
    m_followsScreen = true;
    // Taken to another screen, the window takes that screen's room; where it stands is the
    // user's choice.
    connect(handle, &QWindow::screenChanged, this, [this] { keepWithinScreen(false); });
}

void Window::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The clicks into the window reach its window-system window first; a new one may come
    // with each showing.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    if (!isOpen())
        open();
    // Still unseen: placed now, the window appears where it belongs.
    if (m_kind == Kind::Sheet)
        WindowPlacement::centerOverParent(*this);
    keepWithinScreen(true);
    followScreenChanges();
}

void Window::closeEvent(QCloseEvent* event)
{
    if (m_closed || !m_opened) {
        event->accept();
        m_closed = true;
        WindowList::remove(*this);
        return;
    }
    const bool keepOpen = askCancelClose();
    // In a forced quit the window has heard the question and closes all the same.
    const Application* app = Application::instance();
    if (keepOpen && !(m_appQuitting && app && app->isForcedQuit())) {
        event->ignore();
        return;
    }
    event->accept();
    finishClose();
}

bool Window::askCancelClose()
{
    bool keepOpen = false;
    bool failed = true;
    guardedCall(
        [&] {
            keepOpen = onCancelClose(m_appQuitting);
            failed = false;
        },
        "Window.CancelClose");
    // A question that failed keeps the window, and whatever it holds, open.
    return keepOpen || failed;
}

void Window::finishClose()
{
    closeOpenMenus();
    m_closed = true;
    WindowList::remove(*this);
    guardedCall([this] { onClose(); }, "Window.Close");
    emit windowClosed();
    if (Application* app = Application::instance())
        app->noteWindowClosed(*this);
}

// The menus a window's bar opens belong to the menu model, which every window shows: one left
// open would float on after its window, its items acting on nothing, and hold the program in
// the menu's mode, where no window can become active.
void Window::closeOpenMenus()
{
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    const QAction* opened = bar ? bar->activeAction() : nullptr;
    const QMenu* menu = opened ? opened->menu() : nullptr;
    if (!menu || !menu->isVisible())
        return;
    // The popups above the menu are its submenus, the last opened in front.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (popup == menu || QApplication::activePopupWidget() == popup)
            break;
    }
}

void Window::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isOpen())
        return;
    if (isActiveWindow()) {
        WindowList::moveToFront(*this);
        guardedCall([this] { onActivate(); }, "Window.Activate");
        giveKeyboardBack();
        if (std::exchange(m_alertsInFrontWhenActive, false))
            AlertWindows::keepInFront();
    } else {
        noteKeyboardHolder();
        guardedCall([this] { onDeactivate(); }, "Window.Deactivate");
    }
}

void Window::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isOpen())
        guardedCall([this] { onMoved(); }, "Window.Moved");
}

void Window::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A window that its code made larger while it shows (a longer message) keeps its lower
    // and right edges on the screen.
    const bool grew = event->size().width() > event->oldSize().width() ||
                      event->size().height() > event->oldSize().height();
    if (isVisible() && grew && !event->spontaneous())
        WindowPlacement::keepInside(*this);
    if (isOpen())
        guardedCall([this] { onResized(); }, "Window.Resized");
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Only a key no control of the window took.
    if (m_closesOnEscape && event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Window::mousePressEvent(QMouseEvent* event)
{
    bool taken = false;
    const QPoint at = event->position().toPoint();
    guardedCall([&] { taken = onMouseDown(at.x(), at.y()); }, "Window.MouseDown");
    m_dragging = taken;
    if (taken)
        event->accept();
    else
        QMainWindow::mousePressEvent(event);
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QMainWindow::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    guardedCall([&] { onMouseDrag(at.x(), at.y()); }, "Window.MouseDrag");
    event->accept();
}

void Window::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QMainWindow::mouseReleaseEvent(event);
}

} // namespace platform

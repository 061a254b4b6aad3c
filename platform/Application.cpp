#include "platform/Application.h"

#include "platform/AlertWindows.h"
#include "platform/ApplicationQuit.h"
#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "platform/SignalQuit.h"
#include "platform/TextFieldCommands.h"
#include "platform/UnhandledException.h"
#include "platform/Window.h"
#include "platform/WindowList.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <cstdio>

namespace platform {

namespace {

Application* theApplication = nullptr;

void printUnhandled(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled exception, quitting: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception of unknown type, quitting\n");
    }
}

// The window that takes the activation when the window goes: the one it belongs to (a
// sheet's, a question's, a dialog's), else the program's front window.
QWidget* nextActiveWindow(const QWidget& hidden)
{
    QWidget* owner = hidden.parentWidget() ? hidden.parentWidget()->window() : nullptr;
    if (owner)
        return owner->isVisible() ? owner : nullptr;
    for (Window* window : WindowList::frontToBack()) {
        if (window != &hidden && window->isVisible())
            return window;
    }
    return nullptr;
}

// A window that goes hands the activation on, as a window manager does; where none runs, the
// keyboard would otherwise reach no window at all. Only the window the user was in does so: a
// popup, a window that goes while another is active and one that goes while the program is
// in the background leave the activation where it is.
void handOnActivation(QWidget& hidden)
{
    const QWidget* active = QApplication::activeWindow();
    const bool wasActive =
        active == &hidden || (!active && QGuiApplication::applicationState() == Qt::ApplicationActive);
    if (!wasActive)
        return;
    // Active again, a window gives the keyboard to the control that had it.
    if (QWidget* next = nextActiveWindow(hidden))
        next->activateWindow();
}

// The window a window belongs to, through its owners, up to the one that has none.
const QWidget& rootOwner(const QWidget& window)
{
    const QWidget* root = &window;
    while (root->parentWidget())
        root = root->parentWidget()->window();
    return *root;
}

bool isOwnedBy(const QWidget& window, const QWidget& owner)
{
    for (const QWidget* at = &window; at; at = at->parentWidget() ? at->parentWidget()->window() : nullptr) {
        if (at == &owner)
            return true;
    }
    return false;
}

// The modal window in front that keeps the keyboard from the window: an application-modal
// one blocks every window, a window-modal one the windows of the family it belongs to; the
// windows of its own are not blocked.
QWidget* modalBlocking(const QWidget& window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || isOwnedBy(window, *modal))
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal || &rootOwner(*modal) == &rootOwner(window))
        return modal;
    return nullptr;
}

// A window manager may activate a window that a modal one blocks (the user clicked it): the
// keys would reach nothing there, so the modal window in front takes the activation back, as
// the window manager does for the program's modal windows where it knows them.
void handOnToModal(const QWidget& activated)
{
    if (QWidget* modal = modalBlocking(activated))
        modal->activateWindow();
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

struct Application::FocusTarget {
    QPointer<QWidget> widget;
    MenuCommandTarget* target;
};

Application::Application()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw NilObjectException(QStringLiteral("the application object needs a QApplication"));
    if (theApplication)
        throw RuntimeException(QStringLiteral("there is already an application object"));
    theApplication = this;
    // The close protocol decides when the program ends, not the last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            guardedCall([this] { onActivate(); }, "Application.Activate");
    });
    setUnhandledExceptionHandler([this](std::exception_ptr error) { handleUnhandledException(error); });
    setQuitHandler([this](int exitCode) { quit(exitCode); });
}

Application::~Application()
{
    setQuitHandler(nullptr);
    setUnhandledExceptionHandler(nullptr);
    theApplication = nullptr;
}

Application* Application::instance()
{
    return theApplication;
}

Application& Application::current()
{
    return deref(theApplication, "application object");
}

void Application::launch(const QStringList& documents)
{
    guardedCall([this] { onOpen(); }, "Application.Open");
    if (documents.isEmpty()) {
        if (!m_quitting)
            guardedCall([this] { onNewDocument(); }, "Application.NewDocument");
        return;
    }
    for (const QString& document : documents) {
        if (m_quitting)
            return;
        guardedCall([&] { onOpenDocument(document); }, "Application.OpenDocument");
    }
}

int Application::run(const QStringList& documents)
{
    // A quit that came before the loop started has nothing left to end.
    if (m_quitting)
        return m_exitCode;
    const SignalQuit termination([this](int signal) { onTerminationSignal(signal); });
    // The launch runs inside the loop, so that a quit asked for during Open ends the loop.
    QMetaObject::invokeMethod(
        this, [this, documents] { launch(documents); }, Qt::QueuedConnection);
    return QApplication::exec();
}

QList<QPointer<Window>> Application::windowsInQuitOrder()
{
    QList<QPointer<Window>> first;
    QList<QPointer<Window>> last;
    for (Window* window : WindowList::frontToBack())
        (window->asksLastAtQuit() ? last : first).append(window);
    return first + last;
}

bool Application::quit(int exitCode)
{
    if (m_quitting)
        return true;
    if (m_askingToQuit)
        return false;
    m_askingToQuit = true;
    // A window's question may run a nested loop in which other windows go away.
    const QList<QPointer<Window>> windows = windowsInQuitOrder();
    for (const QPointer<Window>& window : windows) {
        const bool closed = !window || !window->isOpen() || window->closeForQuit();
        // A signal may have ended the program while the window asked its question.
        if (m_quitting)
            return true;
        if (!closed) {
            m_askingToQuit = false;
            return false;
        }
    }
    m_askingToQuit = false;
    finishQuit(exitCode);
    return true;
}

void Application::forceQuit(int exitCode)
{
    if (m_quitting)
        return;
    m_forced = true;
    m_askingToQuit = true;
    runForcedQuit([this, exitCode] {
        const QList<QPointer<Window>> windows = windowsInQuitOrder();
        for (const QPointer<Window>& window : windows) {
            // A second signal may have ended everything while a window put its work in order.
            if (m_quitting)
                return;
            if (window && window->isOpen())
                window->closeForQuit();
        }
        m_askingToQuit = false;
        if (!m_quitting)
            finishQuit(exitCode);
    });
}

void Application::onTerminationSignal(int signal)
{
    Q_UNUSED(signal);
    if (m_quitting)
        return;
    if (m_askingToQuit) {
        // The quit under way waits on a question that nobody may be there to answer.
        m_forced = true;
        runForcedQuit([this] { finishQuit(0); });
        return;
    }
    forceQuit(0);
}

void Application::finishQuit(int exitCode)
{
    m_quitting = true;
    m_exitCode = exitCode;
    guardedCall([this] { onClose(); }, "Application.Close");
    // Every loop ends, the loops of open questions too: their callers read "no answer". With
    // no loop running there is nothing to end, and asking would make the next loop of the
    // process (a later dialog, a later run) end before it starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}

void Application::setMenuBar(std::shared_ptr<MenuBar> bar)
{
    m_menuBar = std::move(bar);
    for (Window* window : WindowList::frontToBack())
        window->refreshMenuBarView();
}

Window* Application::frontWindow() const
{
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow()); active && active->isOpen())
        return active;
    for (Window* window : WindowList::frontToBack()) {
        if (window->isOpen() && window->isVisible())
            return window;
    }
    return nullptr;
}

std::shared_ptr<MenuBar> Application::frontMenuBar() const
{
    const Window* front = frontWindow();
    return front ? front->menuBarModel() : m_menuBar;
}

std::vector<Application::FocusTarget> Application::focusTargets(const Window* front) const
{
    std::vector<FocusTarget> targets;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (front && focus->window() != front))
        return targets;
    for (QWidget* widget = focus; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (auto* target = dynamic_cast<MenuCommandTarget*>(widget))
            targets.push_back({widget, target});
    }
    return targets;
}

void Application::updateMenus()
{
    const QPointer<Window> front = frontWindow();
    if (const auto bar = front ? front->menuBarModel() : m_menuBar) {
        for (const auto& item : bar->descendants())
            item->beginMenuUpdate();
    }
    guardedCall([this] { onEnableMenuItems(); }, "Application.EnableMenuItems");
    if (front) {
        MenuCommandTarget& window = *front;
        guardedCall([&] { window.onEnableMenuItems(); }, "Window.EnableMenuItems");
    }
    // The containers of the control in focus, from the nearest outwards; then the text field
    // that has the keyboard, whose editing commands no window or container decides; then the
    // control in focus itself, which may give an editing command the field cannot do now a
    // meaning of its own, but never takes one the field can do.
    const std::vector<FocusTarget> controls = focusTargets(front);
    for (const FocusTarget& control : controls) {
        if (control.widget && control.widget != QApplication::focusWidget())
            guardedCall([&] { control.target->onEnableMenuItems(); }, "Control.EnableMenuItems");
    }
    const auto bar = front ? front->menuBarModel() : m_menuBar;
    if (bar)
        TextFieldCommands::enableItems(*bar, focusField(front));
    for (const FocusTarget& control : controls) {
        if (control.widget && control.widget == QApplication::focusWidget())
            guardedCall([&] { control.target->onEnableMenuItems(); }, "Control.EnableMenuItems");
    }
    if (bar)
        TextFieldCommands::keepAllowedItems(*bar, focusField(front));
}

bool Application::dispatchMenuCommand(const QString& itemName)
{
    const QPointer<Window> front = frontWindow();
    QWidget* const field = focusField(front);
    // While a text field has the keyboard its editing commands are its own: the control in
    // focus may answer them, none of its containers.
    const bool fieldsOwn = field && TextFieldCommands::isFieldCommand(itemName);
    if (fieldsOwn && TextFieldCommands::allows(field, itemName))
        return TextFieldCommands::perform(field, itemName);
    for (const FocusTarget& control : focusTargets(front)) {
        if (fieldsOwn && control.widget != QApplication::focusWidget())
            continue;
        if (control.widget && control.target->handleMenuCommand(itemName))
            return true;
    }
    if (TextFieldCommands::perform(field, itemName))
        return true;
    if (front && front->handleMenuCommand(itemName))
        return true;
    return handleMenuCommand(itemName);
}

QWidget* Application::focusField(const Window* front) const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (front && focus->window() != front))
        return nullptr;
    return TextFieldCommands::fieldFor(focus);
}

void Application::bringToFront()
{
    if (Window* front = frontWindow())
        front->bringToFront();
}

bool Application::anyDocumentWindowOpen() const
{
    for (const Window* window : WindowList::frontToBack()) {
        if (window->isOpen() &&
            (window->kind() == Window::Kind::Document || window->kind() == Window::Kind::Metal))
            return true;
    }
    return false;
}

void Application::noteWindowClosed(Window& window)
{
    Q_UNUSED(window);
    if (!m_autoQuit || m_quitting || m_askingToQuit || anyDocumentWindowOpen())
        return;
    // Quit from the loop, not from inside the closing window's event.
    QMetaObject::invokeMethod(
        this, [this] { quit(0); }, Qt::QueuedConnection);
}

namespace {

// Qt offers a key press first to the focus widget (or the window when nothing has focus), then
// to its containers.
bool firstToHearTheKey(const QWidget& receiver)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? &receiver == focus : receiver.isWindow();
}

// A click lands in the widget under the pointer and goes on to its containers while they
// ignore it: the text field it lands in may be a container of that widget (a text edit's
// viewport).
bool inTextField(QWidget* clicked)
{
    for (QWidget* widget = clicked; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (TextFieldCommands::takesTyping(widget))
            return true;
    }
    return false;
}

bool movedByTheUser(const QFocusEvent& focus)
{
    return focus.reason() == Qt::MouseFocusReason || focus.reason() == Qt::TabFocusReason ||
           focus.reason() == Qt::BacktabFocusReason;
}

bool pushesOrCancels(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

// A click or a key of the user's, or the keyboard moving (a focus event, which is never the
// window system's own) as one of them has it.
bool heardFromTheUser(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return event.spontaneous();
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Application::isMenuKey(const QKeyEvent& key) const
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    const auto bar = frontMenuBar();
    if (!bar)
        return false;
    const QKeySequence pressed(key.keyCombination());
    for (const auto& item : bar->descendants()) {
        if (item->keySequences().contains(pressed))
            return true;
    }
    return false;
}

bool Application::opensAMenuShortcut(const QWidget& receiver, const QKeyEvent& key) const
{
    // One update per key press is enough.
    return firstToHearTheKey(receiver) && !isModifierKey(key.key()) && isMenuKey(key);
}

void Application::noteWhetherTyping(QWidget& receiver, const QEvent& event)
{
    if (event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut) {
        // Qt moves the keyboard to the control clicked (or tabbed to) before the click reaches
        // it, and the control that had it may save what it holds as it goes.
        if (movedByTheUser(static_cast<const QFocusEvent&>(event)))
            m_lastActTypes = TextFieldCommands::takesTyping(QApplication::focusWidget());
        return;
    }
    if (event.type() == QEvent::MouseButtonPress) {
        m_lastActTypes = inTextField(&receiver);
        return;
    }
    // A shortcut's key reaches no widget as a key press: what the focus widget hears of it
    // first is the offer to override the shortcut.
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (!firstToHearTheKey(receiver) || isModifierKey(key.key()))
        return;
    m_lastActTypes = TextFieldCommands::takesTyping(&receiver) && !pushesOrCancels(key) && !isMenuKey(key);
}

bool Application::startsAnAct(const QInputEvent& event)
{
    const std::pair<int, quint64> act{int(event.type()), event.timestamp()};
    return std::exchange(m_lastAct, act) != act;
}

bool Application::userTypesText() const
{
    return m_lastActTypes && TextFieldCommands::takesTyping(QApplication::focusWidget());
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // The user's own click or key: from now on the user puts the windows where they go. A
    // message it brings forward on its way (the keyboard moving to the control clicked, which
    // stores what the control left) is not put there by the user.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        event->spontaneous() && startsAnAct(*static_cast<QInputEvent*>(event)))
        AlertWindows::userActed();
    if (watched->isWidgetType() && heardFromTheUser(*event))
        noteWhetherTyping(*static_cast<QWidget*>(watched), *event);
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        handOnActivation(*static_cast<QWidget*>(watched));
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        handOnToModal(*static_cast<QWidget*>(watched));
    // Items are enabled on demand: before Qt looks for the shortcut's action, the enabling
    // code decides whether that action may fire.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        if (opensAMenuShortcut(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
            updateMenus();
    }
    return QObject::eventFilter(watched, event);
}

void Application::handleUnhandledException(std::exception_ptr error)
{
    if (onUnhandledException(error))
        return;
    printUnhandled(error);
    m_exitCode = 1;
    QCoreApplication::exit(1);
}

} // namespace platform

#pragma once

#include "platform/MenuCommandTarget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QInputEvent;
class QKeyEvent;
class QWidget;

namespace platform {

class MenuBar;
class Window;

// The application object of the framework: the one object that hears the application's
// events (Open, NewDocument or OpenDocument, Activate, Close and unhandled exceptions) as
// hooks, ends the chain of menu commands, owns the application's menu bar and runs the quit.
// It sits beside the process's QApplication rather than being it, so that it can be made
// (and subclassed) wherever a QApplication already exists, tests included; GuiApplication is
// the QApplication that guards events against exceptions in the running program.
class Application : public QObject, public MenuCommandTarget {
    Q_OBJECT
public:
    // Needs a QApplication; only one application object may exist at a time. It becomes the
    // handler of unhandled exceptions and of quit requests (platform::requestQuit).
    Application();
    ~Application() override;

    // The application object, or nullptr before it is made.
    static Application* instance();
    // The same, raising NilObjectException when there is none.
    static Application& current();

    // Raises Open, then OpenDocument for each document or NewDocument when there is none.
    // A quit requested along the way stops the launch.
    void launch(const QStringList& documents = {});
    // Runs the program: the launch on the first turn of the event loop, then the loop until
    // the application quits; SIGTERM, SIGINT and SIGHUP force a quit (see
    // onTerminationSignal). Returns the exit code.
    int run(const QStringList& documents = {});

    // The framework's quit: asks each open window, front to back, to close, with
    // appQuitting true; the first that refuses stops the quit. Once all have closed, raises
    // Close and ends the event loop with the exit code. True when the application quits.
    bool quit(int exitCode = 0);
    // The quit that nobody may refuse (a termination signal, the session ending): each
    // window still hears CancelClose with appQuitting true, so that it can put its work in
    // order, but it closes whatever it answers, and it must not wait on a question:
    // isForcedQuit() tells it so.
    void forceQuit(int exitCode = 0);
    // What a termination signal does: a forced quit; while a quit is already under way
    // (some window waits on a question) the program quits at once, raising only Close.
    void onTerminationSignal(int signal);
    bool isQuitting() const { return m_quitting; }
    // True from the start of a forced quit to the end of the program.
    bool isForcedQuit() const { return m_forced; }
    int exitCode() const { return m_exitCode; }
    // Whether the user is typing text into a field: their last act in the program's windows
    // typed into the text field that has the keyboard, or put the keyboard there by a click into
    // it. A command is no typing: a key with Ctrl, Alt or Meta or one a menu item takes, Return
    // or Enter (a window's default button), Escape, a click anywhere else (a button, a menu
    // item, the board). A message the program raises by itself leaves a user who types the
    // keyboard, and takes it, as a dialog does, from one who gave a command.
    bool userTypesText() const;
    // With auto-quit on, closing the last document window quits the application.
    bool autoQuit() const { return m_autoQuit; }
    void setAutoQuit(bool on) { m_autoQuit = on; }

    std::shared_ptr<MenuBar> menuBar() const { return m_menuBar; }
    // Every window that shows the application's bar follows the change.
    void setMenuBar(std::shared_ptr<MenuBar> bar);

    // The window that menu commands and menu enabling go to: the active window when it is
    // one of ours, else the front visible window of the window list; nullptr when none.
    Window* frontWindow() const;
    // A menu update for the bar the front window shows: each item's automatic enabling and
    // own hook, then EnableMenuItems of the application, the front window and the containers
    // of the control in focus from the nearest outwards; then the text field that has the
    // keyboard sets its editing commands (TextFieldCommands), and the control in focus itself
    // has the last word. Runs before a menu opens and before a shortcut fires.
    void updateMenus();
    // Offers a chosen item's command to the control in focus and its containers, then (for
    // the editing commands) to the text field that has the keyboard, then the front window,
    // then the application; the first handler answering true ends it. While a text field has
    // the keyboard its editing commands reach only the control in focus and the field itself.
    // True when some handler handled it.
    bool dispatchMenuCommand(const QString& itemName);

    // Brings the program's front window forward and activates it.
    void bringToFront();

    // Told by a window that it has closed.
    void noteWindowClosed(Window& window);

protected:
    virtual void onOpen() {}
    virtual void onNewDocument() {}
    virtual void onOpenDocument(const QString& path) { Q_UNUSED(path); }
    virtual void onActivate() {}
    virtual void onClose() {}
    // Runs a forced quit's work: the windows' CancelClose and Close, then Close. Nobody waits on
    // such a quit, so an application runs it where what it writes on the way cannot wait on
    // another program either (its data file refusing at once what another program holds up).
    // Runs it as it is unless overridden.
    virtual void runForcedQuit(const std::function<void()>& quit) { quit(); }
    // An exception escaped an event, a timer or a menu command. True: it was dealt with and
    // the program goes on. False, the default, ends the program with exit code 1.
    virtual bool onUnhandledException(std::exception_ptr error)
    {
        Q_UNUSED(error);
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FocusTarget;
    std::vector<FocusTarget> focusTargets(const Window* front) const;
    std::shared_ptr<MenuBar> frontMenuBar() const;
    // The text field that has the keyboard inside the front window, or nullptr.
    QWidget* focusField(const Window* front) const;
    bool opensAMenuShortcut(const QWidget& receiver, const QKeyEvent& key) const;
    // A key with Ctrl, Alt or Meta, or one that an item of the front window's menus takes.
    bool isMenuKey(const QKeyEvent& key) const;
    // Notes whether the user's own click or key goes on typing into a text field.
    void noteWhetherTyping(QWidget& receiver, const QEvent& event);
    // Whether the click or key is another act than the last: Qt hands one to the window, then
    // to the control under the pointer or with the keyboard, then to its containers.
    bool startsAnAct(const QInputEvent& event);
    void handleUnhandledException(std::exception_ptr error);
    bool anyDocumentWindowOpen() const;
    // Raises Close and ends every event loop with the exit code.
    void finishQuit(int exitCode);
    // Front to back, but the windows that ask last after all others.
    static QList<QPointer<Window>> windowsInQuitOrder();

    std::shared_ptr<MenuBar> m_menuBar;
    bool m_autoQuit = false;
    bool m_askingToQuit = false;
    bool m_quitting = false;
    bool m_forced = false;
    // The user's last act typed into a text field, or put the keyboard in one.
    bool m_lastActTypes = false;
    std::pair<int, quint64> m_lastAct{0, 0};
    int m_exitCode = 0;
};

} // namespace platform

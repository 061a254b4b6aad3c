/*
 * Tests the platform layer's Application, windows, menus and text-field commands through
 * RecordingApplication, which records raised events, unhandled exception messages and exit codes.
 * The first part covers the single application object, launch events, and quits that go through
 * each window's close question, including refusals and termination signals that force the quit. It
 * also covers exceptions caught at delivery. The menu part builds a File menu and a window holding
 * a panel holding a field, binds a handler on each level, and checks how a command travels from
 * the focus outwards, when items are enabled, and which windows take shortcuts. The last parts
 * check that the Edit menu acts on the text field in focus before any surrounding control or
 * window history.
 */
#include "GuiTestSupport.h"
#include "platform/GuiApplication.h"
#include "platform/MenuBar.h"
#include "platform/PiecedTextArea.h"
#include "platform/TextFieldCommands.h"
#include "platform/UnhandledException.h"
#include "platform/WindowList.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using guitest::ProbeWindow;
using guitest::RecordingApplication;

namespace {

// ---- launch, run and quit -------------------------------------------------------------

TEST(ApplicationTest, IsTheOneApplicationObject)
{
    // With no application, current() throws instead of returning null. A second application while
    // one lives throws too, and once the first is destroyed no QCoreApplication instance remains.
    EXPECT_THROW(Application::current(), NilObjectException);
    {
        RecordingApplication app;
        EXPECT_EQ(&Application::current(), &app);
        EXPECT_THROW(RecordingApplication(), RuntimeException);
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

TEST(ApplicationTest, LaunchRaisesOpenThenNewDocumentOrEachOpenDocument)
{
    RecordingApplication app;
    // With no documents, launch raises Open then NewDocument. With paths it raises one
    // OpenDocument per path, in order, and no NewDocument.
    app.launch();
    EXPECT_EQ(app.events, (QStringList{"Open", "NewDocument"}));
    app.events.clear();
    app.launch({QStringLiteral("/a.hmrk"), QStringLiteral("/b.hmrk")});
    EXPECT_EQ(app.events, (QStringList{"Open", "OpenDocument /a.hmrk", "OpenDocument /b.hmrk"}));
}

TEST(ApplicationTest, AQuitDuringOpenEndsTheLaunchAndTheRun)
{
    RecordingApplication app;
    // A quit inside Open skips NewDocument, raises Close, and the run returns the quit's code, 4.
    // A later run returns the same code without entering the loop.
    app.whenOpened = [&] { app.quit(4); };
    EXPECT_EQ(app.run(), 4);
    EXPECT_EQ(app.events, (QStringList{"Open", "Close"}));
    EXPECT_EQ(app.run(), 4) << "a program that has quit does not start its loop again";
}

TEST(ApplicationTest, TerminationSignalQuitsThroughTheCloseProtocol)
{
    RecordingApplication app;
    QStringList log;
    QPointer<ProbeWindow> window;
    app.whenOpened = [&] {
        window = new ProbeWindow(log, QStringLiteral("Main"));
        window->show();
        // raise runs the installed handler at once, yet the events show that the quit starts
        // later, from the loop.
        std::raise(SIGTERM);
        // The handler only wrote to the pipe; nothing has quit yet.
        app.events << (app.isQuitting() ? QStringLiteral("quit inside the handler")
                                        : QStringLiteral("raised"));
    };
    EXPECT_EQ(app.run(), 0);
    // The signal's quit keeps the normal order: the launch finishes with NewDocument, the window
    // is asked (CancelClose with quitting) and closed, and then Close is raised.
    EXPECT_EQ(app.events, (QStringList{"Open", "raised", "NewDocument", "Close"}));
    // Activation entries depend on the window system's timing, so they are dropped before
    // comparing.
    log.removeAll(QStringLiteral("Main Activate"));
    EXPECT_EQ(log, (QStringList{"Main Open", "Main CancelClose quitting", "Main Close"}));
}

// Refuses the first close and asks to quit once more afterwards, as a user who cancelled
// the save question and then chose Quit again.
class ReluctantWindow final : public Window {
public:
    explicit ReluctantWindow(QStringList& log) : m_log(log) {}
    // What the window does while it keeps itself open; the default asks to quit again.
    std::function<void()> whileRefusing = [] {
        // Queued, so that the repeated quit starts from the event loop after this refusal has
        // returned, not nested inside the first quit.
        QMetaObject::invokeMethod(
            qApp, [] { Application::current().quit(0); }, Qt::QueuedConnection);
    };

protected:
    // Logs whether the question came during a quit and whether that quit is forced. The first call
    // refuses and runs whileRefusing; every later call lets the window close.
    bool onCancelClose(bool appQuitting) override
    {
        const bool forced = Application::current().isForcedQuit();
        m_log << (appQuitting ? QStringLiteral("asked while quitting") : QStringLiteral("asked")) +
                     (forced ? QStringLiteral(", forced") : QString());
        // m_asked is read before it grows, so only the call that finds 0 refuses.
        if (m_asked++ > 0)
            return false;
        whileRefusing();
        return true;
    }

private:
    QStringList& m_log;
    int m_asked = 0;
};

TEST(ApplicationTest, RefusedQuitKeepsTheProgramRunning)
{
    RecordingApplication app;
    QStringList log;
    app.whenOpened = [&] {
        (new ReluctantWindow(log))->show();
        // The first quit is refused, and the default whileRefusing queues a second, which the
        // window accepts. The log shows two quitting questions, the launch still reaches
        // NewDocument, and the run returns 0.
        app.quit(0);
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(log, (QStringList{"asked while quitting", "asked while quitting"}));
    EXPECT_EQ(app.events, (QStringList{"Open", "NewDocument", "Close"}));
}

// The window whose closing stops the running slice hears the quit after every other window,
// so that another window's refusal leaves it untouched.
TEST(ApplicationTest, AWindowThatAsksLastHearsNothingWhenAnotherRefuses)
{
    RecordingApplication app;
    QStringList log;
    QPointer<ProbeWindow> main;
    app.whenOpened = [&] {
        auto* reluctant = new ReluctantWindow(log);
        reluctant->whileRefusing = [] {};
        reluctant->show();
        main = new ProbeWindow(log, QStringLiteral("Main"));
        // Asks last at the quit although bringToFront makes it the frontmost window, as the next
        // check confirms.
        main->setAsksLastAtQuit(true);
        main->show();
        main->bringToFront();
        EXPECT_EQ(WindowList::frontToBack().value(0), main.data());
        // The reluctant window is asked first and refuses, so quit returns false and main is not
        // asked at all. The second quit asks the reluctant window again, which now accepts, and
        // only then main.
        EXPECT_FALSE(app.quit(0)) << "the refusal keeps the program running";
        app.quit(0);
    };
    EXPECT_EQ(app.run(), 0);
    log.removeAll(QStringLiteral("Main Activate"));
    log.removeAll(QStringLiteral("Main Deactivate"));
    EXPECT_EQ(log, (QStringList{"Main Open", "asked while quitting", "asked while quitting",
                                "Main CancelClose quitting", "Main Close"}));
}

// A termination signal nobody may refuse: each window hears the question, knows the quit is
// forced, and closes whatever it answers.
TEST(ApplicationTest, EveryTerminationSignalForcesTheQuit)
{
    // Each of the three signals forces the quit. The window is asked once, sees isForcedQuit, and
    // is closed although it refuses.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        RecordingApplication app;
        QStringList log;
        QPointer<ReluctantWindow> window;
        app.whenOpened = [&] {
            window = new ReluctantWindow(log);
            window->whileRefusing = [] {};
            window->show();
            std::raise(signal);
        };
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(log, (QStringList{"asked while quitting, forced"}));
        EXPECT_EQ(app.events, (QStringList{"Open", "NewDocument", "Close"}));
        // Either a deleted window (null pointer) or one marked closed passes.
        EXPECT_TRUE(!window || window->isClosed());
        EXPECT_TRUE(app.isForcedQuit());
        // data() is null when the window is already gone, and deleting null does nothing.
        delete window.data();
    }
}

// A window that waits on a question during the quit (a nested loop that nobody answers): a
// second signal quits at once, and the question's loop ends with the rest.
TEST(ApplicationTest, ASecondSignalWhileAQuestionWaitsQuitsAtOnce)
{
    const struct {
        const char* what;
        bool firstBySignal;
    } cases[] = {{"a user's quit, then a signal", false}, {"two signals", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingApplication app;
        QStringList log;
        QPointer<ReluctantWindow> window;
        app.whenOpened = [&] {
            window = new ReluctantWindow(log);
            // While refusing, the window raises SIGTERM and then runs a nested loop that nothing
            // in the test ends. That signal must force the quit and end the loop, so "question
            // ended" is the last entry. This holds whether the quit it interrupts came from a user
            // or from an earlier signal.
            window->whileRefusing = [&] {
                std::raise(SIGTERM);
                QEventLoop question;
                question.exec();
                log << QStringLiteral("question ended");
            };
            window->show();
            if (c.firstBySignal)
                std::raise(SIGTERM);
            else
                QMetaObject::invokeMethod(
                    qApp, [&] { app.quit(0); }, Qt::QueuedConnection);
        };
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.events, (QStringList{"Open", "NewDocument", "Close"}));
        EXPECT_EQ(log.last(), QStringLiteral("question ended"));
        // In both cases the quit ends up forced, by the signal raised inside the question.
        EXPECT_TRUE(app.isForcedQuit());
        delete window.data();
    }
}

// ---- exceptions ---------------------------------------------------------------------------

TEST(ApplicationTest, ExceptionInAnEventReachesTheHookAndTheProgramGoesOn)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    RecordingApplication app;
    app.whenOpened = [] { throw OutOfBoundsException(QStringLiteral("open failed")); };
    app.launch();
    // The exception from Open reaches the hook with its message, and the launch goes on to
    // NewDocument.
    EXPECT_EQ(app.unhandled, (QStringList{"open failed"}));
    EXPECT_EQ(app.events, (QStringList{"Open", "NewDocument"}));
}

TEST(ApplicationTest, UnhandledExceptionThatNobodyHandlesEndsTheRunWithCode1)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    RecordingApplication app;
    // With handlesUnhandled off, the hook still records the message, but the run ends with code 1.
    app.handlesUnhandled = false;
    app.whenOpened = [] { throw NilObjectException(QStringLiteral("nobody")); };
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.unhandled, (QStringList{"nobody"}));
}

// Throws from its own event handler, as a control's slot or paint code might.
class ThrowingObject final : public QObject {
public:
    // delivered counts User events; throwNext makes only the first of them throw.
    int delivered = 0;
    bool throwNext = true;

protected:
    bool event(QEvent* event) override
    {
        // Every other event type takes QObject's default path, so only User events are counted.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++delivered;
        // std::exchange returns the flag and clears it in one step, so every later User event
        // returns true.
        if (std::exchange(throwNext, false))
            throw KeyNotFoundException(QStringLiteral("escaped a handler"));
        return true;
    }
};

TEST(ApplicationTest, GuardedDeliveryTurnsAnEscapingExceptionIntoAReport)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    RecordingApplication app;
    ThrowingObject receiver;
    QEvent first(QEvent::User);
    QEvent second(QEvent::User);
    // Wraps a direct notify call in deliverGuarded, which catches what escapes the receiver and
    // reports it to the hook.
    const auto deliver = [&](QEvent& event) {
        return GuiApplication::deliverGuarded(
            [&] { return QCoreApplication::instance()->notify(&receiver, &event); });
    };

    // deliverGuarded returns true although the handler threw, and the message reaches
    // app.unhandled once.
    EXPECT_TRUE(deliver(first));
    EXPECT_EQ(app.unhandled, (QStringList{"escaped a handler"}));
    EXPECT_TRUE(deliver(second));
    EXPECT_EQ(receiver.delivered, 2) << "the program goes on with the next event";
    EXPECT_EQ(app.unhandled.size(), 1);
}

TEST(ApplicationTest, WindowHooksThatThrowReachTheHookAndTheWindowStaysUsable)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    RecordingApplication app;
    class FailingWindow final : public Window {
    protected:
        bool onCancelClose(bool) override { throw RuntimeException(QStringLiteral("cannot decide")); }
        void onOpen() override { throw RuntimeException(QStringLiteral("cannot open")); }
    };
    // onOpen throws during show and onCancelClose during close; both messages reach the hook in
    // that order. The window still counts as open, and close returns false, so the window stays.
    QPointer<FailingWindow> window = new FailingWindow;
    window->show();
    EXPECT_TRUE(window->isOpen());
    EXPECT_FALSE(window->close()) << "a failed question keeps the window and its changes";
    EXPECT_EQ(app.unhandled, (QStringList{"cannot open", "cannot decide"}));
    delete window;
}

// ---- menus --------------------------------------------------------------------------------

// A control that takes menu commands and menu enabling, as the tag canvas will.
class CommandField final : public QLineEdit, public MenuCommandTarget {
public:
    explicit CommandField(QWidget* parent) : QLineEdit(parent) {}
    std::function<void()> whenEnablingMenus;
    // Runs the optional hook when menus are enabled; tests use it to change items and to see whose
    // enabling runs last.
    void onEnableMenuItems() override
    {
        if (whenEnablingMenus)
            whenEnablingMenus();
    }
};

// Only adds a level to the command chain between the field and the window; its handlers are bound
// in SetUp.
class CommandPanel final : public QWidget, public MenuCommandTarget {
public:
    explicit CommandPanel(QWidget* parent) : QWidget(parent) {}
};

// An item whose own action runs before any handler, as a Window-menu item does.
class OwnActionItem final : public MenuItem {
public:
    using MenuItem::MenuItem;
    // log receives "item" whenever the action runs; answer is what the action returns.
    QStringList* log = nullptr;
    bool answer = false;

protected:
    // Returning true handles the command here, before any bound handler; returning false passes it
    // down the chain.
    bool onAction() override
    {
        *log << QStringLiteral("item");
        return answer;
    }
};

class MenuDispatchTest : public ::testing::Test {
protected:
    // Builds a File menu of three items with shortcuts, and a window holding a panel holding the
    // field, with the keyboard on the field.
    void SetUp() override
    {
        fileMenu->append(close);
        fileMenu->append(special);
        fileMenu->append(own);
        own->log = &calls;
        bar->append(fileMenu);
        app.setMenuBar(bar);

        window = new ProbeWindow(windowLog, QStringLiteral("Doc"));
        panel = new CommandPanel(window->content());
        field = new CommandField(panel);
        auto* layout = new QVBoxLayout(window->content());
        layout->addWidget(panel);
        auto* inner = new QVBoxLayout(panel);
        inner->addWidget(field);
        window->show();
        guitest::activate(*window);
        field->setFocus();

        // Every item name gets a handler on the field, panel, window and application. Each handler
        // logs its level to calls and handles the command only if that level is listed in
        // handledBy.
        for (const QString& name :
             {QStringLiteral("FileClose"), QStringLiteral("Special"), QStringLiteral("Own")}) {
            field->bindMenuHandler(name, [this] { return answer(QStringLiteral("control")); });
            panel->bindMenuHandler(name, [this] { return answer(QStringLiteral("container")); });
            window->bindMenuHandler(name, [this] { return answer(QStringLiteral("window")); });
            app.bindMenuHandler(name, [this] { return answer(QStringLiteral("application")); });
        }
    }

    // Deleting the window deletes the panel and field beneath it as its children.
    void TearDown() override { delete window; }

    // Records who was asked, then answers whether that level handles the command.
    bool answer(const QString& who)
    {
        calls << who;
        return handledBy.contains(who);
    }

    RecordingApplication app;
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
    std::shared_ptr<MenuItem> fileMenu =
        std::make_shared<MenuItem>(QStringLiteral("FileMenu"), QStringLiteral("File"));
    // The tests press Cmd as Control and Option as Alt; the lower-case cmd-T spelling works the
    // same way.
    std::shared_ptr<MenuItem> close = std::make_shared<MenuItem>(
        QStringLiteral("FileClose"), QStringLiteral("Close"), QStringLiteral("Cmd+W"));
    std::shared_ptr<MenuItem> special = std::make_shared<MenuItem>(
        QStringLiteral("Special"), QStringLiteral("Special"), QStringLiteral("Cmd+Option+K"));
    std::shared_ptr<OwnActionItem> own = std::make_shared<OwnActionItem>(
        QStringLiteral("Own"), QStringLiteral("Own"), QStringLiteral("cmd-T"));
    QStringList windowLog;
    ProbeWindow* window = nullptr;
    CommandPanel* panel = nullptr;
    CommandField* field = nullptr;
    QStringList calls;
    QStringList handledBy;
};

struct ChainCase {
    QStringList handledBy;
    QStringList expectedCalls;
};

// gtest calls PrintTo to name a parameter in failure output: the handling levels joined by commas,
// or "nobody".
void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << "handled by "
        << (c.handledBy.isEmpty() ? std::string("nobody") : c.handledBy.join(QLatin1Char(',')).toStdString());
}

class DispatchChainTest : public MenuDispatchTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(DispatchChainTest, CommandGoesFromTheFocusOutwardsUntilHandled)
{
    handledBy = GetParam().handledBy;
    // Ctrl+W on the field sends FileClose. Calls must stop at the first level listed in handledBy;
    // with none listed, every level up to the application is asked.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(calls, GetParam().expectedCalls);
}

// The last row handles nowhere, so all four levels are asked and nothing answers.
INSTANTIATE_TEST_SUITE_P(
    Chain, DispatchChainTest,
    ::testing::Values(ChainCase{{"control"}, {"control"}}, ChainCase{{"container"}, {"control", "container"}},
                      ChainCase{{"window"}, {"control", "container", "window"}},
                      ChainCase{{"application"}, {"control", "container", "window", "application"}},
                      ChainCase{{}, {"control", "container", "window", "application"}}));

TEST_F(MenuDispatchTest, WithoutFocusTheWindowComesFirst)
{
    field->clearFocus();
    window->setFocus();
    handledBy = {QStringLiteral("application")};
    // With the keyboard on the window itself, neither the field nor the panel is asked.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"window", "application"}));
}

TEST_F(MenuDispatchTest, TheItemsOwnActionRunsFirst)
{
    handledBy = {QStringLiteral("window")};
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    // Ctrl+T chooses the Own item. Its action runs first, and while it returns false the chain
    // runs as usual; once it returns true the chain never starts.
    EXPECT_EQ(calls, (QStringList{"item", "control", "container", "window"}));
    calls.clear();
    own->answer = true;
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"item"}));
}

TEST_F(MenuDispatchTest, ChoosingFromTheMenuEnablesItemsThenDispatches)
{
    handledBy = {QStringLiteral("application")};
    special->setAutoEnable(false);
    special->setEnabled(false);
    // The window enables Special and the field disables Close. The field in focus enables after
    // the window, so its change stands.
    window->whenEnablingMenus = [&] { special->setEnabled(true); };
    field->whenEnablingMenus = [&] { close->setEnabled(false); };

    QMenuBar* menuBar = window->menuBar();
    // Clicking the menu title opens the File menu, and enabling runs before the menu shows.
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(fileMenu->action()).center());
    QMenu* menu = fileMenu->submenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(special->isEnabled()) << "the window's enabling ran before the menu showed";
    EXPECT_FALSE(close->isEnabled()) << "and the control in focus had the last word";

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(special->action()).center());
    // Choosing the item with the mouse goes through the same chain as a shortcut.
    EXPECT_EQ(calls, (QStringList{"control", "container", "window", "application"}));
}

TEST_F(MenuDispatchTest, EnablingRunsBeforeAShortcutFires)
{
    handledBy = {QStringLiteral("application")};
    // With auto-enable off and nothing enabling it, Special stays disabled, so its shortcut
    // reaches no handler.
    special->setAutoEnable(false);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(calls.isEmpty()) << "an item that nothing enables stays off";

    window->whenEnablingMenus = [&] { special->setEnabled(true); };
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls, (QStringList{"control", "container", "window", "application"}));

    calls.clear();
    // The application's enabling runs before this shortcut and disables Close, so Ctrl+W finds its
    // item off.
    app.whenEnablingMenus = [&] { close->setEnabled(false); };
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(calls.isEmpty()) << "a disabled item's shortcut does nothing";
}

TEST_F(MenuDispatchTest, AHandlerThatThrowsReachesTheHookAndTheNextCommandWorks)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    // Replaces the window's FileClose handler with one that throws. The message reaches the hook,
    // and the next command still dispatches normally.
    window->bindMenuHandler(QStringLiteral("FileClose"),
                            [&]() -> bool { throw RuntimeException(QStringLiteral("command failed")); });
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(app.unhandled, (QStringList{"command failed"}));
    handledBy = {QStringLiteral("application")};
    calls.clear();
    // Ctrl+Alt+K chooses Special, which the application handles.
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls.last(), QStringLiteral("application"));
}

TEST_F(MenuDispatchTest, HandlersAreBoundByNameWithoutRegardToCaseBeforeTheItemExists)
{
    // A handler bound under a lower-case name before any item of that name exists. Dispatching an
    // unknown name returns false. An item added later, spelled with different case, still finds
    // the handler through its shortcut.
    app.bindMenuHandler(QStringLiteral("menualertbetas"), [&] { return answer(QStringLiteral("betas")); });
    EXPECT_FALSE(app.dispatchMenuCommand(QStringLiteral("Nothing")));
    auto betas = std::make_shared<MenuItem>(QStringLiteral("MenuAlertBetas"), QStringLiteral("Betas"),
                                            QStringLiteral("Cmd+Shift+B"));
    fileMenu->append(betas);
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(calls, (QStringList{"betas"}));
}

TEST_F(MenuDispatchTest, ShortcutsReachFloatingWindowsToo)
{
    QStringList log;
    // A floating window takes the shortcut itself while it is active.
    auto* floater = new ProbeWindow(log, QStringLiteral("Floater"), Window::Kind::Floating);
    floater->bindMenuHandler(QStringLiteral("FileClose"), [&] { return answer(QStringLiteral("floater")); });
    floater->show();
    guitest::activate(*floater);
    handledBy = {QStringLiteral("floater")};
    QTest::keyClick(floater, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"floater"}));
    delete floater;
}

// A window without a bar answers the shortcuts by itself: with the only window that shows the
// bar hidden, and a new menu added to the bar after it opened.
TEST_F(MenuDispatchTest, ShortcutsReachAWindowWithoutABarWithNoBarShown)
{
    QStringList log;
    auto* tool = new ProbeWindow(log, QStringLiteral("Tool"));
    // The tool shows no bar, and with the main window hidden no bar is visible anywhere.
    tool->setShowsMenuBar(false);
    tool->bindMenuHandler(QStringLiteral("FileClose"), [&] { return answer(QStringLiteral("tool")); });
    tool->show();
    window->hide();
    guitest::activate(*tool);
    EXPECT_FALSE(tool->menuWidget() && tool->menuWidget()->isVisible());
    handledBy = {QStringLiteral("tool"), QStringLiteral("application")};
    QTest::keyClick(tool, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"tool"}));

    auto later = std::make_shared<MenuItem>(QStringLiteral("Later"), QStringLiteral("Later"));
    later->append(
        std::make_shared<MenuItem>(QStringLiteral("Own"), QStringLiteral("Late"), QStringLiteral("Cmd+L")));
    // A menu added after the tool opened must give it the new shortcut too. Its item is named Own,
    // and in the tool's chain only the application has an Own handler, so only the application is
    // asked.
    bar->append(later);
    calls.clear();
    QTest::keyClick(tool, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"application"})) << "the new menu's key works too";
    bar->remove(later.get());
    delete tool;
}

// The menus of a bar belong to the model that every window shows: a window closed by a key
// while one of its menus is open takes the menu along, and the program is out of the menu's
// mode, where no window could become active.
TEST_F(MenuDispatchTest, AWindowClosedWhileItsMenuIsOpenLeavesNoMenuBehind)
{
    // A QPointer, because the handler closes this window, which may delete it.
    const QPointer<ProbeWindow> closing = window;
    window->bindMenuHandler(QStringLiteral("FileClose"), [&] { return closing->close(); });
    QMenuBar* menuBar = window->menuBar();
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(fileMenu->action()).center());
    QMenu* menu = fileMenu->submenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), menu);

    // Ctrl+W on the open menu runs FileClose, which closes the window. The menu must close with it
    // and leave no popup active.
    QTest::keyClick(menu, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(closing && closing->isClosed());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A menu opened with the mouse and closed with Escape gives the keyboard back to the control
// that had it: typing and the editing keys go on there, never to the menu bar, whose commands
// would fall to the window's history.
TEST_F(MenuDispatchTest, AMenuClosedWithEscapeGivesTheKeyboardBack)
{
    ASSERT_EQ(QApplication::focusWidget(), field);
    QMenuBar* menuBar = window->menuBar();
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(fileMenu->action()).center());
    QMenu* menu = fileMenu->submenu();
    ASSERT_TRUE(menu->isVisible());

    QTest::keyClick(menu, Qt::Key_Escape);
    // Lets the menu finish closing before it is checked.
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    // What the window system does as the menu goes.
    guitest::activate(*window);
    // Focus returns to the field, not to the menu bar.
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(MenuDispatchTest, AModalWindowCarriesNoShortcuts)
{
    QStringList log;
    // A sheet is modal to its window; while it is active, Ctrl+W reaches no handler, not even the
    // application's.
    auto* sheet = new ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, window);
    sheet->show();
    guitest::activate(*sheet);
    handledBy = {QStringLiteral("application")};
    QTest::keyClick(sheet, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(calls.isEmpty()) << "the sheet blocks its window's commands";
    delete sheet;
}

} // namespace

namespace {

// ---- editing commands on plain Qt text fields ---------------------------------------------

// The Edit menu reaches the plain text field in focus: a line edit, a text edit, a plain text
// edit or an editable combo box. Each is set up with "hello world" and "world" selected.
TEST(TextFieldCommandsTest, TheEditMenuWorksOnThePlainTextFieldInFocus)
{
    RecordingApplication app;
    auto bar = std::make_shared<MenuBar>();
    auto edit = std::make_shared<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
    // Five Edit items and no bound handlers, so whatever a choice does comes from the field in
    // focus.
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        edit->append(std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name)));
    bar->append(edit);
    app.setMenuBar(bar);
    const auto enabled = [&](const char* name) { return bar->find(QString::fromLatin1(name))->isEnabled(); };

    QPointer<Window> window = new Window;
    auto* line = new QLineEdit(window->content());
    auto* text = new QTextEdit(window->content());
    auto* plain = new QPlainTextEdit(window->content());
    auto* combo = new QComboBox(window->content());
    combo->setEditable(true);
    auto* layout = new QVBoxLayout(window->content());
    for (QWidget* w : std::initializer_list<QWidget*>{line, text, plain, combo})
        layout->addWidget(w);
    window->show();
    guitest::activate(*window);

    // Each row gives a widget, a way to select "world" as characters 6 to 11 of "hello world", and
    // a reader of its text.
    const struct {
        const char* what;
        QWidget* focus;
        std::function<void()> selectWorld;
        std::function<QString()> contents;
    } fields[] = {
        {"line edit", line, [&] { line->setText("hello world"), line->setSelection(6, 5); },
         [&] { return line->text(); }},
        {"text edit", text,
         [&] {
             text->setPlainText("hello world");
             QTextCursor c = text->textCursor();
             c.setPosition(6);
             c.setPosition(11, QTextCursor::KeepAnchor);
             text->setTextCursor(c);
         },
         [&] { return text->toPlainText(); }},
        {"plain text edit", plain,
         [&] {
             plain->setPlainText("hello world");
             QTextCursor c = plain->textCursor();
             c.setPosition(6);
             c.setPosition(11, QTextCursor::KeepAnchor);
             plain->setTextCursor(c);
         },
         [&] { return plain->toPlainText(); }},
        {"editable combo box", combo,
         [&] { combo->setEditText("hello world"), combo->lineEdit()->setSelection(6, 5); },
         [&] { return combo->currentText(); }},
    };
    // For each field: focus and let focus settle, select, clear the clipboard, update menus, then
    // run Copy, Clear, Paste, Select All and Cut, checking the text and the clipboard as it goes.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        f.focus->setFocus();
        QCoreApplication::processEvents();
        f.selectWorld();
        // An empty clipboard is what keeps Paste disabled on the first update.
        QGuiApplication::clipboard()->clear();
        app.updateMenus();
        EXPECT_TRUE(enabled("EditCut") && enabled("EditCopy") && enabled("EditClear") &&
                    enabled("EditSelectAll"));
        EXPECT_FALSE(enabled("EditPaste")) << "nothing to paste";

        bar->find(QStringLiteral("EditCopy"))->choose();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
        bar->find(QStringLiteral("EditClear"))->choose();
        // Clear removes the selection without touching the clipboard, so Paste then puts "world"
        // back.
        EXPECT_EQ(f.contents(), QStringLiteral("hello "));
        app.updateMenus();
        EXPECT_FALSE(enabled("EditCut")) << "nothing selected";
        EXPECT_TRUE(enabled("EditPaste"));
        bar->find(QStringLiteral("EditPaste"))->choose();
        EXPECT_EQ(f.contents(), QStringLiteral("hello world"));
        bar->find(QStringLiteral("EditSelectAll"))->choose();
        // Select All then Cut empties the field and leaves the whole text on the clipboard.
        bar->find(QStringLiteral("EditCut"))->choose();
        EXPECT_EQ(f.contents(), QString());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
    }

    // A read-only field copies but takes nothing.
    line->setText("hello world");
    // A read-only line edit with a selection enables only Copy of these four items.
    line->setReadOnly(true);
    line->setFocus();
    QCoreApplication::processEvents();
    line->setSelection(0, 5);
    app.updateMenus();
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditCut") || enabled("EditPaste") || enabled("EditClear"));
    delete window.data();
}

} // namespace

namespace {

// A window with a history of its own, as the main window's board has: its Undo and Redo promise
// its own actions.
class HistoryWindow final : public Window {
public:
    // Binds Undo and Redo to log entries. Its enabling gives both items a caption naming its own
    // action, so a caption shows whether the window's history or a field owns the items.
    explicit HistoryWindow(QStringList& log) : m_log(log)
    {
        bindMenuHandler(QStringLiteral("EditUndo"), [this] { return note("the window's Undo"); });
        bindMenuHandler(QStringLiteral("EditRedo"), [this] { return note("the window's Redo"); });
    }

protected:
    void onEnableMenuItems() override
    {
        for (const char* name : {"EditUndo", "EditRedo"}) {
            const auto item = Application::current().menuBar()->find(QString::fromLatin1(name));
            item->setCaption(QString::fromLatin1(name) + QStringLiteral(" Change Tag State"));
            item->setEnabled(true);
        }
    }

private:
    bool note(const char* what)
    {
        m_log << QString::fromLatin1(what);
        return true;
    }
    QStringList& m_log;
};

// A control of the program's own that holds text fields and answers editing commands itself, as
// a list answers Clear; and a field of the program's own, which is a command target too.
class Container final : public QWidget, public MenuCommandTarget {
public:
    // Handles Clear, Undo and Cut itself and enables those items. StrongFocus lets it take the
    // keyboard, so the test can check it with no field in focus.
    Container(QStringList& log, QWidget* parent) : QWidget(parent)
    {
        for (const char* name : {"EditClear", "EditUndo", "EditCut"})
            bindMenuHandler(QString::fromLatin1(name), [&log, name] {
                log << QStringLiteral("the container's ") + QString::fromLatin1(name);
                return true;
            });
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void onEnableMenuItems() override
    {
        for (const char* name : {"EditClear", "EditUndo", "EditCut"})
            Application::current().menuBar()->find(QString::fromLatin1(name))->setEnabled(true);
    }
};

// A menu bar with the six items of the Edit menu that a field's state enables, set on the app.
std::shared_ptr<MenuBar> editMenuBar(Application& app)
{
    auto bar = std::make_shared<MenuBar>();
    auto edit = std::make_shared<MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
    for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
        edit->append(std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name).mid(4)));
    bar->append(edit);
    app.setMenuBar(bar);
    return bar;
}

// A line edit that is also a command target with nothing bound; the field commands still reach it.
class OwnField final : public QLineEdit, public MenuCommandTarget {
public:
    using QLineEdit::QLineEdit;
};

// While a text field has the keyboard, the Edit menu is the field's, whatever kind of field it
// is and wherever it sits: its Undo and Redo take back its own typing under their plain
// captions, Clear and Cut act on its selection, and neither the window's history nor a control
// around the field is reached. With no field in focus the window's history has them again.
TEST(TextFieldCommandsTest, WhileAFieldHasTheKeyboardTheEditMenuIsTheFields)
{
    RecordingApplication app;
    const auto bar = editMenuBar(app);
    const auto item = [&](const char* name) { return bar->find(QString::fromLatin1(name)); };
    // Updates menus and chooses only an enabled item, as a user could.
    const auto choose = [&](const char* name) {
        app.updateMenus();
        if (item(name)->isEnabled())
            item(name)->choose();
    };

    QStringList log;
    QPointer<HistoryWindow> window = new HistoryWindow(log);
    auto* container = new Container(log, window->content());
    auto* own = new OwnField(container);
    auto* pieced = new PiecedTextArea(container);
    auto* layout = new QVBoxLayout(container);
    layout->addWidget(own);
    layout->addWidget(pieced);
    window->setCentralWidget(container);
    window->show();
    guitest::activate(*window);

    const struct {
        const char* what;
        QWidget* field;
        std::function<QString()> text;
    } fields[] = {{"a line edit of ours", own, [&] { return own->text(); }},
                  {"a text area that holds its text in pieces", pieced, [&] { return pieced->text(); }}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        f.field->setFocus();
        QCoreApplication::processEvents();
        app.updateMenus();
        // The plain caption shows the field owns Undo, not the window's caption with Change Tag
        // State.
        EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
        EXPECT_FALSE(item("EditUndo")->isEnabled()) << "nothing typed yet";
        EXPECT_FALSE(item("EditClear")->isEnabled() || item("EditCut")->isEnabled()) << "nothing selected";

        QTest::keyClicks(f.field, QStringLiteral("hello world"));
        // Shift+Left five times selects "world".
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.field, Qt::Key_Left, Qt::ShiftModifier);
        app.updateMenus();
        EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
        EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Redo"));
        EXPECT_TRUE(item("EditUndo")->isEnabled() && item("EditCut")->isEnabled() &&
                    item("EditCopy")->isEnabled() && item("EditClear")->isEnabled());
        EXPECT_FALSE(item("EditRedo")->isEnabled());

        choose("EditClear");
        EXPECT_EQ(f.text(), QStringLiteral("hello "));
        choose("EditUndo");
        EXPECT_EQ(f.text(), QStringLiteral("hello world"));
        choose("EditRedo");
        EXPECT_EQ(f.text(), QStringLiteral("hello "));
        // The first Undo takes back the redone Clear and the second the typing, leaving the field
        // empty.
        choose("EditUndo");
        choose("EditUndo");
        EXPECT_EQ(f.text(), QString());
        app.updateMenus();
        EXPECT_FALSE(item("EditUndo")->isEnabled());
        // A shortcut reaches the command even while its item is grey: it stays the field's.
        app.dispatchMenuCommand(QStringLiteral("EditUndo"));
        EXPECT_EQ(log, QStringList()) << "neither the window's history nor the container was reached";
    }

    // With the keyboard on the container, no field owns the Edit menu. The window's enabling sets
    // the caption, but Undo reaches the container first in the chain.
    container->setFocus();
    QCoreApplication::processEvents();
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("EditUndo Change Tag State"));
    item("EditUndo")->choose();
    EXPECT_EQ(log, QStringList({"the container's EditUndo"}));
    delete window.data();
}

// A field that gives Undo a meaning of its own (as the label editor's Undo Edit Label) keeps it
// only while nothing typed is there to undo.
class CancellingField final : public QLineEdit, public MenuCommandTarget {
public:
    // Undo is bound to log "cancelled" and is always enabled under its own caption. The test shows
    // that the field's own typing takes Undo first.
    explicit CancellingField(QStringList& log)
    {
        bindMenuHandler(QStringLiteral("EditUndo"), [&log] {
            log << QStringLiteral("cancelled");
            return true;
        });
    }

protected:
    void onEnableMenuItems() override
    {
        const auto undo = Application::current().menuBar()->find(QStringLiteral("EditUndo"));
        undo->setCaption(QStringLiteral("Undo Edit Label"));
        undo->setEnabled(true);
    }
};

// A control that edits its read-only line edit by rules of its own answers the commands for it.
class PartedField final : public QWidget, public TextFieldCommands::Owner {
public:
    // Its read-only line holds 12:55. allowsTextCommand admits only Paste, and performTextCommand
    // logs what it is asked rather than editing the line.
    explicit PartedField(QStringList& log) : m_log(log)
    {
        line = new QLineEdit(QStringLiteral("12:55"), this);
        line->setReadOnly(true);
    }
    bool allowsTextCommand(const QString& itemName) const override
    {
        return itemName == QLatin1String("EditPaste");
    }
    void performTextCommand(const QString& itemName) override
    {
        m_log << QStringLiteral("parted ") + itemName;
    }
    QLineEdit* line = nullptr;

private:
    QStringList& m_log;
};

TEST(TextFieldCommandsTest, TheFieldsOwnStateComesBeforeTheMeaningsOfItsControl)
{
    RecordingApplication app;
    const auto bar = editMenuBar(app);
    const auto item = [&](const char* name) { return bar->find(QString::fromLatin1(name)); };

    QStringList log;
    QPointer<Window> window = new Window;
    auto* field = new CancellingField(log);
    auto* parted = new PartedField(log);
    auto* layout = new QVBoxLayout(window->content());
    layout->addWidget(field);
    layout->addWidget(parted);
    window->show();
    guitest::activate(*window);
    field->setFocus();
    QCoreApplication::processEvents();

    QTest::keyClicks(field, QStringLiteral("Gamma"));
    app.updateMenus();
    // After typing, Undo has the plain caption, and dispatching it undoes the typing without
    // reaching the bound handler.
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo"));
    EXPECT_TRUE(app.dispatchMenuCommand(QStringLiteral("EditUndo")));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(log, QStringList());
    // With nothing left to undo, the field's own caption and handler take over. Redo stays enabled
    // because the typing can be redone.
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Edit Label"));
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(app.dispatchMenuCommand(QStringLiteral("EditUndo")));
    EXPECT_EQ(log, QStringList{QStringLiteral("cancelled")});

    log.clear();
    parted->line->setFocus();
    parted->line->selectAll();
    QCoreApplication::processEvents();
    app.updateMenus();
    // The Owner decides for its read-only line: Paste is enabled and goes to performTextCommand.
    // Copy is disabled although text is selected, and dispatching it returns true but logs
    // nothing.
    EXPECT_TRUE(item("EditPaste")->isEnabled()) << "a read-only field whose control takes a paste";
    EXPECT_FALSE(item("EditCopy")->isEnabled()) << "its control decides";
    EXPECT_TRUE(app.dispatchMenuCommand(QStringLiteral("EditPaste")));
    EXPECT_TRUE(app.dispatchMenuCommand(QStringLiteral("EditCopy")));
    EXPECT_EQ(log, QStringList{QStringLiteral("parted EditPaste")});
    delete window.data();
}

} // namespace

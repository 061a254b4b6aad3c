#include "GuiTestSupport.h"
#include "platform/ApplicationQuit.h"
#include "platform/MenuBar.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace platform;
using guitest::ProbeWindow;

namespace {

class WindowTest : public ::testing::Test {
protected:
    ProbeWindow* open(const QString& title, Window::Kind kind = Window::Kind::Document)
    {
        auto* window = new ProbeWindow(log, title, kind);
        window->show();
        // Let the window system's answer (the activation of a new window) arrive.
        QCoreApplication::processEvents();
        return window;
    }

    QStringList titles() const
    {
        QStringList all;
        for (Window* window : WindowList::frontToBack())
            all << window->title();
        return all;
    }

    void TearDown() override
    {
        for (Window* window : WindowList::frontToBack())
            delete window;
    }

    guitest::RecordingApplication app;
    QStringList log;
};

TEST_F(WindowTest, WindowListKeepsTheOrderOfActivation)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    ProbeWindow* b = open(QStringLiteral("B"));
    ProbeWindow* c = open(QStringLiteral("C"));
    EXPECT_EQ(titles(), (QStringList{"C", "B", "A"})) << "a window opens in front";

    guitest::activate(*a);
    EXPECT_EQ(titles(), (QStringList{"A", "C", "B"}));
    guitest::activate(*b);
    EXPECT_EQ(titles(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(WindowList::at(0), b);
    EXPECT_THROW(WindowList::at(3), OutOfBoundsException);

    c->close();
    EXPECT_EQ(titles(), (QStringList{"B", "A"}));
    // Bringing a window forward puts it in front even before the window system answers.
    a->bringToFront();
    EXPECT_EQ(titles(), (QStringList{"A", "B"}));
}

TEST_F(WindowTest, ActivationAndDeactivationReachTheHooks)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    ProbeWindow* b = open(QStringLiteral("B"));
    guitest::activate(*a);
    log.clear();
    guitest::activate(*b);
    log.sort();
    EXPECT_EQ(log, (QStringList{"A Deactivate", "B Activate"}));
}

TEST_F(WindowTest, CancelCloseKeepsTheWindowOpenUntilItAgrees)
{
    QPointer<ProbeWindow> window = open(QStringLiteral("Doc"));
    window->refuseClose = true;
    log.clear();

    EXPECT_FALSE(window->close());
    guitest::settle();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WindowList::contains(window));
    EXPECT_EQ(log, (QStringList{"Doc CancelClose"}));

    window->refuseClose = false;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(log, (QStringList{"Doc CancelClose", "Doc CancelClose", "Doc Close"}));
    EXPECT_FALSE(WindowList::contains(window));
    guitest::settle();
    EXPECT_FALSE(window) << "a closed window is discarded";
}

TEST_F(WindowTest, QuitAsksWindowsFrontToBackAndTheFirstRefusalStopsIt)
{
    QPointer<ProbeWindow> back = open(QStringLiteral("Back"));
    QPointer<ProbeWindow> middle = open(QStringLiteral("Middle"));
    QPointer<ProbeWindow> front = open(QStringLiteral("Front"));
    middle->refuseClose = true;
    log.clear();

    EXPECT_FALSE(app.quit());
    EXPECT_EQ(log, (QStringList{"Front CancelClose quitting", "Front Close", "Middle CancelClose quitting"}));
    EXPECT_FALSE(app.isQuitting());
    EXPECT_FALSE(app.events.contains(QStringLiteral("Close")));
    EXPECT_EQ(titles(), (QStringList{"Middle", "Back"}));

    // A later plain close tells the window that the application is not quitting.
    log.clear();
    middle->close();
    EXPECT_EQ(log, (QStringList{"Middle CancelClose"}));

    middle->refuseClose = false;
    log.clear();
    EXPECT_TRUE(app.quit(3));
    EXPECT_EQ(log, (QStringList{"Middle CancelClose quitting", "Middle Close", "Back CancelClose quitting",
                                "Back Close"}));
    EXPECT_EQ(app.events, (QStringList{"Close"}));
    EXPECT_TRUE(app.isQuitting());
    EXPECT_EQ(app.exitCode(), 3);
}

TEST_F(WindowTest, QuitRequestsOfTheFrameworkRunTheSameProtocol)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->refuseClose = true;
    requestQuit(0);
    EXPECT_FALSE(app.isQuitting());
    window->refuseClose = false;
    requestQuit(0);
    EXPECT_TRUE(app.isQuitting());
    EXPECT_EQ(app.events, (QStringList{"Close"}));
}

TEST_F(WindowTest, AutoQuitFollowsTheLastDocumentWindowOnly)
{
    ProbeWindow* doc = open(QStringLiteral("Doc"));
    open(QStringLiteral("Floater"), Window::Kind::Floating);
    doc->close();
    guitest::settle();
    EXPECT_FALSE(app.isQuitting()) << "auto-quit starts off";

    app.setAutoQuit(true);
    ProbeWindow* other = open(QStringLiteral("Other"));
    other->close();
    guitest::settle();
    EXPECT_TRUE(app.isQuitting()) << "a floating window does not keep the program running";
    EXPECT_TRUE(log.contains(QStringLiteral("Floater Close")));
    EXPECT_EQ(WindowList::count(), 0);
}

TEST_F(WindowTest, DocumentWindowsShowTheApplicationsMenuBarAndFollowItsChanges)
{
    auto bar = std::make_shared<MenuBar>();
    bar->append(std::make_shared<MenuItem>(QStringLiteral("FileMenu"), QStringLiteral("File")));
    app.setMenuBar(bar);
    ProbeWindow* doc = open(QStringLiteral("Doc"));
    ProbeWindow* floater = open(QStringLiteral("Floater"), Window::Kind::Floating);

    ASSERT_NE(doc->menuWidget(), nullptr);
    EXPECT_EQ(doc->menuBar()->actions().size(), 1);
    EXPECT_EQ(floater->menuWidget(), nullptr);

    bar->insert(0, std::make_shared<MenuItem>(QStringLiteral("AppMenu"), QStringLiteral("App")));
    ASSERT_EQ(doc->menuBar()->actions().size(), 2);
    EXPECT_EQ(doc->menuBar()->actions()[0]->text(), QStringLiteral("App"));

    auto own = std::make_shared<MenuBar>();
    doc->setMenuBarModel(own);
    EXPECT_TRUE(doc->menuBar()->actions().isEmpty());
    EXPECT_EQ(doc->menuBarModel(), own);
}

TEST_F(WindowTest, TitleAndModifiedMark)
{
    // What the window system shows as the title.
    const auto shown = [](const Window& window) { return window.windowHandle()->title(); };
    ProbeWindow* window = open(QStringLiteral("Report"));
    EXPECT_EQ(window->title(), QStringLiteral("Report"));
    EXPECT_FALSE(window->isModified());
    window->setModified(true);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(shown(*window), QStringLiteral("Report")) << "a window marks its title only when it says so";

    window->setMarksTitle(true);
    EXPECT_EQ(shown(*window), QStringLiteral("Report*"));
    window->setTitle(QStringLiteral("Report 2"));
    EXPECT_EQ(shown(*window), QStringLiteral("Report 2*"));
    window->setModified(false);
    EXPECT_EQ(shown(*window), QStringLiteral("Report 2"));
    window->setModified(true);
    window->setMarksTitle(false);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(shown(*window), QStringLiteral("Report 2"));
    EXPECT_EQ(window->title(), QStringLiteral("Report 2"));
}

TEST_F(WindowTest, KindsGiveTheirDecorationsAndModality)
{
    ProbeWindow* doc = open(QStringLiteral("Doc"));
    EXPECT_TRUE(doc->hasZoomBox());
    doc->setHasMinimizeBox(false);
    EXPECT_FALSE(doc->hasMinimizeBox());
    EXPECT_TRUE(doc->hasZoomBox());
    EXPECT_TRUE(doc->isVisible()) << "changing decorations keeps a shown window shown";

    auto* sheet = new ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, doc);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(sheet->hasZoomBox());
    auto* floater = new ProbeWindow(log, QStringLiteral("Floater"), Window::Kind::GlobalFloating);
    EXPECT_TRUE(floater->isFloating());
    EXPECT_TRUE(floater->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(floater->windowModality(), Qt::NonModal);
    delete floater;
}

// A window that follows the mouse once its press was taken, as a metal window's background.
class DragWindow final : public Window {
public:
    bool takePress = false;
    QList<QPoint> presses;
    QList<QPoint> drags;

protected:
    bool onMouseDown(int x, int y) override
    {
        presses << QPoint(x, y);
        return takePress;
    }
    void onMouseDrag(int x, int y) override { drags << QPoint(x, y); }
};

TEST_F(WindowTest, DragsFollowOnlyATakenPress)
{
    auto* window = new DragWindow;
    window->resize(200, 200);
    window->show();
    QWidget* background = window->content();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(background, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, background->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(background, &move);
        QTest::mouseRelease(background, Qt::LeftButton, {}, to);
    };

    drag(QPoint(10, 20), QPoint(30, 40));
    EXPECT_EQ(window->drags.size(), 0);
    window->takePress = true;
    drag(QPoint(10, 20), QPoint(30, 40));
    const QPoint offset = background->mapTo(window, QPoint(0, 0));
    EXPECT_EQ(window->presses.last(), QPoint(10, 20) + offset) << "in window coordinates";
    EXPECT_EQ(window->drags, (QList<QPoint>{QPoint(30, 40) + offset}));
}

// Where no window manager keeps a window on the screen, the window keeps itself there: it
// opens no larger than the usable part of its screen and wholly inside it, and its code
// cannot make it larger while it shows.
TEST_F(WindowTest, AWindowKeepsWithinTheUsablePartOfItsScreen)
{
    // Panels around the usable part: the offscreen platform keeps a frame off the screen's
    // very edges.
    const QRect area(40, 30, 1200, 740);
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), area}});
    const struct {
        const char* what;
        QRect place;
    } cases[] = {
        {"taller than the screen", QRect(100, 100, 400, 22000)},
        {"past the lower right corner", QRect(1100, 600, 400, 300)},
        {"larger every way, above and left of it", QRect(-50, -80, 3000, 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* window = new ProbeWindow(log, QStringLiteral("Doc"));
        window->setGeometry(c.place);
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window->geometry()))
            << window->geometry().y() << " + " << window->geometry().height();
        delete window;
    }

    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setGeometry(200, 500, 400, 200);
    QCoreApplication::processEvents();
    window->resize(400, 5000);
    EXPECT_TRUE(area.contains(window->geometry())) << "grown by its code, it stays whole on the screen";
    EXPECT_EQ(window->height(), area.height()) << "as tall as the screen lets it";
}

// A window that the user placed across two screens stays there.
TEST_F(WindowTest, AWindowAcrossTwoScreensStaysWhereItIs)
{
    const guitest::ScreensForTest screens({{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 800)},
                                           {QRect(1000, 0, 1000, 800), QRect(1000, 0, 1000, 800)}});
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setGeometry(800, 100, 400, 200);
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), QRect(800, 100, 400, 200));
}

// Where no window manager hands the keyboard on, a window that closes does: the front window
// of the program is active again, with the keyboard in the control that had it.
TEST_F(WindowTest, AWindowThatClosesHandsTheKeyboardToTheFrontWindow)
{
    ProbeWindow* main = open(QStringLiteral("Main"));
    auto* field = new QLineEdit(main->content());
    field->show();
    guitest::activate(*main);
    field->setFocus();
    ProbeWindow* other = open(QStringLiteral("Other"));
    guitest::activate(*other);
    ASSERT_EQ(QApplication::activeWindow(), other);

    other->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A modal window keeps the keyboard while it blocks others: a window under it that a window
// manager activates (for a click on it) hands the activation on to the modal window, where
// the keys are answered. Each kind of modal: the framework's sheet, a window-modal dialog and
// an application-modal one over an unrelated window.
TEST_F(WindowTest, AWindowBlockedByAModalOneHandsItTheKeyboard)
{
    ProbeWindow* main = open(QStringLiteral("Main"));
    ProbeWindow* other = open(QStringLiteral("Other"));
    const QList<std::pair<QWidget*, ProbeWindow*>> cases{
        {new ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, main), main},
        {new QDialog(main), main},
        {new QDialog, other},
    };
    for (const auto& [modal, blocked] : cases) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        modal->show();
        guitest::activate(*modal);
        ASSERT_EQ(QApplication::activeWindow(), modal);

        guitest::activate(*blocked);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), modal) << blocked->title().toStdString();
        delete modal;
        QCoreApplication::processEvents();
    }
}

} // namespace

namespace {

// Turns its first field off while it is in the background, as the main window turns off its
// tag board.
class FieldOffInBackground final : public ProbeWindow {
public:
    FieldOffInBackground(QStringList& log, const QString& title) : ProbeWindow(log, title)
    {
        first = new QLineEdit(content());
        second = new QLineEdit(content());
        second->move(0, 40);
    }
    QLineEdit* first;
    QLineEdit* second;

protected:
    void onActivate() override
    {
        ProbeWindow::onActivate();
        first->setEnabled(true);
    }
    void onDeactivate() override
    {
        ProbeWindow::onDeactivate();
        first->setEnabled(false);
    }
};

// Qt hands the keyboard of a control turned off to the next one, a control the user never put
// it in, and leaves it there. Back in front, the keyboard is where the user left it; and a click
// that brings the window back leaves it in the control clicked.
TEST_F(WindowTest, BackInFrontTheKeyboardIsWhereTheUserLeftIt)
{
    auto* main = new FieldOffInBackground(log, QStringLiteral("Main"));
    main->show();
    guitest::activate(*main);
    main->first->setFocus();
    ProbeWindow* other = open(QStringLiteral("Other"));
    guitest::activate(*other);

    guitest::activate(*main);
    EXPECT_EQ(QApplication::focusWidget(), main->first);

    guitest::activate(*other);
    const QPoint at = main->second->mapTo(main, main->second->rect().center());
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(QApplication::focusWidget(), main->second);
}

// Turns its middle field off while it is in the background and leaves it so, as a window turns
// off a control that has nothing to act on any more.
class MiddleFieldOffForGood final : public ProbeWindow {
public:
    MiddleFieldOffForGood(QStringList& log, const QString& title) : ProbeWindow(log, title)
    {
        for (int i = 0; i < 3; ++i) {
            fields.append(new QLineEdit(content()));
            fields.last()->move(0, 40 * i);
        }
    }
    QList<QLineEdit*> fields;
    bool hides = false;

protected:
    void onDeactivate() override
    {
        ProbeWindow::onDeactivate();
        if (hides)
            fields[1]->hide();
        else
            fields[1]->setEnabled(false);
    }
};

// Qt hands the keyboard of the control turned off or hidden to the next one in the chain, a
// control the user never put it in, such as a time field, where the next key would change
// something. Back in front, the keyboard is nowhere the window did not put it: in its first
// control, as in a window opened anew.
TEST_F(WindowTest, TheKeyboardOfAControlTurnedOffInTheBackgroundPassesToNoNeighbour)
{
    for (const bool hides : {false, true}) {
        SCOPED_TRACE(hides ? "hidden" : "turned off");
        auto* main = new MiddleFieldOffForGood(log, QStringLiteral("Main"));
        main->hides = hides;
        main->show();
        guitest::activate(*main);
        main->fields[1]->setFocus();
        ProbeWindow* other = open(QStringLiteral("Other"));
        guitest::activate(*other);

        guitest::activate(*main);
        EXPECT_EQ(QApplication::focusWidget(), main->fields[0]);
        QTest::keyClick(main->windowHandle(), Qt::Key_5);
        EXPECT_EQ(main->fields[2]->text(), QString());
        delete other;
        delete main;
    }
}

} // namespace

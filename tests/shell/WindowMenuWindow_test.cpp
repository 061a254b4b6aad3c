/*
 * Tests how windows appear in and drive the application's menus. This covers the list of open
 * windows at the end of the Window menu, the check mark on the active window, and fixed items for
 * windows always in the menu. It also covers the save-changes question on close and quit, kill,
 * item enabling, and the route a window command takes to the window and then the application. The
 * tests use ShellTest's app, log, questions and answerWith. Answers queued with answerWith are
 * taken by the save-changes question, and log holds each window's hooks as its title followed by
 * the hook's name.
 */
#include "ShellFixture.h"
#include "shell/WindowMenuItem.h"

using namespace shelltest;
using platform::Window;

using WindowMenuWindowTest = ShellTest;

TEST_F(WindowMenuWindowTest, OpenWindowsAreListedAtTheEndOfTheWindowMenu)
{
    open(QStringLiteral("Report A"));
    open(QStringLiteral("Twin"));
    // Two windows with the same title each get their own entry. The last item of the Window menu
    // is the latest window.
    open(QStringLiteral("Twin"));
    const auto menu = item(QStringLiteral("WindowMenu"));
    EXPECT_EQ(menu->item(menu->count() - 1)->caption(), QStringLiteral("Twin"));
    EXPECT_EQ(windowListCaptions(), (QStringList{"Report A", "Twin", "Twin"}));
    EXPECT_EQ(log, (QStringList{"Report A Open", "Twin Open", "Twin Open"}));
}

TEST_F(WindowMenuWindowTest, AClosedWindowsEntryLeavesAtTheNextMenuUpdateAndTitlesFollow)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    ProbeWindow* b = open(QStringLiteral("B"));
    const auto entryOfA = a->myMenuItem();
    a->close();
    // Closing lets go of the entry and unchecks it at once. The list itself keeps "A" until
    // app.updateMenus rebuilds it.
    EXPECT_EQ(a->myMenuItem(), nullptr) << "the window lets go of its entry";
    EXPECT_FALSE(entryOfA->isChecked());
    EXPECT_EQ(windowListCaptions(), (QStringList{"A", "B"})) << "until the menu is next enabled";

    b->setTitle(QStringLiteral("B renamed"));
    // The same update that drops A's entry also picks up B's new title.
    app.updateMenus();
    EXPECT_EQ(windowListCaptions(), (QStringList{"B renamed"}));
    EXPECT_TRUE(b->myMenuItem()->isEnabled());
}

TEST_F(WindowMenuWindowTest, ChoosingAnEntryBringsItsWindowToTheFront)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    open(QStringLiteral("B"));
    // B opened last and is in front, so the choice below has something to change.
    ASSERT_NE(platform::WindowList::front(), a);
    a->myMenuItem()->choose();
    EXPECT_EQ(platform::WindowList::front(), a);
}

TEST_F(WindowMenuWindowTest, TheCheckMarkFollowsTheActiveWindow)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    ProbeWindow* b = open(QStringLiteral("B"));
    // Activation alone moves the mark. No menu update is run between the checks.
    guitest::activate(*a);
    EXPECT_TRUE(a->myMenuItem()->isChecked());
    EXPECT_FALSE(b->myMenuItem()->isChecked());
    guitest::activate(*b);
    EXPECT_FALSE(a->myMenuItem()->isChecked());
    EXPECT_TRUE(b->myMenuItem()->isChecked());
}

TEST_F(WindowMenuWindowTest, WindowsAlwaysInTheMenuUseTheirFixedItemOrNone)
{
    auto* fixed = new ProbeWindow(log, QStringLiteral("Log"));
    fixed->alwaysInMenu = true;
    fixed->fixedItem = QStringLiteral("WindowLogMenu");
    fixed->show();
    auto* none = new ProbeWindow(log, QStringLiteral("Hidden"));
    none->alwaysInMenu = true;
    none->show();
    // Lets both show calls be handled before the menu is inspected.
    QCoreApplication::processEvents();

    // Windows always in the menu stay out of the open-window list, whether or not they have an
    // item.
    EXPECT_TRUE(windowListCaptions().isEmpty());
    EXPECT_EQ(fixed->myMenuItem(), item(QStringLiteral("WindowLogMenu")));
    EXPECT_EQ(none->myMenuItem(), nullptr);
    guitest::activate(*fixed);
    EXPECT_TRUE(item(QStringLiteral("WindowLogMenu"))->isChecked());
    // Activating a window with no item still takes the mark off the fixed item.
    guitest::activate(*none);
    EXPECT_FALSE(item(QStringLiteral("WindowLogMenu"))->isChecked());

    fixed->close();
    app.updateMenus();
    // The fixed item is still a child of the Window menu after its window closed and the menus
    // were rebuilt.
    EXPECT_EQ(item(QStringLiteral("WindowMenu"))->child(QStringLiteral("WindowLogMenu")),
              item(QStringLiteral("WindowLogMenu")))
        << "a fixed item stays in the menu after its window closes";
}

TEST_F(WindowMenuWindowTest, OpeningClearsTheModifiedMark)
{
    auto* window = new ProbeWindow(log, QStringLiteral("Doc"));
    window->setModified(true);
    window->show();
    // The window was marked modified before show, and showing cleared it.
    EXPECT_FALSE(window->isModified());
}

// The save-changes question, answered by the user through the dialog seam.
struct CloseCase {
    // The text given to the question, exactly as a button would return it.
    const char* answer;
    // Whether the window's save reports success.
    bool saves;
    // What close() is expected to return.
    bool closes;
    // The hook entries expected in the log, in order.
    QStringList hooks;
};

// Lets gtest label each case by its answer and whether saving works.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << "answer \"" << c.answer << "\", saving " << (c.saves ? "works" : "fails");
}

class CloseProtocolTest : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseProtocolTest, AModifiedWindowAsksToSaveOnClose)
{
    const CloseCase& c = GetParam();
    QPointer<ProbeWindow> window = open(QStringLiteral("Notes"));
    window->setModified(true);
    window->saves = c.saves;
    answerWith({QString::fromUtf8(c.answer)});
    log.clear();

    EXPECT_EQ(window->close(), c.closes);
    EXPECT_EQ(questions, (QStringList{QStringLiteral(
                             "Do you want to save the changes you made in the window \u201cNotes\u201d?")}));
    EXPECT_EQ(log, c.hooks);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseProtocolTest,
    ::testing::Values(CloseCase{"Save", true, true, {"Notes CancelClose", "Notes saved", "Notes Close"}},
                      CloseCase{"Save", false, false, {"Notes CancelClose", "Notes saved"}},
                      CloseCase{"Cancel", true, false, {"Notes CancelClose"}},
                      CloseCase{"Don\u2019t Save", false, true, {"Notes CancelClose", "Notes Close"}},
                      CloseCase{"", true, false, {"Notes CancelClose"}}));

TEST_F(WindowMenuWindowTest, AnUnmodifiedWindowClosesWithoutAsking)
{
    ProbeWindow* window = open(QStringLiteral("Plain"));
    // The queued Cancel is never taken, because an unmodified window does not ask.
    answerWith({QStringLiteral("Cancel")});
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(WindowMenuWindowTest, CancelOnTheQuestionStopsTheQuit)
{
    ProbeWindow* back = open(QStringLiteral("Back"));
    ProbeWindow* front = open(QStringLiteral("Front"));
    front->setModified(true);
    answerWith({QStringLiteral("Cancel")});
    log.clear();

    // File > Quit, as the user chooses it.
    const auto quit = item(QStringLiteral("FileQuit"));
    // The menus are updated before reading the enabled state of the quit item.
    app.updateMenus();
    EXPECT_TRUE(quit->isEnabled()) << "the framework's own command";
    quit->choose();
    EXPECT_FALSE(app.isQuitting());
    // Only Front is asked, with the quit noted in its hook entry. The refusal stops the quit
    // before Back is reached.
    EXPECT_EQ(log, (QStringList{"Front CancelClose quitting"}));
    EXPECT_TRUE(back->isOpen());
    EXPECT_EQ(questions.size(), 1);

    answerWith({QStringLiteral("Don\u2019t Save")});
    // With Don't Save queued, the same command now completes the quit.
    quit->choose();
    EXPECT_TRUE(app.isQuitting());
}

TEST_F(WindowMenuWindowTest, AnInstalledQuestionReplacesThePlainOne)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setModified(true);
    QList<Window*> asked;
    // The installed function is asked in place of the plain question. Its second argument is
    // ignored here, and Cancel keeps the window open.
    SaveChangesQuestion::install([&](Window& w, bool) {
        asked << &w;
        return int(SaveChangesQuestion::Cancel);
    });
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, (QList<Window*>{window}));
}

TEST_F(WindowMenuWindowTest, KillSkipsTheQuestionButNotTheWindowsOwnRefusal)
{
    QPointer<ProbeWindow> refusing = open(QStringLiteral("Refusing"));
    refusing->setModified(true);
    refusing->keepOpen = true;
    QPointer<ProbeWindow> modified = open(QStringLiteral("Modified"));
    modified->setModified(true);
    answerWith({QStringLiteral("Cancel")});

    // kill skips the question for both windows. The window set to keep itself open still refuses,
    // and the other closes.
    refusing->kill();
    modified->kill();
    EXPECT_TRUE(refusing->isOpen());
    EXPECT_TRUE(modified->isClosed());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(WindowMenuWindowTest, EnablingFollowsTheFrontWindow)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    guitest::activate(*window);
    app.updateMenus();
    EXPECT_TRUE(item(QStringLiteral("WindowMinimize"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("WindowZoom"))->isEnabled());
    // An unmodified window leaves File > Save disabled.
    EXPECT_FALSE(item(QStringLiteral("FileSave"))->isEnabled()) << "nothing to save";

    window->setModified(true);
    window->setHasZoomBox(false);
    // Activating again and updating makes the enabling read the window's new modified and zoom-box
    // state.
    guitest::activate(*window);
    app.updateMenus();
    EXPECT_TRUE(item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("WindowZoom"))->isEnabled());
}

TEST_F(WindowMenuWindowTest, WindowCommandsGoToTheFrontWindowThenTheApplication)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    guitest::activate(*window);
    QStringList reached;
    for (const char* name : {"FileClose", "FileSave", "HelpWithWindowMenu"}) {
        // name points to a string literal, so capturing it by value stays valid for the life of
        // the handler.
        app.bindMenuHandler(QString::fromUtf8(name), [&reached, name] {
            reached << QString::fromUtf8(name);
            return true;
        });
    }

    window->hasHelp = true;
    item(QStringLiteral("HelpWithWindowMenu"))->choose();
    // A window with its own help handles the command and stops it there, so the application
    // handler is never reached.
    EXPECT_TRUE(reached.isEmpty()) << "a window with help of its own ends the command";
    window->hasHelp = false;
    item(QStringLiteral("HelpWithWindowMenu"))->choose();
    item(QStringLiteral("FileSave"))->choose();
    // "Doc Help" appears twice. Without help of its own, the window still logs the hook and the
    // command goes on to the application.
    EXPECT_EQ(log, (QStringList{"Doc Open", "Doc Help", "Doc Help", "Doc saved"}));
    item(QStringLiteral("FileClose"))->choose();
    EXPECT_TRUE(window->isClosed());
    // Save and Close reach the application handler after the window has acted.
    EXPECT_EQ(reached, (QStringList{"HelpWithWindowMenu", "FileSave", "FileClose"}));
}

namespace {

// A window whose own menu enabling fails, as a half-built window's might.
class FailingEnablingWindow final : public ProbeWindow {
public:
    using ProbeWindow::ProbeWindow;

protected:
    // Throws on every menu update, so each update below meets the failure.
    void EnableMenuItems() override { throw platform::RuntimeException(QStringLiteral("not ready")); }
};

// Enabling runs before every menu opens: its failures are dropped (kept as debug entries),
// not reported as untrapped each time, and the items already set keep their state.
TEST_F(WindowMenuWindowTest, AFailureWhileTheWindowEnablesItsItemsIsDropped)
{
    auto* window = new FailingEnablingWindow(log, QStringLiteral("Half built"));
    window->show();
    guitest::activate(*window);
    // Three updates stand for three openings of a menu, and each one catches the failure again.
    for (int opening = 0; opening < 3; ++opening)
        app.updateMenus();
    // Nothing is reported as untrapped, and items enabled before the throw keep their state.
    EXPECT_TRUE(app.unhandled.isEmpty()) << app.unhandled.join(u'\n').toStdString();
    EXPECT_TRUE(item(QStringLiteral("WindowMinimize"))->isEnabled());
    EXPECT_TRUE(window->myMenuItem()->isEnabled());
}

} // namespace

/*
 * Tests WindowMenuManager's static window commands against screen layouts that each test sets
 * through platform::Screens::setForTesting. The commands tested are zooming to a screen's usable
 * area and back, picking the best screen for a window, bringing all windows to the front, and
 * closing all windows with or without the save question. Screens are set before windows open.
 * TearDown clears them before the base fixture tears down, so no layout reaches the next test.
 * ProbeWindow, open, log, answerWith and questions come from the ShellTest fixture.
 */
#include "ShellFixture.h"
#include "platform/Screens.h"
#include "shell/WindowMenuManager.h"

#include <QToolBar>

using namespace shelltest;
using platform::ScreenArea;
using platform::Window;

namespace {

class WindowMenuManagerTest : public ShellTest {
protected:
    void TearDown() override
    {
        // An empty list drops the layout this test installed.
        platform::Screens::setForTesting({});
        ShellTest::TearDown();
    }

    // When no usable area is given, a null QRect stands for the whole screen. For example,
    // screen(QRect(0, 0, 1280, 800)) can use all 1280 by 800.
    static ScreenArea screen(QRect bounds, QRect available = {})
    {
        return {bounds, available.isNull() ? bounds : available};
    }
};

} // namespace

TEST_F(WindowMenuManagerTest, ZoomFillsTheUsableAreaBelowTitleAndToolbarAndZoomsBack)
{
    // The first 22 pixels at the top of this screen are outside its usable area.
    platform::Screens::setForTesting({screen(QRect(0, 0, 1280, 800), QRect(0, 22, 1280, 778))});
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setGeometry(100, 120, 400, 300);

    WindowMenuManager::Zoom(*window);
    // Traced: the usable top is 22, the window goes 22 lower to 44, and it keeps to the usable
    // bottom at 800, so its height is 800 - 44 = 756 and its width is the full 1280.
    EXPECT_EQ(window->geometry(), QRect(0, 44, 1280, 756));
    EXPECT_TRUE(window->IsZoomed);
    WindowMenuManager::Zoom(*window);
    // The second Zoom restores the geometry the window had before the first.
    EXPECT_EQ(window->geometry(), QRect(100, 120, 400, 300));
    EXPECT_FALSE(window->IsZoomed);

    window->addToolBar(new QToolBar(window));
    EXPECT_EQ(WindowMenuManager::toolbarheight(*window), 55);
    WindowMenuManager::Zoom(*window);
    // The toolbar's 55 pixels move the top from 44 to 99, so the height is 800 - 99 = 701.
    EXPECT_EQ(window->geometry(), QRect(0, 99, 1280, 701));
}

TEST_F(WindowMenuManagerTest, ZoomKeepsToTheMaximumSizeAndToAScreenBelowTheFirst)
{
    // The second screen starts at y 800 and has no reserved area.
    platform::Screens::setForTesting({screen(QRect(0, 0, 1280, 800)), screen(QRect(0, 800, 1024, 768))});
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setMaximumSize(700, 5000);
    // A top at y 900 lies on the second screen, so the zoom uses that screen.
    window->setGeometry(10, 900, 400, 300);

    WindowMenuManager::Zoom(*window);
    // The window reaches down to the bottom of the lower screen, not past it.
    EXPECT_EQ(window->geometry(), QRect(0, 822, 700, 746));
}

// Each case has a label, the window's geometry and the index of the screen expected.
struct BestScreenCase {
    const char* what;
    QRect window;
    int best;
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const BestScreenCase& c, std::ostream* os)
{
    *os << c.what;
}

class FindBestScreenTest : public WindowMenuManagerTest,
                           public ::testing::WithParamInterface<BestScreenCase> {};

// The cases include ties and tops off every screen. A window spanning x 800 to 1200 overlaps each
// side screen by 200, and index 1 is expected. A top at -50 or 1700 lies on no screen and falls
// back to 0.
TEST_P(FindBestScreenTest, PicksTheScreenHoldingTheTopAndMostOfTheWidth)
{
    // Two screens side by side and a third below the first.
    platform::Screens::setForTesting({screen(QRect(0, 0, 1000, 800)), screen(QRect(1000, 0, 1000, 800)),
                                      screen(QRect(0, 800, 1000, 800))});
    ProbeWindow* window = open(QStringLiteral("Doc"));
    window->setGeometry(GetParam().window);
    EXPECT_EQ(WindowMenuManager::FindBestScreen(*window), GetParam().best) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindBestScreenTest,
    ::testing::Values(BestScreenCase{"inside the first", QRect(100, 100, 300, 200), 0},
                      BestScreenCase{"mostly on the second", QRect(900, 100, 400, 200), 1},
                      BestScreenCase{"equal overlap keeps the higher index", QRect(800, 100, 400, 200), 1},
                      BestScreenCase{"top on the lower screen", QRect(100, 900, 300, 200), 2},
                      BestScreenCase{"top above every screen", QRect(100, -50, 300, 200), 0},
                      BestScreenCase{"top below every screen", QRect(100, 1700, 300, 200), 0}));

TEST_F(WindowMenuManagerTest, OneScreenIsAlwaysScreenZero)
{
    platform::Screens::setForTesting({screen(QRect(0, 0, 800, 600))});
    ProbeWindow* window = open(QStringLiteral("Doc"));
    // A window far outside the only screen still gets screen 0.
    window->setGeometry(5000, 5000, 100, 100);
    EXPECT_EQ(WindowMenuManager::FindBestScreen(*window), 0);
}

TEST_F(WindowMenuManagerTest, BringAllToFrontKeepsTheOrderAndLeavesSheetsAlone)
{
    ProbeWindow* a = open(QStringLiteral("A"));
    open(QStringLiteral("B"));
    // The sheet is shown and hidden before a is raised, so it exists but is not visible when
    // BringAllToFront runs.
    auto* sheet = new ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, a);
    sheet->show();
    sheet->hide();
    a->bringToFront();
    // Only document windows are counted, so the sheet's place in the list does not change the
    // comparison.
    const auto documents = [] {
        QStringList titles;
        for (const Window* window : platform::WindowList::frontToBack()) {
            if (window->kind() == Window::Kind::Document)
                titles << window->title();
        }
        return titles;
    };
    ASSERT_EQ(documents(), (QStringList{"A", "B"}));

    WindowMenuManager::BringAllToFront();
    EXPECT_EQ(documents(), (QStringList{"A", "B"}));
    EXPECT_FALSE(sheet->isVisible()) << "a sheet is never shown by it";
}

TEST_F(WindowMenuManagerTest, CloseAllWindowsAsksEachUnlessKilling)
{
    // QPointer becomes null if a window is deleted on close, so the checks below read it as it
    // stands.
    QPointer<ProbeWindow> modified = open(QStringLiteral("Modified"));
    modified->setModified(true);
    QPointer<ProbeWindow> plain = open(QStringLiteral("Plain"));
    // One Cancel is queued. Only the modified window asks, so the unmodified one closes and the
    // result is false.
    answerWith({QStringLiteral("Cancel")});

    EXPECT_FALSE(WindowMenuManager::CloseAllWindows(false));
    EXPECT_TRUE(modified->isOpen()) << "the question may keep a window open";
    EXPECT_TRUE(plain->isClosed());
    EXPECT_EQ(questions.size(), 1);

    // With kill set, no question is asked, so the count stays at 1 and the modified window closes.
    EXPECT_TRUE(WindowMenuManager::CloseAllWindows(true));
    EXPECT_TRUE(modified->isClosed());
    EXPECT_EQ(questions.size(), 1);
}

// The window that asks last at a quit (the main window, whose question stops the running
// slice) is asked after every other, and not at all once another refused. A window that kept
// itself open still asks about its changes at its next close.
TEST_F(WindowMenuManagerTest, CloseAllWindowsAsksTheWindowThatAsksLastOnlyWhenNoOtherRefused)
{
    QPointer<ProbeWindow> main = open(QStringLiteral("Main"));
    main->setAsksLastAtQuit(true);
    QPointer<ProbeWindow> tour = open(QStringLiteral("Tour"));
    tour->keepOpen = true;
    tour->setModified(true);
    open(QStringLiteral("Plain"));
    // Clearing drops the Open entries so the log shows only what closing does.
    log.clear();

    EXPECT_FALSE(WindowMenuManager::CloseAllWindows(true));
    // Tour refuses itself even under kill, Plain still closes, and Main is never asked because
    // another window refused.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Tour CancelClose"), QStringLiteral("Plain CancelClose"),
                                QStringLiteral("Plain Close")}));
    EXPECT_TRUE(main->isOpen());
    EXPECT_TRUE(tour->isOpen());

    tour->keepOpen = false;
    answerWith({QStringLiteral("Cancel")});
    // The earlier kill left Tour modified, so a normal close asks, and the queued Cancel keeps it
    // open.
    EXPECT_FALSE(tour->close());
    EXPECT_EQ(questions.size(), 1) << "the refused kill left the question in place";
    log.clear();
    EXPECT_TRUE(WindowMenuManager::CloseAllWindows(true));
    // With no refusal, Tour goes first and Main last, each logging CancelClose before Close.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Tour CancelClose"), QStringLiteral("Tour Close"),
                                QStringLiteral("Main CancelClose"), QStringLiteral("Main Close")}));
}

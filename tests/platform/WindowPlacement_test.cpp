#include "GuiTestSupport.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace platform;
using guitest::ProbeWindow;

namespace {

// Plain windows on one screen of 1280 by 800 whose lower 40 pixels hold a panel.
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { Screens::setForTesting({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 760)}}); }
    // Deletes every window still listed and clears the test screens, so no window or screen
    // reaches the next test.
    void TearDown() override
    {
        for (Window* window : WindowList::frontToBack())
            delete window;
        Screens::setForTesting({});
    }

    // Processing events lets the activation of the new window arrive before the test goes on.
    ProbeWindow* open(const QString& title, const QRect& place, Window::Kind kind = Window::Kind::Document)
    {
        auto* window = new ProbeWindow(log, title, kind);
        window->setGeometry(place);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    static QPoint middle(const QWidget& window) { return window.frameGeometry().center(); }

    guitest::RecordingApplication app;
    QStringList log;
};

TEST_F(WindowPlacementTest, ANewWindowGoesOverTheFrontWindowWithAMenuBar)
{
    ProbeWindow* main = open(QStringLiteral("Main"), QRect(400, 100, 650, 500));
    open(QStringLiteral("Tool"), QRect(0, 0, 200, 150), Window::Kind::Floating);
    ProbeWindow newcomer(log, QStringLiteral("New"));
    newcomer.resize(300, 200);

    // The tool window opened after Main and is in front, yet Main is the anchor because floating
    // windows are skipped.
    EXPECT_EQ(WindowPlacement::anchorFor(newcomer), main) << "a tool window is no anchor";
    EXPECT_TRUE(WindowPlacement::centerOverAnchor(newcomer));
    // A tolerance of 2 pixels allows for rounding of frame centers.
    EXPECT_LE((middle(newcomer) - middle(*main)).manhattanLength(), 2);
}

TEST_F(WindowPlacementTest, TheWindowStaysInsideTheUsableAreaOfTheAnchorsScreen)
{
    // Centered on the anchor, case one would put the corner at (800, 400). Clamping to 1280 - 600
    // and 760 - 400 gives (680, 360). Case two would start at (-200, -150) and is clamped to (0,
    // 0). A window larger than the screen keeps its top-left corner at (0, 0).
    const struct {
        const char* what;
        QRect anchor;
        QSize size;
        QPoint corner;
    } cases[] = {
        {"near the right and lower edges", QRect(1000, 500, 200, 200), QSize(600, 400), QPoint(680, 360)},
        {"near the left and upper edges", QRect(0, 0, 200, 100), QSize(600, 400), QPoint(0, 0)},
        {"larger than the screen", QRect(500, 300, 200, 100), QSize(1400, 900), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeWindow* anchor = open(QStringLiteral("Main"), c.anchor);
        ProbeWindow newcomer(log, QStringLiteral("New"));
        newcomer.resize(c.size);
        WindowPlacement::centerOverAnchor(newcomer);
        EXPECT_EQ(newcomer.frameGeometry().topLeft(), c.corner);
        delete anchor;
    }
}

TEST_F(WindowPlacementTest, WithoutAnAnchorTheWindowStaysOrGoesToTheScreensMiddle)
{
    open(QStringLiteral("Tool"), QRect(10, 10, 200, 150), Window::Kind::Floating);
    ProbeWindow newcomer(log, QStringLiteral("New"));
    newcomer.setGeometry(30, 40, 300, 200);
    // Only a floating window is open, so there is no anchor, and the window is left at (30, 40).
    EXPECT_FALSE(WindowPlacement::centerOverAnchor(newcomer));
    EXPECT_EQ(newcomer.frameGeometry().topLeft(), QPoint(30, 40));

    WindowPlacement::centerOverAnchorOrScreen(newcomer);
    // The center of QRect(0, 0, 1280, 760) is (639, 379), the middle of the usable area, not of
    // the whole screen.
    EXPECT_LE((middle(newcomer) - QRect(0, 0, 1280, 760).center()).manhattanLength(), 2);
}

} // namespace

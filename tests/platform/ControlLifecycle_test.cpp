#include "GuiTestSupport.h"
#include "platform/ControlLifecycle.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A control with nothing to do at one of its life events passes no callback for it.
TEST(ControlLifecycleTest, AControlWithoutACallbackOpensAndClosesWithItsWindow)
{
    QPointer<Window> window = new Window;
    auto* control = new QWidget(window);
    int opened = 0;
    auto* life = new ControlLifecycle(*control, [&opened] { ++opened; });
    auto* silent = new ControlLifecycle(*new QWidget(window), {});
    window->show();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(silent->isOpen());
    window->close();
    EXPECT_TRUE(life->isClosed());
    EXPECT_TRUE(silent->isClosed());
    guitest::settle();
    EXPECT_TRUE(window.isNull());
}

} // namespace

#include "platform/AfterFirstPaint.h"
#include "platform/VirtualClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class AfterFirstPaintTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(clock); }
    void TearDown() override { Clock::install(nullptr); }

    static void turnQtLoop()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

// A window shown waits for its paint; one that will not paint (never shown, hidden or gone
// first) or has painted already holds nothing back. Either way the action runs on the clock's
// next turn, and once.
TEST_F(AfterFirstPaintTest, TheActionRunsOnceOnTheTurnAfterThePaintOrWhatStandsForIt)
{
    using Step = std::function<void(QPointer<QWidget>&)>;
    const Step nothing = [](QPointer<QWidget>&) {};
    const Step show = [](QPointer<QWidget>& window) { window->show(); };
    struct Case {
        const char* name;
        Step before;
        // After the action was handed over, before the loop turns.
        Step meanwhile;
        bool waitsForThePaint;
    };
    const Case cases[] = {
        {"shown", show, nothing, true},
        {"never shown", nothing, nothing, false},
        {"painted already",
         [](QPointer<QWidget>& window) {
             window->show();
             turnQtLoop();
         },
         nothing, false},
        {"hidden before it painted", show, [](QPointer<QWidget>& window) { window->hide(); }, false},
        {"gone before it painted", show, [](QPointer<QWidget>& window) { delete window.data(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        int runs = 0;
        c.before(window);
        const AfterFirstPaint after(window, [&runs] { ++runs; });
        c.meanwhile(window);
        clock->runPending();
        EXPECT_EQ(runs, c.waitsForThePaint ? 0 : 1);
        if (c.waitsForThePaint) {
            turnQtLoop();
            ASSERT_TRUE(window->windowHandle()->isExposed());
            EXPECT_EQ(runs, 0) << "the paint's own turn";
            clock->runPending();
            EXPECT_EQ(runs, 1);
        }
        if (window)
            window->hide();
        turnQtLoop();
        clock->advance(1000);
        EXPECT_EQ(runs, 1);
        delete window.data();
    }
}

} // namespace

/*
 * Tests PostLaunchTimer against a virtual clock installed as the platform clock. The timer is a
 * single-shot timer with period 1 that runs its completion once, only after the clock advances.
 */
#include "platform/VirtualClock.h"
#include "shell/PostLaunchTimer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class PostLaunchTimerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::install(clock); }
    void TearDown() override { platform::Clock::install(nullptr); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
};

} // namespace

TEST_F(PostLaunchTimerTest, CompletesTheOpeningOnceOnTheFirstTurnAfterOpen)
{
    int completed = 0;
    std::unique_ptr<PostLaunchTimer> timer;
    // As the application does: the completion releases the timer from inside its action.
    timer = std::make_unique<PostLaunchTimer>([&] {
        ++completed;
        timer.reset();
    });
    // runPending alone does not fire it. The clock has to advance by the period.
    EXPECT_EQ(timer->timer().period(), 1);
    EXPECT_EQ(timer->timer().mode(), platform::Timer::Mode::Single);
    clock->runPending();
    EXPECT_EQ(completed, 0) << "nothing before the event in which it was made has returned";

    clock->advance(1);
    EXPECT_EQ(completed, 1);
    // The completion released the timer from inside its own action. Advancing further fires
    // nothing more.
    EXPECT_EQ(timer, nullptr);
    clock->advance(1000);
    EXPECT_EQ(completed, 1);
}

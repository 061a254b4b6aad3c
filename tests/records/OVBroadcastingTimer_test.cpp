/*
 * Tests a broadcasting timer driven by a virtual clock that the fixture installs for each test and
 * removes afterwards. A listener attached right after the timer is made hears exactly one timer
 * action, with an empty dictionary and the timer as its source, once the clock moves on, and hears
 * nothing more after a long wait or after destroy. A listener may destroy and free the timer
 * inside its own reaction, and the test expects the other listener then hears nothing.
 */
#include "BusRecorder.h"
#include "platform/VirtualClock.h"
#include "records/OVBroadcastingTimer.h"

#include <gtest/gtest.h>

using namespace busrecorder;

namespace {

class OVBroadcastingTimerTest : public ::testing::Test {
protected:
    // Installing the shared virtual clock makes the timer schedule on it. Removing it in TearDown
    // keeps later tests from seeing this clock.
    void SetUp() override { platform::Clock::install(clock); }
    void TearDown() override { platform::Clock::install(nullptr); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
};

TEST_F(OVBroadcastingTimerTest, AListenerAttachedAfterMakingItHearsOneTimerActionOnTheNextTurn)
{
    OVBroadcastingTimer timer(QStringLiteral("ListCMMClick"));
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &timer);
    // Running pending work without moving time delivers nothing, so the event waits for the clock
    // to advance.
    clock->runPending();
    EXPECT_TRUE(listener.names.isEmpty()) << "nothing before the event loop's next turn";

    clock->advance(1);
    ASSERT_EQ(listener.names, QStringList{OVBroadcastingTimer::kTimerAction});
    EXPECT_TRUE(listener.events[0].dictionary().isEmpty());
    EXPECT_EQ(listener.sources[0]->getBroadcasterName(), QStringLiteral("ListCMMClick"));

    // A far larger advance still leaves one event, so the timer fires once, not repeatedly.
    clock->advance(60'000);
    EXPECT_EQ(listener.names.size(), 1);

    timer.destroy();
    timer.trigger();
    EXPECT_EQ(listener.names.size(), 1) << "after destroy the timer reaches nobody";
}

TEST_F(OVBroadcastingTimerTest, AListenerMayDestroyAndDropTheTimerInItsReaction)
{
    auto timer = std::make_unique<OVBroadcastingTimer>(QStringLiteral("ListCMMClick"));
    BusEventRecorder listener;
    listener.react = [&](const OVEvent&) {
        timer->destroy();
        timer.reset();
    };
    BusEventRecorder other;
    OVEventGlobals::ListenTo(&listener, timer.get());
    OVEventGlobals::ListenTo(&other, timer.get());

    // Both listeners were attached before this turn. The first destroys and frees the timer while
    // reacting, and the test expects the second never to hear the event.
    clock->advance(1);

    EXPECT_EQ(listener.names.size(), 1);
    EXPECT_EQ(timer, nullptr);
    EXPECT_TRUE(other.names.isEmpty()) << "the destroyed timer's other listeners were detached";
}

} // namespace

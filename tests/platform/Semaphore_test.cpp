/*
 * Tests Semaphore and CriticalSection with cooperative threads. Each test installs a VirtualClock
 * as the Clock and moves the threads along by draining its pending work with runPending. The
 * threads record in trace the order in which they got in. That order shows who was queued, who was
 * woken and who was skipped.
 */
#include "platform/CooperativeThread.h"
#include "platform/CriticalSection.h"
#include "platform/RuntimeException.h"
#include "platform/Semaphore.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

using namespace platform;
using State = CooperativeThread::State;

namespace {

class SemaphoreTest : public ::testing::Test {
protected:
    // The clock is installed before each test and removed after it, so no later test runs against
    // this test's clock.
    void SetUp() override { Clock::install(clock); }
    void TearDown() override { Clock::install(nullptr); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QStringList trace;
};

TEST_F(SemaphoreTest, ThreadsWaitInLineForAPermitThatTheMainThreadHolds)
{
    Semaphore semaphore(1);
    ASSERT_TRUE(semaphore.tryAcquire());
    EXPECT_FALSE(semaphore.tryAcquire());
    // The main thread holds the only permit, and asking it to wait throws instead of blocking;
    // only a CooperativeThread may wait.
    EXPECT_THROW(semaphore.acquire(), RuntimeException); // the main thread cannot wait

    auto waiter = [&](const QString& who) {
        // who is copied into the body because the parameter it refers to is gone once waiter
        // returns.
        return [&, who] {
            semaphore.acquire();
            trace << who;
            // Yielding while holding the permit keeps second waiting, so second can get in only
            // through first's release.
            CooperativeThread::yield();
            semaphore.release();
        };
    };
    CooperativeThread first(waiter(QStringLiteral("first")));
    CooperativeThread second(waiter(QStringLiteral("second")));
    first.run();
    second.run();
    clock->runPending();
    EXPECT_EQ(first.state(), State::Waiting);
    EXPECT_EQ(second.state(), State::Waiting);
    EXPECT_TRUE(trace.isEmpty());

    // This release goes to first, and first's own release passes the permit to second, giving the
    // order first, second and one permit left over.
    semaphore.release();
    clock->runPending();

    EXPECT_EQ(trace, (QStringList{"first", "second"}));
    EXPECT_EQ(second.state(), State::NotRunning);
    EXPECT_EQ(semaphore.available(), 1);
}

TEST_F(SemaphoreTest, AThreadKilledWhileWaitingLeavesTheLine)
{
    Semaphore semaphore(0);
    CooperativeThread killed([&] { semaphore.acquire(); });
    CooperativeThread next([&] {
        semaphore.acquire();
        trace << QStringLiteral("next");
    });
    killed.run();
    next.run();
    clock->runPending();
    // killed was first in line. If it stayed queued, the single release would go to it and next
    // would never run; available 0 shows that next took the permit.
    killed.kill();

    semaphore.release();
    clock->runPending();

    EXPECT_EQ(trace, QStringList{"next"});
    EXPECT_EQ(semaphore.available(), 0);
}

TEST_F(SemaphoreTest, CriticalSectionIsReenteredByItsHolderAndAwaitedByOthers)
{
    CriticalSection section;
    CooperativeThread holder([&] {
        // The same thread enters twice without blocking itself. other gets in only after both
        // scopes close, even though holder yields inside each.
        const CriticalSection::Scope outer(section);
        {
            const CriticalSection::Scope inner(section);
            trace << QStringLiteral("holder in");
            CooperativeThread::yield();
        }
        trace << QStringLiteral("holder still in");
        CooperativeThread::yield();
    });
    CooperativeThread other([&] {
        const CriticalSection::Scope scope(section);
        trace << QStringLiteral("other in");
    });
    holder.run();
    other.run();
    clock->runPending();

    EXPECT_EQ(trace, (QStringList{"holder in", "holder still in", "other in"}));
    EXPECT_FALSE(section.isHeld());

    // On the main thread, entering again also succeeds. Each enter needs one leave, and a leave
    // past that count throws.
    section.enter();
    EXPECT_TRUE(section.tryEnter());
    section.leave();
    section.leave();
    EXPECT_THROW(section.leave(), RuntimeException);
}

} // namespace

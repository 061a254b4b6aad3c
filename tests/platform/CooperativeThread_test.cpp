/*
 * Tests drive CooperativeThread on a VirtualClock that the fixture installs, so turns, sleeps and
 * timers happen only when a test calls runPending or advance. An unhandled-exception hook records
 * each failure's message in `unhandled`. Each test starts its work with run(), lets the clock hand
 * out turns, and checks the thread's State and the trace the work appends. They also check how
 * suspend, kill and destruction stop the work or unwind its stack. The last test installs no
 * virtual clock and gets its turns from Qt timers and the event loop.
 */
#include "platform/CooperativeThread.h"
#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;
using State = CooperativeThread::State;

namespace {

class CooperativeThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock must be in place before any thread is run, so every timer a thread arms lands
        // on it rather than on Qt's timers.
        Clock::install(clock);
        // Rethrowing is the only way to reach the message inside an exception_ptr; only failures
        // derived from std::exception are caught and recorded here.
        setUnhandledExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                unhandled << QString::fromUtf8(error.what());
            }
        });
    }
    void TearDown() override
    {
        // The hook captures `this`, so it is cleared before the fixture is destroyed and before
        // the next test installs its own.
        setUnhandledExceptionHandler(nullptr);
        Clock::install(nullptr);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QStringList trace;
    QStringList unhandled;
};

// Marks whether the work's stack was unwound.
struct Sentinel {
    // Held by reference, so a Sentinel must not outlive the flag it sets.
    bool& destroyed;
    ~Sentinel() { destroyed = true; }
};

TEST_F(CooperativeThreadTest, StartsOnALaterTurnAndInterleavesAtYieldPoints)
{
    auto work = [this](const QString& who) {
        return [this, who] {
            for (int step = 1; step <= 3; ++step) {
                trace << who + QString::number(step);
                CooperativeThread::yield();
            }
        };
    };
    CooperativeThread a(work(QStringLiteral("a")));
    CooperativeThread b(work(QStringLiteral("b")));
    a.run();
    b.run();
    // run() only schedules the work: nothing executes until the clock gives out turns, yet the
    // state already reads Running.
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(a.state(), State::Running);

    clock->runPending();

    // Each yield ends a turn, so the two threads alternate in the order they were started.
    EXPECT_EQ(trace, (QStringList{"a1", "b1", "a2", "b2", "a3", "b3"}));
    EXPECT_EQ(a.state(), State::NotRunning);
    EXPECT_EQ(b.state(), State::NotRunning);
    EXPECT_EQ(CooperativeThread::current(), nullptr);
}

TEST_F(CooperativeThreadTest, SleepFollowsTheClockAndSuspensionHoldsTheThread)
{
    CooperativeThread thread([this] {
        trace << QStringLiteral("before");
        CooperativeThread::current()->sleep(5000);
        trace << QStringLiteral("after");
    });
    thread.run();
    clock->runPending();
    EXPECT_EQ(thread.state(), State::Sleeping);

    // 4999 ms is one short of the 5000 ms sleep, so the work has not woken yet.
    clock->advance(4999);
    EXPECT_EQ(trace, QStringList{"before"});

    thread.suspend();
    EXPECT_EQ(thread.state(), State::Suspended);
    // The sleep has run out while suspended, but suspension holds the thread; resume() puts it
    // back to Running, and the next runPending lets it finish.
    clock->advance(10'000);
    EXPECT_EQ(trace, QStringList{"before"});

    thread.resume();
    EXPECT_EQ(thread.state(), State::Running);
    clock->runPending();
    EXPECT_EQ(trace, (QStringList{"before", "after"}));
    EXPECT_EQ(thread.state(), State::NotRunning);
}

TEST_F(CooperativeThreadTest, SuspendingItselfTakesEffectAtTheNextYieldPoint)
{
    CooperativeThread* self = nullptr;
    CooperativeThread thread([&] {
        self = CooperativeThread::current();
        // Suspending from inside the work does not stop the current step; the rest of the step
        // runs until the next yield.
        self->suspend();
        trace << QStringLiteral("still in its step");
        CooperativeThread::yield();
        trace << QStringLiteral("resumed");
    });
    thread.run();
    clock->runPending();
    EXPECT_EQ(self, &thread);
    EXPECT_EQ(trace, QStringList{"still in its step"});
    EXPECT_EQ(thread.state(), State::Suspended);

    thread.resume();
    clock->runPending();
    EXPECT_EQ(trace, (QStringList{"still in its step", "resumed"}));
}

TEST_F(CooperativeThreadTest, KillUnwindsTheWorkWhereItStands)
{
    bool unwound = false;
    bool reachedTheEnd = false;
    CooperativeThread thread([&] {
        Sentinel sentinel{unwound};
        CooperativeThread::current()->sleep(60'000);
        reachedTheEnd = true;
    });
    thread.run();
    clock->runPending();
    ASSERT_EQ(thread.state(), State::Sleeping);

    // The kill unwinds the sleeping work before it returns: the Sentinel is destroyed at once, and
    // the unwinding is not reported to the hook.
    thread.kill();

    EXPECT_TRUE(unwound);
    EXPECT_FALSE(reachedTheEnd);
    EXPECT_EQ(thread.state(), State::NotRunning);
    clock->advance(120'000);
    EXPECT_FALSE(reachedTheEnd);
    EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(u'\n').toStdString();
}

TEST_F(CooperativeThreadTest, WorkThatCatchesTheThreadEndGetsItAgainAtItsNextYield)
{
    int caught = 0;
    CooperativeThread thread([&] {
        for (;;) {
            try {
                CooperativeThread::current()->sleep(1000);
            } catch (const ThreadEndException&) {
                // The first catch swallows the end, so the kill delivers it again at the next
                // sleep; the second catch rethrows, and the thread ends within this one kill call.
                if (++caught == 2)
                    throw;
            }
        }
    });
    thread.run();
    thread.kill(); // never entered: nothing to unwind
    EXPECT_EQ(caught, 0);
    EXPECT_EQ(thread.state(), State::NotRunning);

    thread.run();
    clock->runPending();
    thread.kill();
    EXPECT_EQ(caught, 2);
    EXPECT_EQ(thread.state(), State::NotRunning);
    // Killing also leaves no sleep timer armed on the clock.
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(CooperativeThreadTest, KillingItselfEndsQuietly)
{
    bool unwound = false;
    CooperativeThread thread([&] {
        Sentinel sentinel{unwound};
        CooperativeThread::current()->kill();
        trace << QStringLiteral("not reached");
    });
    thread.run();
    clock->runPending();
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(thread.state(), State::NotRunning);
    EXPECT_TRUE(unhandled.isEmpty());
}

TEST_F(CooperativeThreadTest, FailureOfTheWorkReachesTheHookOnTheMainSideAndTheThreadCanRunAgain)
{
    const testsupport::ExpectedUnhandledExceptions expected;
    int runs = 0;
    CooperativeThread thread([&] {
        ++runs;
        CooperativeThread::yield();
        // The throw comes after a yield, so the failure happens on a later turn and reaches the
        // hook, not the caller of run().
        throw std::runtime_error("work failed");
    });
    thread.run();
    clock->runPending();
    EXPECT_EQ(unhandled, QStringList{"work failed"});
    EXPECT_EQ(thread.state(), State::NotRunning);

    thread.run();
    clock->runPending();
    // A failed run leaves the thread reusable: the second run reaches the work again and is
    // reported again.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(unhandled.size(), 2);
}

TEST_F(CooperativeThreadTest, DestroyingALiveThreadUnwindsItsWork)
{
    bool unwound = false;
    {
        CooperativeThread thread([&] {
            Sentinel sentinel{unwound};
            for (;;)
                CooperativeThread::current()->sleep(1000);
        });
        thread.run();
        // 3500 ms covers three 1000 ms sleeps, so the work is partway through its fourth sleep
        // when the destructor unwinds it.
        clock->advance(3500);
        EXPECT_FALSE(unwound);
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST(CooperativeThreadOnTheSystemClock, QtTimersGiveTheThreadItsTurns)
{
    // No virtual clock is installed, so the thread's turns come from Qt's timers instead.
    Clock::install(nullptr);
    QStringList trace;
    CooperativeThread thread([&] {
        for (int step = 1; step <= 3; ++step) {
            trace << QString::number(step);
            CooperativeThread::yield();
        }
    });
    thread.run();
    // Zero-length timers are due at once: each pass of the event loop gives one turn.
    for (int pass = 0; pass < 1000 && thread.state() != State::NotRunning; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(trace, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(thread.state(), State::NotRunning);
}

} // namespace

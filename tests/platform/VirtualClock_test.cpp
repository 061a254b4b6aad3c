/*
 * Runs Timer against a VirtualClock installed as the Clock, so time moves only when the test calls
 * advance, sleep or setWallClock. The tests cover the order of firing, catching up after sleep,
 * wall-clock changes, exceptions from timer actions, and the destruction order of timers and
 * clock. The file also checks TextDictionary's case-insensitive keys.
 */
#include "platform/RuntimeException.h"
#include "platform/TextDictionary.h"
#include "platform/Timer.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test gets a fresh clock. It is uninstalled after the test so that no timer of a later test
// registers with it.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(clock); }
    void TearDown() override { Clock::install(nullptr); }
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

// A 1000 ms repeating timer and a 1500 ms single one over 3000 ms. The repeating one fires at
// 1000, 2000 and 3000, and the single one at 1500, interleaved by time.
TEST_F(VirtualClockTest, RepeatingAndSingleTimersFireInOrderAtTheirMoments)
{
    QStringList fired;
    Timer everySecond([&] { fired << QStringLiteral("1s@%1").arg(clock->elapsedMs()); });
    everySecond.setPeriod(1000);
    everySecond.setMode(Timer::Mode::Multiple);
    Timer once([&] { fired << QStringLiteral("once@%1").arg(clock->elapsedMs()); });
    once.setPeriod(1500);
    once.setMode(Timer::Mode::Single);

    clock->advance(3000);

    EXPECT_EQ(fired, (QStringList{"1s@1000", "once@1500", "1s@2000", "1s@3000"}));
    // A single timer turns itself Off after it fires.
    EXPECT_EQ(once.mode(), Timer::Mode::Off);
    EXPECT_TRUE(everySecond.isActive());
}

// Sixty seconds of sleep would cover twenty 3000 ms periods, yet the timer is expected to fire
// just once at wake.
TEST_F(VirtualClockTest, SleepFiresAnOverdueTimerOnceAtWake)
{
    int ticks = 0;
    Timer t([&] { ++ticks; });
    t.setPeriod(3000);
    t.setMode(Timer::Mode::Multiple);
    const QDateTime before = clock->now();

    clock->sleep(60'000);

    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(before.secsTo(clock->now()), 60);
}

// Setting the wall clock back a day neither fires nor resets the timer. It still fires after 1000
// ms of elapsed time.
TEST_F(VirtualClockTest, WallClockChangeMovesNowButNotTimers)
{
    int ticks = 0;
    Timer t([&] { ++ticks; });
    t.setPeriod(1000);
    t.setMode(Timer::Mode::Single);
    clock->setWallClock(clock->now().addDays(-1));
    EXPECT_EQ(ticks, 0);
    clock->advance(1000);
    EXPECT_EQ(ticks, 1);
}

// A 10 ms period over 20 ms gives two firings. Each throws, and both reach the handler, so the
// timer keeps running after a throw.
TEST_F(VirtualClockTest, ExceptionFromTimerActionReachesTheHookAndTimerGoesOn)
{
    // Keeps the two expected exceptions from failing the test.
    const testsupport::ExpectedUnhandledExceptions expected;
    QStringList seen;
    setUnhandledExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const RuntimeException& r) {
            seen << r.message();
        }
    });
    Timer t([] { throw NilObjectException(QStringLiteral("boom")); });
    t.setPeriod(10);
    t.setMode(Timer::Mode::Multiple);
    clock->advance(20);
    // Removes the handler, which captures seen, before seen goes out of scope.
    setUnhandledExceptionHandler(nullptr);
    EXPECT_EQ(seen, (QStringList{"boom", "boom"}));
}

// A timer destroyed while the clock lives must leave no pending entry. A timer turned off after
// the clock is gone must not touch that clock.
TEST_F(VirtualClockTest, TimerDestroyedBeforeClockAndClockBeforeTimerAreBothSafe)
{
    {
        Timer t([] {});
        t.setMode(Timer::Mode::Multiple);
    }
    EXPECT_EQ(clock->pendingTimers(), 0);
    Timer survivor([] {});
    survivor.setMode(Timer::Mode::Multiple);
    Clock::install(nullptr);
    clock.reset();
    survivor.setMode(Timer::Mode::Off);
}

// Keys match regardless of case. Setting an existing key replaces its value but keeps its first
// spelling and its position.
TEST(TextDictionaryTest, KeysIgnoreCaseKeepOrderAndFirstSpelling)
{
    TextDictionary d;
    d.setValue(QStringLiteral("DebugMode"), true);
    d.setValue(QStringLiteral("other"), 2);
    d.setValue(QStringLiteral("debugmode"), false);
    EXPECT_EQ(d.count(), 2);
    EXPECT_EQ(d.key(0), QStringLiteral("DebugMode"));
    EXPECT_EQ(d.value(QStringLiteral("DEBUGMODE")), QVariant(false));
    d.remove(QStringLiteral("DEBUGMODE"));
    EXPECT_EQ(d.key(0), QStringLiteral("other"));
    // value and key throw for a missing key or index, while lookup answers an invalid QVariant and
    // find answers nullptr.
    EXPECT_THROW(d.value(QStringLiteral("missing")), KeyNotFoundException);
    EXPECT_THROW(d.key(5), OutOfBoundsException);
    EXPECT_FALSE(d.lookup(QStringLiteral("missing")).isValid());

    // Letters beyond ASCII fold as the Unicode tables say; ASCII by its letters alone.
    d.setValue(QStringLiteral("STRASSE"), 1);
    // "Été" is set here and looked up below as "éTÉ".
    d.setValue(QStringLiteral("\u00C9t\u00E9"), 2);
    EXPECT_EQ(d.value(QStringLiteral("strasse")), QVariant(1));
    EXPECT_EQ(d.value(QStringLiteral("\u00E9T\u00C9")), QVariant(2));
    // "Other" matches the key "other", whose value is 2.
    EXPECT_EQ(*d.find(QStringLiteral("Other")), QVariant(2));
    EXPECT_EQ(d.find(QStringLiteral("absent")), nullptr);
}

} // namespace

/*
 * Drives the timer schedules with a virtual clock that the fixture installs in SetUp and removes
 * in TearDown, so advancing it, sleeping it or resetting its wall time makes the schedules tick in
 * a fixed order. ProbeSchedule counts each request for its test result, keeps the gaps it is told
 * were sleep, and runs an optional job when its action fires. ProbePeriod keeps the virtual second
 * of each action and each date-change callback. The tests cover the trigger broadcast, sleep
 * detection, the wake delay, manual triggering, failure logging, a job that deletes its own
 * schedule or re-enters the loop, and the period and wake policies of OVSchedulePeriod.
 */
#include "BusRecorder.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "core/QuittingNow.h"
#include "platform/ApplicationQuit.h"
#include "platform/VirtualClock.h"
#include "records/OVSchedule.h"
#include "records/OVSchedulePeriod.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace busrecorder;

namespace {

// A schedule whose hooks report to the test; its test answers from a function.
class ProbeSchedule final : public OVSchedule {
public:
    using OVSchedule::OVSchedule;

    // Decides each test result; while it is empty the result is false.
    std::function<bool()> test;
    std::function<void()> job;
    // Stays null unless a test points it at its list, so Action records nothing by default.
    QStringList* trace = nullptr;
    // Each gap the schedule reports as sleep, in seconds: a 30,500 ms sleep arrives as 30.5.
    QList<double> gaps;
    // Counts every tick that reached the test, including ones whose test threw, so tests can tell
    // skipped ticks from tested ones.
    int tests = 0;

protected:
    void Action() override
    {
        if (trace)
            *trace << QStringLiteral("Action");
        if (job)
            job();
    }
    void ComputerWasOff(double gap) override { gaps << gap; }
    bool GetTestResult() override
    {
        // The count goes up before the answer is asked for, so a lambda reading tests sees the
        // ordinal of the current tick: tests == 2 is true on the second one.
        ++tests;
        return test && test();
    }
};

// A period schedule that notes when its job ran, in seconds of virtual time.
class ProbePeriod final : public OVSchedulePeriod {
public:
    // Accuracy is the tick interval in seconds in these tests: accuracy 1 ticks once per 1000 ms
    // of virtual time.
    ProbePeriod(platform::VirtualClock& clock, int period, double accuracy)
        : OVSchedulePeriod(QStringLiteral("Probe")), m_clock(clock)
    {
        setPeriod(period);
        setAccuracy(accuracy);
    }

    QList<qint64> actions;
    QList<QDateTime> dateChanges;
    QList<QDateTime> wallAtDateChange;

protected:
    // Integer division of the elapsed time: an action at 5000 ms is recorded as 5.
    void Action() override { actions << m_clock.elapsedMs() / 1000; }
    // Keeps the last-action time it is given and the wall time at the call, so a test can check
    // the wall read earlier than that last action.
    void DateChanged(const QDateTime& lastAction) override
    {
        dateChanges << lastAction;
        wallAtDateChange << m_clock.now();
    }

private:
    platform::VirtualClock& m_clock;
};

class OVScheduleTest : public ::testing::Test {
protected:
    // The clock is a fixture member, so it exists before any schedule a test builds, and those
    // schedules tick on it.
    void SetUp() override { platform::Clock::install(clock); }
    void TearDown() override
    {
        // One test turns debug mode on; resetting it here keeps it from reaching later tests.
        OVLog::setDebugMode(false);
        platform::Clock::install(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QStringList trace;
};

TEST_F(OVScheduleTest, ATrueTestBroadcastsTheTriggerAndThenRunsTheJob)
{
    ProbeSchedule schedule(QStringLiteral("Every"));
    schedule.trace = &trace;
    // True only on the second test of this schedule.
    schedule.test = [&] { return schedule.tests == 2; };
    BusEventRecorder listener;
    listener.react = [&](const OVEvent& e) {
        trace << e.name + QLatin1Char(':') + e.getNamedParameter(QStringLiteral("ScheduleName")).toString();
    };
    OVEventGlobals::ListenTo(&listener, &schedule);

    clock->advance(10'000);
    // Without an Accuracy the schedule does not tick at all, however much time passes.
    EXPECT_EQ(schedule.tests, 0) << "no ticks before Accuracy is set";

    schedule.setAccuracy(1);
    // With accuracy 1 these three seconds bring three tests. The second answers true, so the
    // trigger event and the Action come from it, in that order.
    clock->advance(3000);
    EXPECT_EQ(schedule.tests, 3);
    EXPECT_EQ(trace, (QStringList{"OVScheduleTrigger:Every", "Action"}));
    ASSERT_EQ(listener.sources.size(), 1u);
    EXPECT_EQ(listener.sources[0], &schedule);

    // Halving the accuracy doubles the tick rate: one second now brings two tests, 3 → 5.
    schedule.setAccuracy(0.5);
    clock->advance(1000);
    EXPECT_EQ(schedule.tests, 5);

    // A disabled schedule takes no ticks, so five more seconds leave the count at 5.
    schedule.setEnabled(false);
    clock->advance(5000);
    EXPECT_EQ(schedule.tests, 5);
}

TEST_F(OVScheduleTest, AGapCountsAsSleepOnlyWhenLongAndFarBeyondTheTickInterval)
{
    struct Case {
        const char* what;
        double accuracy;
        std::function<void(platform::VirtualClock&)> makeGap;
        double expectedSleep; // 0: not a sleep, the tick tests as usual
    };
    // Builds a gap maker that sleeps the virtual clock for the given milliseconds.
    const auto sleepFor = [](qint64 ms) { return [ms](platform::VirtualClock& c) { c.sleep(ms); }; };
    const std::vector<Case> cases = {
        {"exactly 30 s", 1, sleepFor(30'000), 0},
        {"30.5 s", 1, sleepFor(30'500), 30.5},
        {"35 s at accuracy 20", 20, sleepFor(35'000), 0},
        {"35 s at accuracy 10", 10, sleepFor(35'000), 35},
        {"two hours at accuracy 300", 300, sleepFor(7'200'000), 0},
        {"clock set 45 s forward", 1,
         [](platform::VirtualClock& c) {
             c.setWallClock(c.now().addSecs(45));
             c.advance(1000);
         },
         46},
        {"clock set an hour back", 1,
         [](platform::VirtualClock& c) {
             c.setWallClock(c.now().addSecs(-3600));
             c.advance(1000);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeSchedule schedule;
        schedule.setAccuracy(c.accuracy);
        // One tick measures the gap from a tick that already ran; at accuracy 20 this is 20,000
        // ms.
        clock->advance(qint64(c.accuracy * 1000)); // one ordinary tick to measure from
        const int testsBefore = schedule.tests;

        c.makeGap(*clock);

        // Without sleep the tick after the gap tests once more. With sleep, that tick reports the
        // gap instead and does not test.
        if (c.expectedSleep == 0) {
            EXPECT_TRUE(schedule.gaps.isEmpty());
            EXPECT_EQ(schedule.tests, testsBefore + 1);
        } else {
            EXPECT_EQ(schedule.gaps, QList<double>{c.expectedSleep});
            EXPECT_EQ(schedule.tests, testsBefore);
        }
    }
}

TEST_F(OVScheduleTest, AfterASleepTheTestsWaitForTheWakeDelayAndTheLogSaysWhy)
{
    // The two log lines are checked below; TearDown turns debug mode back off.
    OVLog::setDebugMode(true);
    for (const int delay : {0, 10}) {
        SCOPED_TRACE(delay);
        BusLogRecorder log;
        ProbeSchedule schedule(QStringLiteral("Nap"));
        schedule.setWakeTriggerDelay(delay);
        schedule.setAccuracy(1);
        clock->advance(1000);

        // The tick after this 60 s sleep reports the gap and logs both the sleep and when testing
        // will resume, which is wake time plus the delay.
        clock->sleep(60'000);
        const QDateTime wake = clock->now();
        const int testsAtWake = schedule.tests;
        EXPECT_EQ(log.messages, (QStringList{"Nap. Looks like the computer was asleep for around 60 seconds.",
                                             "Going to test the Nap schedule after " +
                                                 OVLog::longTimeText(wake.addSecs(delay))}));

        if (delay > 0) {
            // With delay 10 this is nine ticks, none of which tests.
            clock->advance(delay * 1000 - 1000);
            EXPECT_EQ(schedule.tests, testsAtWake) << "ticks during the delay do not test";
        }
        // The tick at the end of the delay tests; with delay 0 it is simply the next tick after
        // the wake.
        clock->advance(1000);
        EXPECT_EQ(schedule.tests, testsAtWake + 1);
        EXPECT_EQ(schedule.gaps.size(), 1) << "the gap after the delay is one tick long";
    }
}

// The delay after a wake runs on time that passes: a wall clock set back during it (by the user,
// or by the network after a wake) holds the tests no longer than the delay itself.
TEST_F(OVScheduleTest, AClockSetBackAfterAWakeHoldsTheTestsOnlyForTheDelay)
{
    ProbeSchedule schedule(QStringLiteral("Nap"));
    schedule.setWakeTriggerDelay(10);
    schedule.setAccuracy(1);
    clock->advance(1000);
    clock->sleep(60'000);
    const int testsAtWake = schedule.tests;

    // The wall goes back an hour during the 10 s delay. The delay still ends after about ten
    // seconds of elapsed time, not when the wall catches up.
    clock->setWallClock(clock->now().addSecs(-3600));
    clock->advance(9000);
    EXPECT_EQ(schedule.tests, testsAtWake) << "the delay is not over";
    clock->advance(2000);
    EXPECT_GE(schedule.tests, testsAtWake + 1)
        << "an hour before the wake on the wall, the delay is over all the same";
}

TEST_F(OVScheduleTest, TriggerActionWithADelayOnlyPausesTheTests)
{
    ProbeSchedule schedule(QStringLiteral("Manual"));
    schedule.trace = &trace;
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &schedule);
    schedule.setAccuracy(1);

    // With no delay the trigger is broadcast and the Action runs at once, without asking the test.
    schedule.TriggerAction(0);
    EXPECT_EQ(listener.names, QStringList{OVSchedule::kOVScheduleTrigger});
    EXPECT_EQ(trace, QStringList{"Action"});

    // With a delay nothing fires: tests stop for 60 s, so 59 ticks pass untested and the 60th
    // tests. The empty test answers false, so no action follows.
    schedule.TriggerAction(60);
    clock->advance(59'000);
    EXPECT_EQ(schedule.tests, 0);
    EXPECT_EQ(listener.names.size(), 1);
    EXPECT_EQ(trace.size(), 1);
    clock->advance(1000);
    EXPECT_EQ(schedule.tests, 1);
}

TEST_F(OVScheduleTest, AFailingTestOrJobIsLoggedAndTheNextTickRunsAsUsual)
{
    BusLogRecorder log(OVLogLevel::Warning);
    ProbeSchedule schedule(QStringLiteral("Fragile"));
    // The first tick's test throws. That tick is logged as Unclassified, with the location of the
    // schedule's action handler.
    schedule.test = [&]() -> bool {
        if (schedule.tests == 1)
            throw std::runtime_error("the test broke");
        return true;
    };
    // The job throws an OVException at Warning level, and the log keeps that level.
    schedule.job = [] {
        OVException failure(QStringLiteral("the job broke"));
        failure.setLevel(OVLogLevel::Warning);
        throw failure;
    };
    schedule.setAccuracy(1);

    clock->advance(1000);
    // The second tick tests false, so nothing is logged, and the third runs the failing job.
    schedule.test = [] { return false; }; // a tick that goes well
    clock->advance(1000);
    schedule.test = [] { return true; };
    clock->advance(1000);

    EXPECT_EQ(schedule.tests, 3) << "the permit came back after each failure";
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].level(), OVLogLevel::Unclassified);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("the test broke"))) << log.messages[0].toStdString();
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("OVSchedule.Event_Action Fragile")));
    EXPECT_EQ(log.entries[1].level(), OVLogLevel::Warning);
    EXPECT_TRUE(log.messages[1].contains(QStringLiteral("the job broke")));
}

// A dial that fails twice a second would fill the log with one story: it is told once, and
// again only after a tick has gone well.
TEST_F(OVScheduleTest, AJobThatKeepsFailingIsLoggedOnceUntilATickGoesWell)
{
    BusLogRecorder log(OVLogLevel::Status);
    ProbeSchedule schedule(QStringLiteral("Dial"));
    schedule.test = [] { return true; };
    // What each tick's job does, and how many entries the log holds after it.
    const QList<std::pair<const char*, int>> ticks = {
        {"fails", 1}, {"fails", 1}, {"fails", 1}, {"works", 1}, {"works", 1}, {"fails", 2}, {"fails", 2},
    };
    bool failing = false;
    schedule.job = [&] {
        if (failing)
            throw std::runtime_error("no such table: time_slices");
    };
    schedule.setAccuracy(0.5);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        // Set this tick's behaviour before advancing the clock by exactly one tick.
        failing = QLatin1String(ticks[i].first) == QLatin1String("fails");
        clock->advance(500);
        EXPECT_EQ(log.entries.size(), size_t(ticks[i].second));
    }
    for (const QString& message : log.messages)
        EXPECT_TRUE(message.contains(QStringLiteral("no such table: time_slices")));
}

// No job of a timer quits the program: a fatal or quitting failure becomes a log entry.
TEST_F(OVScheduleTest, AFatalOrQuittingFailureOfAJobIsLoggedAndQuitsNothing)
{
    int quits = 0;
    // Counts calls to the platform quit handler, which must stay at zero; the handler is unset
    // again before the check.
    platform::setQuitHandler([&](int) { ++quits; });
    // One job throws a Fatal OVException and the other throws QuittingNow. Each ends as a single
    // Unclassified log entry naming the schedule's action handler.
    const std::function<void()> jobs[] = {
        [] {
            OVException fatal(QStringLiteral("the dial's window is gone"));
            fatal.setLevel(OVLogLevel::Fatal);
            throw fatal;
        },
        [] { throw QuittingNow(QStringLiteral("quit from a job")); },
    };
    for (const auto& job : jobs) {
        BusLogRecorder log(OVLogLevel::Warning);
        ProbeSchedule schedule(QStringLiteral("Dial"));
        schedule.test = [] { return true; };
        schedule.job = job;
        schedule.setAccuracy(1);
        clock->advance(1000);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].level(), OVLogLevel::Unclassified);
        EXPECT_TRUE(log.messages[0].contains(QStringLiteral("OVSchedule.Event_Action Dial")))
            << log.messages[0].toStdString();
    }
    platform::setQuitHandler(nullptr);
    EXPECT_EQ(quits, 0);
}

TEST_F(OVScheduleTest, AJobThatDropsItsOwnScheduleEndsTheTickSafely)
{
    auto schedule = std::make_unique<ProbeSchedule>(QStringLiteral("Once"));
    schedule->test = [] { return true; };
    int jobs = 0;
    // Resetting the unique_ptr destroys the schedule inside its own Action. The remaining four
    // seconds of the advance must not run it again.
    schedule->job = [&] {
        ++jobs;
        schedule.reset();
    };
    schedule->setAccuracy(1);

    clock->advance(5000);

    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(schedule, nullptr);
}

TEST_F(OVScheduleTest, ATickThatComesDuringItsOwnJobsNestedLoopIsSkipped)
{
    ProbeSchedule schedule(QStringLiteral("Nested"));
    // True on the first tick only, so the job runs once.
    schedule.test = [&] { return schedule.tests == 1; };
    int testsDuringJob = -1;
    schedule.job = [&] {
        const int before = schedule.tests;
        // Advancing the clock from within the job stands for a nested event loop. The five ticks
        // that come during it must not reach the test.
        clock->advance(5000); // the job runs an event loop of its own
        testsDuringJob = schedule.tests - before;
    };
    schedule.setAccuracy(1);

    clock->advance(1000);
    EXPECT_EQ(testsDuringJob, 0);
    clock->advance(10'000);
    EXPECT_GT(schedule.tests, 1) << "the permit came back when the job ended";
}

TEST_F(OVScheduleTest, APeriodFiresWhenItHasElapsedCountedFromTheTickThatFired)
{
    // Accuracy 2 ticks at 2, 4, 6 and so on. The first tick with 5 s elapsed is at 6, and the next
    // is counted from 6, so it fires at 12, not 10.
    ProbePeriod everyFive(*clock, 5, 1);
    ProbePeriod drifting(*clock, 5, 2);
    // Period 0 fires on every one of the twelve one-second ticks.
    ProbePeriod everyTick(*clock, 0, 1);
    clock->advance(12'000);
    EXPECT_EQ(everyFive.actions, (QList<qint64>{5, 10}));
    EXPECT_EQ(drifting.actions, (QList<qint64>{6, 12}));
    EXPECT_EQ(everyTick.actions.size(), 12);

    // Restart at 12 counts the next period from there, so the next action is at 17, not 15.
    everyFive.Restart(); // at 12: the next action one whole period later
    clock->advance(8000);
    EXPECT_EQ(everyFive.actions, (QList<qint64>{5, 10, 17}));
}

TEST_F(OVScheduleTest, WakePoliciesDecideHowTimeAsleepCountsTowardThePeriod)
{
    struct Case {
        const char* what;
        std::function<void(ProbePeriod&)> policy;
        qint64 firstActionAfterWake;
    };
    // Period 60 from 0, asleep from 20 to 120, wake delay 5.
    const std::vector<Case> cases = {
        {"time asleep counts (default)", [](ProbePeriod&) {}, 125},
        {"time asleep does not count", [](ProbePeriod& s) { s.setOffTimeTriggersAction(false); }, 165},
        {"period restarts after the delay", [](ProbePeriod& s) { s.setResetTimerOnWake(true); }, 185},
        {"reset wins over off time",
         [](ProbePeriod& s) {
             s.setResetTimerOnWake(true);
             s.setOffTimeTriggersAction(true);
         },
         185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh clock per case makes elapsed seconds start at 0; TearDown uninstalls whichever
        // clock is installed.
        auto local = std::make_shared<platform::VirtualClock>();
        platform::Clock::install(local);
        ProbePeriod schedule(*local, 60, 1);
        schedule.setWakeTriggerDelay(5);
        c.policy(schedule);

        local->advance(20'000);
        local->sleep(100'000);
        local->advance(100'000);

        ASSERT_FALSE(schedule.actions.isEmpty());
        EXPECT_EQ(schedule.actions.first(), c.firstActionAfterWake);
    }
}

TEST_F(OVScheduleTest, AClockSetBackHoldsTheJobUntilItPassesTheLastActionAgain)
{
    // The last action starts out at construction time.
    const QDateTime lastAction = clock->now();
    ProbePeriod schedule(*clock, 10, 1);
    clock->advance(5000);

    // The wall reads lastAction - 3595 after this. The 3604 s that follow bring it only to
    // lastAction + 9, so the 10 s period has not passed on the wall.
    clock->setWallClock(clock->now().addSecs(-3600));
    clock->advance(3604'000);
    EXPECT_TRUE(schedule.actions.isEmpty());

    clock->advance(1000);
    ASSERT_EQ(schedule.actions.size(), 1);
    EXPECT_EQ(clock->now(), lastAction.addSecs(10));
    // After the set-back, the wall reads lastAction - 3595 + k on tick k. It reads earlier for k =
    // 1 to 3594, and each of those ticks calls DateChanged with the unchanged last action.
    EXPECT_EQ(schedule.dateChanges.size(), 3594) << "one for each tick while the clock read earlier";
    EXPECT_EQ(schedule.dateChanges.first(), lastAction);
    EXPECT_EQ(schedule.dateChanges.last(), lastAction);
    EXPECT_LT(schedule.wallAtDateChange.last(), lastAction);
}

} // namespace

/*
 * Tests of OVBroadcastingThread's life as its overridable hooks and its listeners' events show it.
 * They cover the order of Started, Status, Progress, Completed and CleanUp in a run, how progress
 * events are thinned, pause and resume, cancelling, a failing work, kill, and destruction mid-run.
 * They also cover a listener that destroys the thread from inside any of its events. Each test
 * installs a VirtualClock, so the cooperative worker only moves when the test calls runPending or
 * advance, which keeps every interleaving fixed. ProbeThread and traceEvents write hooks and
 * events into one shared list, so a test can check their relative order.
 */
#include "BusRecorder.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/CooperativeThread.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "records/OVBroadcastingThread.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace busrecorder;

namespace {

// A worker whose hooks write into the same trace as its listener, so the order of hooks
// and events shows.
class ProbeThread final : public OVBroadcastingThread {
public:
    // The trace is held by reference, so the caller's list must outlive the thread.
    ProbeThread(const QString& name, QStringList& trace) : OVBroadcastingThread(name), m_trace(trace) {}
    // The work uses this object's members, so it must end before they go.
    ~ProbeThread() override { kill(); }

    // Runs inside Action, on the worker; tests set it before Run.
    std::function<void()> work;
    // Counts every Progress hook call, including calls whose event is thinned away.
    int progressHooks = 0;

protected:
    // An exception thrown by work leaves Action uncaught here; the failure test expects it to come
    // back as the Error hook and the Error event.
    void Action() override
    {
        m_trace << QStringLiteral("hook:Action");
        if (work)
            work();
    }
    void Cancelled() override { m_trace << QStringLiteral("hook:Cancelled"); }
    void Completed() override { m_trace << QStringLiteral("hook:Completed"); }
    void Error(std::exception_ptr) override { m_trace << QStringLiteral("hook:Error"); }
    void Paused() override { m_trace << QStringLiteral("hook:Paused"); }
    // This hook only counts, so the thinning test can compare hook calls with events sent.
    void Progress(double, double) override { ++progressHooks; }
    void Resumed() override { m_trace << QStringLiteral("hook:Resumed"); }
    void Started() override { m_trace << QStringLiteral("hook:Started"); }
    void StatusChanged(const QString& status) override
    {
        m_trace << QStringLiteral("hook:StatusChanged ") + status;
    }
    void TimeToCleanUp() override { m_trace << QStringLiteral("hook:TimeToCleanUp"); }

private:
    QStringList& m_trace;
};

// Writes each event into the trace, with its values where it has them.
void traceEvents(BusEventRecorder& listener, QStringList& trace)
{
    // Appends one line per event. Status events add their "status" parameter, and Progress events
    // add "value/maximum", e.g. "Progress 1/2". The trace is captured by reference, so it must
    // outlive the listener's use.
    listener.react = [&trace](const OVEvent& e) {
        QString line = e.name;
        if (e.name == OVBroadcastingThread::kStatus)
            line += QLatin1Char(' ') + e.getNamedParameter(QStringLiteral("status")).toString();
        if (e.name == OVBroadcastingThread::kProgress)
            line += QStringLiteral(" %1/%2")
                        .arg(e.getNamedParameter(QStringLiteral("value")).toDouble())
                        .arg(e.getNamedParameter(QStringLiteral("maximum")).toDouble());
        trace << line;
    };
}

// Sets the flag from its destructor. A test can then tell that the work's stack was really
// unwound, not just left suspended, when the thread was cancelled, killed or destroyed.
struct Sentinel {
    bool& destroyed;
    ~Sentinel() { destroyed = true; }
};

// Meant to be called from the work, where current() names the worker. The sleep is in virtual
// milliseconds and gives the main side its turns.
void sleepOnThread(qint64 ms)
{
    platform::CooperativeThread::current()->sleep(ms);
}

class OVBroadcastingThreadTest : public ::testing::Test {
protected:
    // Every timer the thread schedules runs on virtual time from here on. The handler counts
    // exceptions that reach the platform, which the tests expect to stay at zero.
    void SetUp() override
    {
        platform::Clock::install(clock);
        platform::setUnhandledExceptionHandler([this](std::exception_ptr) { ++unhandled; });
    }
    void TearDown() override
    {
        // Teardown undoes both installs so that later tests don't see this fixture's clock or
        // counter.
        platform::setUnhandledExceptionHandler(nullptr);
        platform::Clock::install(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QStringList trace;
    int unhandled = 0;
};

TEST_F(OVBroadcastingThreadTest, ARunSendsItsWholeLifeAsHooksAndEventsOnTheMainThread)
{
    ProbeThread thread(QStringLiteral("Loader"), trace);
    thread.setStatus(QStringLiteral("Waiting"));
    // Cleared so the trace starts with what subscribing does: the StatusChanged hook and a Status
    // event that replay the current status.
    trace.clear();
    BusEventRecorder listener;
    traceEvents(listener, trace);
    bool onMainThread = false;
    bool onWorker = false;
    thread.work = [&] {
        // The worker is a cooperative thread on the Qt main thread, so both of these flags must
        // end up true.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        onWorker = platform::CooperativeThread::current() != nullptr;
        thread.setStatus(QStringLiteral("Loading"));
        thread.setProgress(1, 2);
        thread.setProgress(2, 2);
    };

    OVEventGlobals::ListenTo(&listener, &thread);
    EXPECT_EQ(trace, (QStringList{"hook:StatusChanged Waiting", "Status Waiting"}));
    // The broadcaster name is the class name, a bar, then the given name.
    EXPECT_EQ(thread.getBroadcasterName(), QStringLiteral("OVBroadcastingThread|Loader"));

    thread.Run();
    EXPECT_EQ(trace.size(), 2) << "the work starts on the next turn of the event loop";
    EXPECT_TRUE(thread.Busy());
    // The work never sleeps, so one runPending carries the run from start to cleanup.
    clock->runPending();

    // Each hook comes before its own event, except at the end: the CleanUp event is sent before
    // the TimeToCleanUp hook.
    EXPECT_EQ(trace, (QStringList{"hook:StatusChanged Waiting", "Status Waiting", "hook:Started",
                                  OVBroadcastingThread::kStarted, "hook:Action", "hook:StatusChanged Loading",
                                  "Status Loading", "Progress 1/2", "Progress 2/2", "hook:Completed",
                                  OVBroadcastingThread::kCompleted, OVBroadcastingThread::kCleanUp,
                                  "hook:TimeToCleanUp"}));
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(thread.Busy());
    EXPECT_EQ(thread.status(), QStringLiteral("Loading"));

    // A late listener learns the status at once; the first one hears nothing of it.
    const qsizetype before = listener.names.size();
    BusEventRecorder late;
    OVEventGlobals::ListenTo(&late, &thread);
    EXPECT_EQ(late.names, QStringList{OVBroadcastingThread::kStatus});
    EXPECT_EQ(late.events[0].getNamedParameter(QStringLiteral("status")).toString(),
              QStringLiteral("Loading"));
    EXPECT_EQ(listener.names.size(), before);

    // A thread never run sends nothing but that replay.
    OVBroadcastingThread idle(QStringLiteral("Idle"));
    BusEventRecorder idleListener;
    OVEventGlobals::ListenTo(&idleListener, &idle);
    clock->advance(60'000);
    EXPECT_EQ(idleListener.names, QStringList{OVBroadcastingThread::kStatus});
}

TEST_F(OVBroadcastingThreadTest, ProgressIsThinnedAboveMaximum262ButTheHookSeesEveryCall)
{
    // maximum and from give the range of setProgress calls; expectedEvents is how many Progress
    // events get through.
    struct Case {
        double maximum;
        double from;
        int expectedEvents;
    };
    // Worked counts: 0..100 is 101 calls and 101 events. 0..262 is 263 calls and 263 events.
    // 0..2620 is 2621 calls, but only every tenth value is sent, 2620/10 + 1 = 263 events. A
    // single call at -1 gives one event.
    const std::vector<Case> cases = {{100, 0, 101}, {262, 0, 263}, {2620, 0, 263}, {-1, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        QStringList unused;
        ProbeThread thread(QStringLiteral("Counter"), unused);
        BusEventRecorder listener;
        OVEventGlobals::ListenTo(&listener, &thread);
        int calls = 0;
        for (double v = c.from; v <= c.maximum; ++v, ++calls)
            thread.setProgress(v, c.maximum);

        EXPECT_EQ(thread.progressHooks, calls);
        QList<double> values;
        for (const OVEvent& e : listener.events) {
            if (e.name == OVBroadcastingThread::kProgress)
                values << e.getNamedParameter(QStringLiteral("value")).toDouble();
        }
        EXPECT_EQ(values.size(), c.expectedEvents);
        // For the thinned case, the steps are 10 apart and the final value is still sent.
        if (c.maximum == 2620) {
            EXPECT_EQ(values.first(), 0);
            EXPECT_EQ(values[1], 10);
            EXPECT_EQ(values.last(), 2620);
        }
    }
}

TEST_F(OVBroadcastingThreadTest, PauseHoldsTheWorkUntilResume)
{
    ProbeThread thread(QStringLiteral("Slow"), trace);
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &thread);
    traceEvents(listener, trace);
    // Each step reports and then sleeps one second, so Pause lands while the work sleeps.
    thread.work = [&] {
        for (int step = 1; step <= 3; ++step) {
            thread.setProgress(step, 3);
            sleepOnThread(1000);
        }
    };
    thread.Run();
    // runPending runs only up to the first sleep, so only step 1 has been reported.
    clock->runPending();
    EXPECT_TRUE(trace.contains(QStringLiteral("Progress 1/3")));

    trace.clear();
    // Pause acts at once: the hook and event are delivered at the call, and Busy turns false.
    thread.Pause();
    EXPECT_EQ(trace, (QStringList{"hook:Paused", OVBroadcastingThread::kPaused}));
    EXPECT_FALSE(thread.Busy());
    // Ten virtual seconds pass with no progress, so the pending sleep does not finish while the
    // thread is paused.
    clock->advance(10'000);
    EXPECT_EQ(trace.size(), 2) << "no work while paused";

    thread.Resume();
    // Three virtual seconds are enough for the rest of the sleeps, the two remaining steps and the
    // end of the run.
    clock->advance(3000);
    EXPECT_EQ(trace, (QStringList{"hook:Paused", OVBroadcastingThread::kPaused, "hook:Resumed",
                                  OVBroadcastingThread::kResumed, "Progress 2/3", "Progress 3/3",
                                  "hook:Completed", OVBroadcastingThread::kCompleted,
                                  OVBroadcastingThread::kCleanUp, "hook:TimeToCleanUp"}));
}

TEST_F(OVBroadcastingThreadTest, CancelStopsTheWorkFirstThenSaysCancelledAndCleanUpAndLeavesTheBus)
{
    BusLogRecorder log;
    OVBroadcastingThread thread(QStringLiteral("OVQueryListboxThread-Tags"));
    bool workUnwound = false;
    bool unwoundBeforeCancelled = false;
    BusEventRecorder loader; // does the work in its reaction to "Started", as a list box does
    // A plain thread has no Action of its own, so the work runs inside the delivery of Started, on
    // the worker.
    loader.react = [&](const OVEvent& e) {
        if (e.name == OVBroadcastingThread::kStarted) {
            Sentinel sentinel{workUnwound};
            for (int row = 0; row < 10; ++row) {
                thread.setProgress(row, 10);
                sleepOnThread(1000);
            }
        }
        // Records whether the work's stack had already unwound by the time Cancelled is heard.
        if (e.name == OVBroadcastingThread::kCancelled)
            unwoundBeforeCancelled = workUnwound;
    };
    OVEventGlobals::ListenTo(&loader, &thread);
    thread.Run();
    // By 2500 ms the work has reported rows 0, 1 and 2, which gives the three Progress events
    // expected below.
    clock->advance(2500);

    thread.Cancel();

    EXPECT_TRUE(unwoundBeforeCancelled);
    EXPECT_EQ(loader.names, (QStringList{OVBroadcastingThread::kStatus, OVBroadcastingThread::kStarted,
                                         OVBroadcastingThread::kProgress, OVBroadcastingThread::kProgress,
                                         OVBroadcastingThread::kProgress, OVBroadcastingThread::kCancelled,
                                         OVBroadcastingThread::kCleanUp}));
    EXPECT_FALSE(thread.Busy());
    // After Cancel the thread is off the bus, so this status change reaches no listener.
    thread.setStatus(QStringLiteral("after"));
    clock->advance(20'000);
    EXPECT_EQ(loader.names.size(), 7) << "the thread left the bus";
    // A cancel is not logged as a failure.
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(unhandled, 0);
}

TEST_F(OVBroadcastingThreadTest, CancelFromAListenerOnTheThreadEndsItAfterTheNotices)
{
    ProbeThread thread(QStringLiteral("Self"), trace);
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &thread);
    traceEvents(listener, trace);
    trace.clear();
    // Keeps the trace-writing reaction as show and adds a cancel on top of it.
    listener.react = [&, show = listener.react](const OVEvent& e) {
        show(e);
        // Cancels from inside the worker's own delivery of progress 2.
        if (e.name == OVBroadcastingThread::kProgress &&
            e.getNamedParameter(QStringLiteral("value")).toInt() == 2)
            thread.Cancel();
    };
    thread.work = [&] {
        for (int step = 1; step <= 5; ++step)
            thread.setProgress(step, 5);
    };
    thread.Run();
    clock->runPending();

    // Steps 3 to 5 never report. The Cancelled and CleanUp notices still arrive, and the trace
    // ends with the Error hook, with no Error event.
    EXPECT_EQ(trace,
              (QStringList{"hook:Started", OVBroadcastingThread::kStarted, "hook:Action", "Progress 1/5",
                           "Progress 2/5", "hook:Cancelled", OVBroadcastingThread::kCancelled,
                           OVBroadcastingThread::kCleanUp, "hook:TimeToCleanUp", "hook:Error"}));
    EXPECT_FALSE(thread.Busy());
    EXPECT_EQ(unhandled, 0);
}

TEST_F(OVBroadcastingThreadTest, AFailingWorkIsLoggedAndAnnouncedWithoutCompletedOrCleanUp)
{
    // Only entries at Warning level and above are kept.
    BusLogRecorder log(OVLogLevel::Warning);
    ProbeThread thread(QStringLiteral("Loader"), trace);
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &thread);
    traceEvents(listener, trace);
    trace.clear();
    thread.work = [] { throw std::runtime_error("no such table"); };

    thread.Run();
    clock->runPending();

    // A failing work gives the Error hook and then the Error event, with no Completed, CleanUp or
    // TimeToCleanUp.
    EXPECT_EQ(trace, (QStringList{"hook:Started", OVBroadcastingThread::kStarted, "hook:Action", "hook:Error",
                                  OVBroadcastingThread::kError}));
    const auto carried =
        listener.events.back().getNamedParameter(QStringLiteral("exception")).value<std::exception_ptr>();
    ASSERT_TRUE(carried);
    EXPECT_THROW(std::rethrow_exception(carried), std::runtime_error)
        << "the event carries the exception as it came";

    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("no such table")));
    // The logged error is expected to be an OVException whose stack names the thread and "Run". If
    // it is some other kind, the rethrow escapes this try and the test fails.
    try {
        std::rethrow_exception(log.entries[0].err());
    } catch (const OVException& logged) {
        EXPECT_EQ(logged.stack, QStringList{"Loader.Run"});
    }
    EXPECT_EQ(unhandled, 0) << "the failure stays with the thread";
    EXPECT_FALSE(thread.Busy());
}

TEST_F(OVBroadcastingThreadTest, KillEndsTheWorkSilentlyAndDetachesTheListeners)
{
    bool unwound = false;
    ProbeThread thread(QStringLiteral("Quiet"), trace);
    BusEventRecorder listener;
    OVEventGlobals::ListenTo(&listener, &thread);
    // The work sleeps a minute, so kill arrives while it is suspended.
    thread.work = [&] {
        Sentinel sentinel{unwound};
        sleepOnThread(60'000);
    };
    thread.Run();
    clock->runPending();
    const qsizetype heard = listener.names.size();

    // kill unwinds the work and sends no events.
    thread.kill();

    EXPECT_TRUE(unwound);
    EXPECT_EQ(listener.names.size(), heard);
    thread.setStatus(QStringLiteral("after"));
    EXPECT_EQ(listener.names.size(), heard);
    EXPECT_FALSE(trace.contains(QStringLiteral("hook:Completed")));
    EXPECT_EQ(unhandled, 0);
}

TEST_F(OVBroadcastingThreadTest, DestroyingARunningThreadUnwindsTheWorkOfItsListener)
{
    bool unwound = false;
    BusEventRecorder loader;
    {
        OVBroadcastingThread thread(QStringLiteral("Doomed"));
        loader.react = [&](const OVEvent& e) {
            if (e.name != OVBroadcastingThread::kStarted)
                return;
            Sentinel sentinel{unwound};
            sleepOnThread(60'000);
        };
        OVEventGlobals::ListenTo(&loader, &thread);
        thread.Run();
        clock->runPending();
    }
    EXPECT_TRUE(unwound);
    // Destruction adds no events to the two heard before it.
    EXPECT_EQ(loader.names, (QStringList{OVBroadcastingThread::kStatus, OVBroadcastingThread::kStarted}));
    // No timer is left pending for the destroyed thread.
    EXPECT_EQ(clock->pendingTimers(), 0);
    EXPECT_EQ(unhandled, 0);
}

// A list box releases its loading thread from its listener, on whichever side the event
// comes from. For each event and side: the release ends the thread's life there, the work
// unwinds, nothing else is heard, and nothing runs on freed memory (the sanitizer build runs
// these too).
struct ReleaseCase {
    // The event whose delivery the list box uses to release the thread.
    QLatin1String event;
    // Whether that delivery is expected to come on the worker rather than the main side.
    bool onWorker;
    // What the main side does once the work is under way (it sleeps between its steps).
    std::function<void(OVBroadcastingThread&)> drive;
    // The work's steps, each a progress report then a second of sleep; a negative count
    // throws instead of finishing.
    int steps = 3;
    // Cancels from the work's listener at the first progress report.
    bool cancelOnWorker = false;
    // A failure in a listener's work stays with the bus; only a subclass's failing Action
    // makes the thread say "Error".
    bool plainToo = true;
};

class ReleasingListener : public OVBroadcastingThreadTest {
protected:
    // The work as the list box does it, in its reaction to "Started", or as a subclass does
    // it, in its Action; either way it stops at its steps so that the main side gets turns.
    void work(OVBroadcastingThread& thread, const ReleaseCase& c)
    {
        // Set before the throw, so the failing case also counts as work that began.
        workBegan = true;
        Sentinel sentinel{workUnwound};
        if (c.steps < 0)
            throw std::runtime_error("the query failed");
        for (int step = 1; step <= c.steps; ++step) {
            // In the status-on-worker case, the status change comes from the work itself.
            if (c.event == OVBroadcastingThread::kStatus && c.onWorker)
                thread.setStatus(QStringLiteral("Loading"));
            // Reports from the main side are the only ones where those are under test.
            if (c.onWorker || !c.drive)
                thread.setProgress(step, c.steps);
            sleepOnThread(1000);
        }
    }

    void run(const ReleaseCase& c, bool subclass)
    {
        workBegan = false;
        workUnwound = false;
        // The thread is owned here so the listener can destroy it from inside a delivery.
        std::unique_ptr<OVBroadcastingThread> thread;
        QStringList unusedTrace;
        if (subclass) {
            auto probe = std::make_unique<ProbeThread>(QStringLiteral("Subclass"), unusedTrace);
            // The work reaches the probe through a raw pointer, because the unique_ptr is moved
            // into thread.
            probe->work = [this, &c, raw = probe.get()] { work(*raw, c); };
            thread = std::move(probe);
        } else {
            thread = std::make_unique<OVBroadcastingThread>(QStringLiteral("Plain"));
        }
        OVBroadcastingThread* const raw = thread.get();
        BusEventRecorder listBox;
        bool armed = false;
        bool released = false;
        bool releasedOnWorker = false;
        int heardAfterRelease = 0;
        listBox.react = [&](const OVEvent& e) {
            // armed is still false while ListenTo replays the status, so that replay is ignored.
            if (!armed) // the status replayed on subscribing
                return;
            if (released) {
                ++heardAfterRelease;
                return;
            }
            if (e.name == c.event) {
                released = true;
                releasedOnWorker = platform::CooperativeThread::current() != nullptr;
                // The thread is destroyed from inside its own delivery. After this the reaction
                // only counts events and never touches raw.
                thread.reset();
                return;
            }
            // A subclass runs the work in Action instead, through ProbeThread::work.
            if (e.name == OVBroadcastingThread::kStarted && !subclass)
                work(*raw, c);
            if (e.name == OVBroadcastingThread::kProgress && c.cancelOnWorker)
                raw->Cancel();
        };
        OVEventGlobals::ListenTo(&listBox, raw);
        armed = true;
        raw->Run();
        // At 1.5 s the work is past its first report and asleep, so drive acts in the middle of
        // the work.
        clock->advance(1500);
        // Skipped if a worker-side event has already released the thread.
        if (c.drive && thread)
            c.drive(*raw);
        clock->advance(10'000);

        EXPECT_TRUE(released);
        EXPECT_FALSE(thread);
        EXPECT_EQ(releasedOnWorker, c.onWorker);
        EXPECT_EQ(workUnwound, workBegan) << "work that began has ended";
        // If the thread is released on Started, neither form of the work begins: for a plain
        // thread the reaction returns before calling work, and for a subclass Action never runs.
        EXPECT_EQ(workBegan, c.event != OVBroadcastingThread::kStarted);
        EXPECT_EQ(heardAfterRelease, 0);
        EXPECT_EQ(clock->pendingTimers(), 0) << "the released thread's fiber is gone";
        EXPECT_EQ(unhandled, 0);
    }

    bool workBegan = false;
    bool workUnwound = false;
};

TEST_F(ReleasingListener, MayReleaseTheThreadFromAnyOfItsEventsOnEitherSide)
{
    const auto pause = [](OVBroadcastingThread& t) { t.Pause(); };
    // The Error case has a negative step count so that it throws, and it runs only as a subclass.
    // The worker-side Cancelled case cancels at the first progress report. The main-side CleanUp
    // case reaches CleanUp by cancelling.
    const std::vector<ReleaseCase> cases = {
        {OVBroadcastingThread::kStarted, true, nullptr},
        {OVBroadcastingThread::kStatus, true, nullptr},
        {OVBroadcastingThread::kProgress, true, nullptr},
        {OVBroadcastingThread::kCompleted, true, nullptr},
        {OVBroadcastingThread::kCleanUp, true, nullptr},
        {OVBroadcastingThread::kError, true, nullptr, -1, false, false},
        {OVBroadcastingThread::kCancelled, true, nullptr, 3, true},
        {OVBroadcastingThread::kStatus, false,
         [](OVBroadcastingThread& t) { t.setStatus(QStringLiteral("Waiting")); }},
        {OVBroadcastingThread::kProgress, false, [](OVBroadcastingThread& t) { t.setProgress(1, 10); }},
        {OVBroadcastingThread::kPaused, false, pause},
        {OVBroadcastingThread::kResumed, false,
         [](OVBroadcastingThread& t) {
             t.Pause();
             t.Resume();
         }},
        {OVBroadcastingThread::kCancelled, false, [](OVBroadcastingThread& t) { t.Cancel(); }},
        {OVBroadcastingThread::kCleanUp, false, [](OVBroadcastingThread& t) { t.Cancel(); }},
    };
    BusLogRecorder log(OVLogLevel::Warning);
    for (const ReleaseCase& c : cases) {
        for (const bool subclass : {false, true}) {
            if (!subclass && !c.plainToo)
                continue;
            SCOPED_TRACE(QString(c.event).toStdString() +
                         (c.onWorker ? " on the worker" : " on the main side") +
                         (subclass ? ", subclass" : ", plain thread"));
            log.messages.clear();
            run(c, subclass);
            // Only the failing work is worth a word.
            EXPECT_EQ(log.messages.size(), c.steps < 0 ? 1 : 0) << log.messages.join(u'\n').toStdString();
        }
    }
}

} // namespace

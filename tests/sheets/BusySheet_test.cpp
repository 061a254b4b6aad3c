/*
 * Checks a BusySheet and an OVThreadListener against FakeThread workers whose work each test
 * writes. A test clock replaces waiting: advance passes the sheet's show delay, and runPending
 * lets a started run go to its end. A sheet follows one thread at a time through setThread. It
 * shows after its delay or when that thread starts, and tracks the thread's status and progress.
 * It hides at completion and returns to its first, thread-less state at cleanUp, so it can take
 * the next thread.
 */
#include "SheetsFixture.h"
#include "controls/OVStopButton.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "editors/OVStaticText.h"
#include "platform/CooperativeThread.h"
#include "platform/Keyboard.h"
#include "records/OVBroadcastingThread.h"
#include "sheets/BusySheet.h"
#include "sheets/OVThreadListener.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

namespace sheetstest {
namespace {

// A worker whose work the test writes; it reports from inside its run.
class FakeThread final : public OVBroadcastingThread {
public:
    explicit FakeThread(const QString& name) : OVBroadcastingThread(name) {}
    // Kills the thread when the object goes, since several tests give it work that loops forever.
    ~FakeThread() override { kill(); }
    // Set before Run; with none, Action does nothing and the run only starts and ends.
    std::function<void(FakeThread&)> work;

protected:
    // Runs on the worker, so the status and progress it sets are broadcast from inside the run,
    // between started and completed.
    void Action() override
    {
        if (work)
            work(*this);
    }
};

// A broadcaster that is no worker thread.
class PlainBroadcaster final : public OVBroadcasterInterface {
public:
    // Stands in for a source of events that is no OVBroadcastingThread, to show the listener still
    // passes its events on as received ones.
    QString getBroadcasterName() const override { return QStringLiteral("plain"); }
    void listenerAdded(OVListenerInterface*) override {}
};

class BusySheetTest : public SheetsTest {
protected:
    // Clears the faked modifier keys the option-click test sets, before the fixture's own
    // tear-down, so Alt does not carry into later tests.
    void TearDown() override
    {
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        SheetsTest::TearDown();
    }
    // Makes the probe window once per test and reuses it; parent is a QPointer, so a deleted
    // window reads as null and a new one is made.
    guitest::ProbeWindow* owner()
    {
        if (!parent) {
            parent = new guitest::ProbeWindow(log, QStringLiteral("List"));
            parent->show();
        }
        return parent;
    }
    QStringList log;
    QPointer<guitest::ProbeWindow> parent;
};

TEST_F(BusySheetTest, TheListenerTranslatesThreadEventsWithTheThreadsName)
{
    OVThreadListener listener;
    QStringList heard;
    listener.receivedEvent = [&](const OVEvent& e, OVBroadcasterInterface*) {
        heard << QStringLiteral("received ") + e.name;
    };
    listener.started = [&](const QString& name) { heard << QStringLiteral("started ") + name; };
    listener.status = [&](const QString& text, const QString& name) {
        heard << QStringLiteral("status [%1] %2").arg(text, name);
    };
    listener.progress = [&](double v, double m, const QString& name) {
        heard << QStringLiteral("progress %1/%2 %3").arg(v).arg(m).arg(name);
    };
    listener.completed = [&](const QString& name) { heard << QStringLiteral("completed ") + name; };
    listener.cleanUp = [&](const QString& name) { heard << QStringLiteral("cleanUp ") + name; };
    listener.closed = [&] { heard << QStringLiteral("closed"); };

    FakeThread thread(QStringLiteral("Loader"));
    thread.work = [](FakeThread& t) {
        t.setStatus(QStringLiteral("Working"));
        t.setProgress(-1, -1);
    };
    // Listening starts before Run so that started is heard too.
    OVEventGlobals::ListenTo(&listener, &thread);
    thread.Run();
    // Lets the run finish, so completed and cleanUp come before the events sent by hand below.
    clock->runPending();
    // Events without their values, and events of other sources.
    listener.handleOVEvent(OVEvent(OVBroadcastingThread::kStatus), &thread);
    listener.handleOVEvent(OVEvent(OVBroadcastingThread::kProgress), &thread);
    listener.handleOVEvent(OVEvent(OVBroadcastingThread::kError), &thread);
    PlainBroadcaster plain;
    listener.handleOVEvent(OVEvent(OVModel::kModelKeyChanged), &plain);
    // After close the listener hears nothing more: the status set on the next line is missing from
    // the expected list.
    listener.close();
    thread.setStatus(QStringLiteral("unheard"));
    // Events without values still carry the thread's name: a bare status gives an empty text and a
    // bare progress gives 0/0. Error and the plain source's event go to receivedEvent, and closed
    // comes last.
    EXPECT_EQ(heard,
              (QStringList{"status [] Loader", "started Loader", "status [Working] Loader",
                           "progress -1/-1 Loader", "completed Loader", "cleanUp Loader", "status [] Loader",
                           "progress 0/0 Loader", "received Error", "received ModelKeyChanged", "closed"}));
}

TEST_F(BusySheetTest, TheSheetFollowsARunAndResetsAtCleanUp)
{
    // A delay of -1 gives a show delay of 1 ms, where 5 below gives 5000 ms.
    auto* sheet = new BusySheet(owner(), -1);
    EXPECT_EQ(sheet->showDelayMs(), 1);
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Working..."));
    auto thread = std::make_shared<FakeThread>(QStringLiteral("Rows"));
    // The sheet takes the thread's current status at once, replacing its own "Working..." text.
    sheet->setThread(thread);
    EXPECT_EQ(sheet->statusLabel()->text(), QString()) << "the thread's own, empty, status";
    EXPECT_FALSE(sheet->isVisible());
    clock->advance(1);
    EXPECT_TRUE(sheet->isVisible()) << "shown a moment later, before the thread starts";

    struct Seen {
        bool shown = false;
        QString count;
        bool countShown = false;
        int barMax = 0;
        int barValue = 0;
        int height = 0;
        int labelHeight = 0;
    } seen, twoLines;
    // The sheet is looked at from inside the run, because completion hides it and cleanUp resets
    // it before the test regains control.
    thread->work = [&](FakeThread& t) {
        t.setStatus(QStringLiteral("Getting list rows..."));
        t.setProgress(3, 10);
        seen = {sheet->isVisible(),
                sheet->itemCount()->text(),
                !sheet->itemCount()->isHidden(),
                sheet->progressBar()->maximum(),
                sheet->progressBar()->value(),
                sheet->height(),
                sheet->statusLabel()->height()};
        t.setStatus(QStringLiteral(
            "A status text long enough that it needs a second line in the small font of the sheet, "
            "and maybe a third one as well"));
        twoLines.height = sheet->height();
        // Holds the distance from the bar's top to the sheet's bottom, not a bar value; it is
        // expected to stay 72 - 33 = 39 whatever the status line's height.
        twoLines.barValue = sheet->height() - sheet->progressBar()->y();
    };
    thread->Run();
    clock->runPending();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.count, QStringLiteral("Processed 3 of 10"));
    EXPECT_TRUE(seen.countShown);
    EXPECT_EQ(seen.barMax, 10);
    EXPECT_EQ(seen.barValue, 3);
    // A one-line status of 13 in a sheet of 72 leaves 59 for the rest; the sheet grows only by
    // what its label grows.
    EXPECT_EQ(seen.height - seen.labelHeight, 72 - 13) << "the sheet changes with its status line";
    EXPECT_GT(twoLines.height, 72);
    EXPECT_EQ(twoLines.barValue, 72 - 33) << "the bar keeps its distance to the bottom";

    // Completed hid it; CleanUp put it back to its first state, without a thread.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->height(), 72);
    EXPECT_EQ(sheet->statusLabel()->height(), 13);
    EXPECT_EQ(sheet->statusLabel()->text(), QString());
    EXPECT_TRUE(sheet->itemCount()->isHidden());
    EXPECT_EQ(sheet->progressMaximum(), -1);
    EXPECT_FALSE(sheet->showPending());
    // With no thread after cleanUp, Busy raises rather than answering.
    EXPECT_THROW(sheet->Busy(), platform::NilObjectException);
    // The old thread is no longer listened to, so its new status leaves the label empty.
    thread->setStatus(QStringLiteral("no longer heard"));
    EXPECT_EQ(sheet->statusLabel()->text(), QString());

    // Reused: shown when the next thread starts.
    auto next = std::make_shared<FakeThread>(QStringLiteral("More rows"));
    sheet->setThread(next);
    bool shownAtStart = false;
    next->work = [&](FakeThread&) { shownAtStart = sheet->isVisible(); };
    // Ten ms pass the 1 ms delay, yet the sheet stays hidden: a reused sheet waits for its next
    // thread to start.
    clock->advance(10);
    EXPECT_FALSE(sheet->isVisible());
    next->Run();
    clock->runPending();
    EXPECT_TRUE(shownAtStart);
}

TEST_F(BusySheetTest, ProgressValuesAndThePausedNote)
{
    // A delay of 5 gives 5000 ms, and the clock is never advanced, so the sheet stays hidden while
    // its fields still follow the events.
    auto* sheet = new BusySheet(owner(), 5);
    EXPECT_EQ(sheet->showDelayMs(), 5000);
    auto thread = std::make_shared<FakeThread>(QStringLiteral("Rows"));
    sheet->setThread(thread);
    // A progress of 0 keeps the count line hidden but sets the bar's maximum.
    thread->setProgress(0, 10);
    EXPECT_TRUE(sheet->itemCount()->isHidden());
    EXPECT_EQ(sheet->progressBar()->maximum(), 10);
    // Unknown progress stores -1 and sets the bar's maximum to 0, which a QProgressBar with
    // minimum 0 shows as busy.
    thread->setProgress(-1, -1);
    EXPECT_EQ(sheet->progressMaximum(), -1);
    EXPECT_EQ(sheet->progressBar()->maximum(), 0) << "a busy bar";
    thread->setStatus(QString());
    EXPECT_EQ(sheet->height(), 72);

    // Paused and resumed, broadcast straight from the thread, show and hide the note.
    OVEventGlobals::broadcastEvent(thread.get(), OVEvent(OVBroadcastingThread::kPaused));
    EXPECT_FALSE(sheet->pausedNote()->isHidden());
    EXPECT_EQ(sheet->pausedNote()->text(), QStringLiteral("Paused"));
    OVEventGlobals::broadcastEvent(thread.get(), OVEvent(OVBroadcastingThread::kResumed));
    EXPECT_TRUE(sheet->pausedNote()->isHidden());
    // An error leaves the sheet as it was.
    OVEventGlobals::broadcastEvent(thread.get(), OVEvent(OVBroadcastingThread::kError));
    EXPECT_TRUE(sheet->pausedNote()->isHidden());
}

// Escape, Control with period and a click on the stop button cancel; period alone and other keys
// do not.
TEST_F(BusySheetTest, KeysAndTheStopButtonCancel)
{
    struct Case {
        std::function<void(BusySheet&)> act;
        bool cancels;
    };
    const QList<Case> cases = {
        {[](BusySheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, true},
        {[](BusySheet& s) { QTest::keyClick(&s, Qt::Key_Period, Qt::ControlModifier); }, true},
        {[](BusySheet& s) { QTest::keyClick(&s, Qt::Key_Period); }, false},
        {[](BusySheet& s) { QTest::keyClick(&s, Qt::Key_X); }, false},
        {[](BusySheet& s) { QTest::mouseClick(s.stopButton(), Qt::LeftButton); }, true},
    };
    for (const Case& c : cases) {
        auto* sheet = new BusySheet(owner(), 0);
        auto thread = std::make_shared<FakeThread>(QStringLiteral("Long"));
        bool cancelled = false;
        // The work sleeps forever, so the thread stays alive until killed and each case starts
        // from a running thread.
        thread->work = [](FakeThread&) {
            while (true)
                platform::CooperativeThread::current()->sleep(100);
        };
        sheet->setThread(thread);
        thread->Run();
        clock->advance(1);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(sheet->Busy()) << "a sleeping thread is not busy";
        // Registered after Run, this listener only records whether a cancel reaches the thread.
        OVThreadListener watch;
        watch.cancelled = [&](const QString&) { cancelled = true; };
        OVEventGlobals::ListenTo(&watch, thread.get());
        c.act(*sheet);
        EXPECT_EQ(cancelled, c.cancels);
        EXPECT_EQ(sheet->isVisible(), !c.cancels);
        // Each case kills its thread and deletes its sheet, so cases do not share one.
        thread->kill();
        delete sheet;
    }
}

TEST_F(BusySheetTest, AnOptionClickClosesTheSheetAndLeavesTheThreadRunning)
{
    const QPointer<BusySheet> sheet = new BusySheet(owner(), 0);
    auto thread = std::make_shared<FakeThread>(QStringLiteral("Long"));
    int rounds = 0;
    thread->work = [&](FakeThread&) {
        while (true) {
            ++rounds;
            platform::CooperativeThread::current()->sleep(100);
        }
    };
    sheet->setThread(thread);
    thread->Run();
    clock->advance(1);
    // Alt held during the stop click beeps once and closes the sheet without cancelling the
    // thread.
    platform::Keyboard::setModifiersForTesting(Qt::AltModifier);
    QTest::mouseClick(sheet->stopButton(), Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    // The sheet is deleted later, not at the click, so deferred events must run before the
    // QPointer reads null.
    guitest::settle();
    EXPECT_TRUE(sheet.isNull());
    const int before = rounds;
    // 250 ms spans at least two of the work's 100 ms sleeps, so the loop must have run again.
    clock->advance(250);
    EXPECT_GT(rounds, before) << "the thread goes on";
    thread->kill();

    // Cancel without a thread hides the sheet; Busy without one is a proper failure.
    auto* idle = new BusySheet(owner(), 0);
    clock->advance(1);
    idle->Cancel();
    EXPECT_FALSE(idle->isVisible());
    EXPECT_THROW(idle->Busy(), platform::NilObjectException);
}

} // namespace
} // namespace sheetstest

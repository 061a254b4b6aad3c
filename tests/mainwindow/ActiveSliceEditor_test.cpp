#include "EditorTestSupport.h"
#include "core/OVEventGlobals.h"
#include "core/OVLogEntry.h"
#include "platform/EdgeLocks.h"
#include "platform/RuntimeException.h"

#include <QFrame>
#include <QTest>

using editortest::EditorTest;

namespace {

// What the user sees of the editor.
struct Look {
    bool collapsed = false;
    bool status = false;
    QString statusText;
    QString doneCaption;
    bool cancel = false;
    bool dialShown = false;
    bool dialRunning = false;
    bool dialFull = false;
    bool endTime = false;
    bool displayShown = false;
    bool displayCounting = false;
    bool modified = false;

    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& look)
{
    return out << "collapsed " << look.collapsed << ", status " << look.status << " \""
               << look.statusText.toStdString() << "\", done \"" << look.doneCaption.toStdString()
               << "\", cancel " << look.cancel << ", dial shown " << look.dialShown << " running "
               << look.dialRunning << " full " << look.dialFull << ", end time " << look.endTime
               << ", display shown " << look.displayShown << " counting " << look.displayCounting
               << ", modified " << look.modified;
}

// The debug entries of the editor's events, each with the window's mark and the editor's
// form as they stood when the event arrived.
class EventTrace final : public OVLogEventHandler {
public:
    explicit EventTrace(std::function<QString()> state) : OVLogEventHandler(1), m_state(std::move(state))
    {
        setMaximum(1);
    }
    QStringList entries;

protected:
    void report(const OVLogEntry& entry) override
    {
        if (entry.message().startsWith(QLatin1String("Event: ")))
            entries << entry.message().mid(7) + QLatin1Char(' ') + m_state();
    }

private:
    std::function<QString()> m_state;
};

class ActiveSliceEditorTest : public EditorTest {
protected:
    void TearDown() override
    {
        trace.reset();
        OVLog::setDebugMode(false);
        EditorTest::TearDown();
    }

    Look look() const
    {
        Look l;
        l.collapsed = collapsed();
        EXPECT_TRUE(l.collapsed || expanded()) << editor->y();
        l.status = shows("statusLabel");
        EXPECT_EQ(shows("sliceinstructions"), l.status);
        EXPECT_EQ(shows("controls"), l.status);
        l.statusText = l.status ? text("statusLabel") : QString();
        l.doneCaption = shows("donebutton") ? doneButton().text() : QString();
        l.cancel = shows("cancelButton");
        l.dialShown = shows("dial");
        l.dialRunning = dial().isRunning();
        l.dialFull = dial().value() == dial().maximum();
        l.endTime = shows("stopTime");
        EXPECT_EQ(shows("endTimeLabel"), l.endTime);
        l.displayShown = shows("ElapsedTimeDisplay1");
        l.displayCounting = display().isRunning();
        l.modified = modified();
        return l;
    }

    // Keeps each event the editor takes, with the window's mark ("M" or "-") and the
    // editor's form ("expanded" or "collapsed") before it.
    void traceEvents()
    {
        OVLog::setDebugMode(true);
        trace = std::make_unique<EventTrace>([this] { return state(); });
    }
    QString state() const
    {
        return QString::fromLatin1(modified() ? "M " : "- ") +
               QString::fromLatin1(collapsed() ? "collapsed" : "expanded");
    }

    std::unique_ptr<EventTrace> trace;
};

const QString kStarting = QStringLiteral("Starting a new time slice");
const QString kDone = QStringLiteral("Done Editing");

} // namespace

// Placed narrower than its design frame, as the main window places it, the editor keeps each
// control where its locks say, against an editor left at that frame: the placard and the display
// stretch with it, what follows the right edge keeps its distance from that edge, and the rest
// stays where designed.
TEST_F(ActiveSliceEditorTest, ControlsFollowTheEditorPlacedNarrowerThanItsDesign)
{
    const ActiveSliceEditor design;
    ASSERT_EQ(design.size(), QSize(ActiveSliceEditor::kDesignWidth, ActiveSliceEditor::kDesignHeight));
    const int narrower = editor->width() - design.width();
    ASSERT_LT(narrower, 0);
    ASSERT_EQ(editor->height(), design.height());
    const auto designed = [&design](const char* name) {
        const auto* found = design.findChild<QWidget*>(QLatin1String(name));
        return found ? found->geometry() : QRect();
    };
    for (const char* stretched : {"Placard1", "ElapsedTimeDisplay1"})
        EXPECT_EQ(child(stretched)->geometry(), designed(stretched).adjusted(0, 0, narrower, 0)) << stretched;
    for (const char* right : {"sliceinstructions", "buttons"})
        EXPECT_EQ(child(right)->geometry(), designed(right).translated(narrower, 0)) << right;
    for (const char* left : {"statusLabel", "controls", "startTimeLabel", "startTime", "endTimeLabel",
                             "stopTime", "donebutton", "cancelButton", "dial"})
        EXPECT_EQ(child(left)->geometry(), designed(left)) << left;
    EXPECT_EQ(qobject_cast<QFrame*>(child("Placard1"))->frameShape(), QFrame::Box);
    EXPECT_EQ(text("sliceinstructions"), QStringLiteral("Changing tags will change the current time slice."));
    EXPECT_EQ(text("startTimeLabel"), QStringLiteral("Start Time:"));
    EXPECT_EQ(text("endTimeLabel"), QStringLiteral("End Time:"));
    EXPECT_EQ(cancelButton().text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(doneButton().isDefault());
    EXPECT_FALSE(dial().isEnabled());
    EXPECT_EQ(editor->height(), 55);
}

TEST_F(ActiveSliceEditorTest, EachStateHasItsLook)
{
    struct Row {
        const char* state;
        std::function<void()> reach;
        Look expected;
    };
    const std::vector<Row> rows = {
        {"no active slice",
         [] {},
         {true, false, {}, {}, false, false, false, true, false, true, false, false}},
        {"new slice in its editable window",
         [this] { startTagged(); },
         {false, true, kStarting, kDone, true, true, true, false, false, false, false, true}},
        {"running slice after its editable window closed",
         [this] {
             startTagged();
             advanceSeconds(31);
         },
         {true, false, {}, {}, false, false, false, true, false, true, true, true}},
        {"running slice reopened for editing",
         [this] {
             const int id = startTagged()->id();
             advanceSeconds(31);
             openOld(id);
         },
         {false, true, kStarting, kDone, true, true, true, false, false, false, false, true}},
        // The interruption's tag restarts the dial, hidden.
        {"interruption",
         [this] { interrupt(40); },
         {false, true, QStringLiteral("Editing an interruption"), QStringLiteral("Finish Interruption"), true,
          false, true, false, false, false, false, true}},
        {"old slice being edited",
         [this] {
             const int id = storedSliceWith(now().addSecs(-3600), now().addSecs(-1800));
             openOld(id);
         },
         {false, true, QStringLiteral("Editing an old time slice"), QStringLiteral("Save"), false, false,
          false, true, true, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        row.reach();
        EXPECT_EQ(look(), row.expected);
        // Leave nothing running for the next row.
        if (session->ActiveSliceIsOld())
            editor->Done();
        session->StopTracking();
        advanceSeconds(60);
    }
}

TEST_F(ActiveSliceEditorTest, ViewChangedTellsTheFormAfterEveryEditableEvent)
{
    EXPECT_EQ(views, QList<bool>({true}));
    startTagged();
    EXPECT_EQ(views, QList<bool>({true, false}));
    advanceSeconds(31);
    EXPECT_EQ(views, QList<bool>({true, false, true}));
    // Events other than the editable flag's leave the form and say nothing.
    session->broadcastTagStatusChange(nullptr, false);
    EXPECT_EQ(views.size(), 3);
}

TEST_F(ActiveSliceEditorTest, TheEditorSeesTheSessionsOrdersAsTheyCome)
{
    traceEvents();
    // A new slice: marked first, the dial restarted, then shown in full.
    startTagged();
    EXPECT_TRUE(dial().isRunning());
    EXPECT_EQ(trace->entries.mid(0, 3),
              QStringList({"ActiveSliceChanged - collapsed", "EditorTimerRestarted M collapsed",
                           "ActiveSliceIsEditable M collapsed"}));
    EXPECT_EQ(state(), QStringLiteral("M expanded"));

    // The window closes: collapsed, counting.
    trace->entries.clear();
    advanceSeconds(31);
    EXPECT_EQ(trace->entries, QStringList({"ActiveSliceIsEditable M expanded"}));
    EXPECT_TRUE(display().isRunning());

    // The slice stops: no slice, then the flag (already clear), then not old, and last that no
    // slice carries tags now.
    trace->entries.clear();
    session->StopActiveSlice();
    EXPECT_EQ(trace->entries, QStringList({"ActiveSliceChanged M collapsed", "ActiveSliceIsOld - collapsed",
                                           "ActiveSliceTagsChanged - collapsed"}));
    EXPECT_EQ(state(), QStringLiteral("- collapsed"));
    EXPECT_FALSE(display().isRunning());

    // An old slice: marked while it is announced, cleared when it turns out old, then shown.
    const int id = storedSliceWith(now().addSecs(-3600), now().addSecs(-1800));
    trace->entries.clear();
    openOld(id);
    EXPECT_EQ(trace->entries.mid(0, 3),
              QStringList({"ActiveSliceChanged - collapsed", "ActiveSliceIsOld M collapsed",
                           "ActiveSliceIsEditable - collapsed"}));
    EXPECT_EQ(state(), QStringLiteral("- expanded"));

    // Its editing ends with old still set: the collapse leaves the dial as it was.
    dial().setValue(7);
    trace->entries.clear();
    editor->pushDone();
    EXPECT_EQ(trace->entries.mid(0, 2),
              QStringList({"ActiveSliceChanged - expanded", "ActiveSliceIsEditable - expanded"}));
    EXPECT_EQ(state(), QStringLiteral("- collapsed"));
    EXPECT_EQ(dial().value(), 7);
}

TEST_F(ActiveSliceEditorTest, EveryEventStopsTheDisplayAndOnlyTheEditableFlagStartsIt)
{
    traceEvents();
    startTagged();
    advanceSeconds(31);
    ASSERT_TRUE(display().isRunning());
    trace->entries.clear();
    session->broadcastTagStatusChange(nullptr, false);
    EXPECT_EQ(trace->entries, QStringList({"ActiveSliceTagsChanged M collapsed"}));
    EXPECT_FALSE(display().isRunning());

    // Opened while the running slice is past its window: the flag comes before the slice, so
    // nothing is counted until the next change of the flag.
    editor->Close();
    ActiveSliceEditor second(window->content());
    second.Open();
    EXPECT_NE(second.slice(), nullptr);
    auto* secondDisplay =
        dynamic_cast<ElapsedTimeDisplay*>(second.findChild<QWidget*>(QStringLiteral("ElapsedTimeDisplay1")));
    ASSERT_NE(secondDisplay, nullptr);
    EXPECT_FALSE(secondDisplay->isRunning());
    second.Close();
}

TEST_F(ActiveSliceEditorTest, AnotherCopyOfTheSliceIsHeldInItsPlaceWithTheShownTime)
{
    const auto running = startTagged();
    EXPECT_EQ(editor->slice(), running);
    const QDateTime loaded = shown(startField());

    // A fresh copy of the same row is held in place of the first, with the shown time; the mark
    // is computed again all the same.
    window->setModified(false);
    auto copy = storedSlice(running->id());
    OVEvent changed(HMSession::kActiveSliceChanged);
    changed.addNamedParameter(QStringLiteral("value"), OVRecordIO::toVariant(copy));
    editor->handleOVEvent(changed, session.get());
    EXPECT_EQ(editor->slice(), copy);
    EXPECT_EQ(shown(startField()), loaded);
    EXPECT_TRUE(modified());

    // Something that is no slice fails the type check.
    OVEvent wrong(HMSession::kActiveSliceChanged);
    wrong.addNamedParameter(QStringLiteral("value"), OVRecordIO::toVariant(tag(QStringLiteral("Alpha"))));
    EXPECT_THROW(editor->handleOVEvent(wrong, session.get()), platform::IllegalCastException);
    EXPECT_EQ(editor->slice(), copy);

    // No slice: the fields are emptied and cannot be edited.
    session->StopActiveSlice();
    EXPECT_EQ(editor->slice(), nullptr);
    EXPECT_FALSE(child("controls")->isEnabled());
    EXPECT_FALSE(startField().OVValue().isValid());
    editor->setSlice(nullptr);
    EXPECT_EQ(editor->slice(), nullptr);
}

// A switch whose stop of the running slice the file refused is undone: the session holds its
// slice anew as the row has it, running. A start corrected afterwards (Edit Current Slice) moves
// the start alone, in the file and in the session, and the slice runs on. The editor wrote it to
// the copy the refused switch had stopped, which stored that stop with it.
TEST_F(ActiveSliceEditorTest, AStartCorrectedAfterARefusedSwitchMovesTheStartAlone)
{
    const int id = startTagged()->id();
    const QDateTime began = session->ActiveSliceStart();
    advanceSeconds(40); // past the window: a switch stops the slice and starts another
    fileExecute(QStringLiteral(
        "create trigger refuse before update on time_slices begin select raise(abort, 'disk full'); end"));
    EXPECT_ANY_THROW(session->setTagStatus(tag(QStringLiteral("Beta")), true));
    fileExecute(QStringLiteral("drop trigger refuse"));
    ASSERT_EQ(row(id).stop, QStringLiteral("NULL"));

    session->setActiveSliceIsEditable(true);
    const QDateTime corrected = began.addSecs(-60 - began.time().second());
    propose(startField(), corrected.time().hour(), corrected.time().minute());

    EXPECT_EQ(row(id).start, sessiontest::sqlTime(corrected));
    EXPECT_EQ(row(id).stop, QStringLiteral("NULL"));
    EXPECT_EQ(row(id).elapsed, QStringLiteral("NULL"));
    EXPECT_EQ(session->ActiveSliceStart(), corrected);
    EXPECT_TRUE(session->Runs(id));
}

TEST_F(ActiveSliceEditorTest, EditorTimerRestartedRestartsTheDialUnlessAnOldSliceIsEdited)
{
    startTagged();
    advanceSeconds(10);
    EXPECT_GT(dial().value(), 9);
    session->RestartEditorTimer();
    EXPECT_LT(dial().value(), 1);
    session->StopActiveSlice();

    openOld(storedSliceWith(now().addSecs(-3600), now().addSecs(-1800)));
    dial().setValue(12);
    editor->handleOVEvent(OVEvent(HMSession::kEditorTimerRestarted), session.get());
    EXPECT_EQ(dial().value(), 12);
    EXPECT_FALSE(dial().isRunning());
}

TEST_F(ActiveSliceEditorTest, DoneFinishesWhatIsShown)
{
    // A new slice without tags goes, and nothing runs.
    session->StartNewSlice();
    const int untagged = session->ActiveSlice()->id();
    ASSERT_TRUE(expanded());
    editor->pushDone();
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(untagged).id, -1);
    EXPECT_TRUE(collapsed());
    EXPECT_FALSE(modified());

    // A tagged slice runs on past its window, counted.
    const int tagged = startTagged()->id();
    editor->pushDone();
    EXPECT_EQ(session->ActiveSlice()->id(), tagged);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_TRUE(collapsed());
    EXPECT_TRUE(display().isRunning());
    session->StopActiveSlice();

    // An old slice keeps its own stop, whatever the time now.
    const QDateTime start = now().addSecs(-7200);
    const QDateTime stop = now().addSecs(-3600);
    const int old = storedSliceWith(start, stop);
    openOld(old);
    advanceSeconds(900);
    clearEvents();
    editor->pushDone();
    EXPECT_EQ(row(old).stop, sessiontest::sqlTime(stop));
    EXPECT_EQ(row(old).elapsed, QStringLiteral("3600"));
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_EQ(events->names.last(), HMSession::kActiveSliceTagsChanged);
    EXPECT_EQ(recordIdAt(int(events->events.size()) - 1, "TimeSlice"), -1);
    EXPECT_TRUE(collapsed());
}

TEST_F(ActiveSliceEditorTest, DoneFinishesAnInterruption)
{
    interrupt(40);
    const QDateTime interruptionStart = now();
    advanceSeconds(300);
    editor->pushDone();
    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(row(suspendedId).stop, sessiontest::sqlTime(interruptionStart));
    EXPECT_EQ(row(interruptionId).stop, sessiontest::sqlTime(now()));
    const auto continued = session->ActiveSlice();
    ASSERT_NE(continued, nullptr);
    EXPECT_EQ(row(continued->id()).tags, QStringList({"Alpha"}));
    EXPECT_TRUE(collapsed());
    EXPECT_TRUE(display().isRunning());
}

TEST_F(ActiveSliceEditorTest, CancelDropsTheInterruptionOrTheSlice)
{
    interrupt(40);
    advanceSeconds(300);
    cancelButton().click();
    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(session->ActiveSlice()->id(), suspendedId);
    EXPECT_EQ(row(interruptionId).id, -1);
    EXPECT_TRUE(collapsed());
    // The display counts from the suspended slice's own start.
    EXPECT_TRUE(display().isRunning());
    EXPECT_TRUE(display().feedbackText().contains(QStringLiteral(" 5:40 ")));
    session->StopActiveSlice();

    const int fresh = startTagged()->id();
    cancelButton().click();
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(fresh).id, -1);
    EXPECT_TRUE(collapsed());
    EXPECT_FALSE(modified());

    // Without an active slice Cancel does nothing.
    const int rowsBefore = int(slices().size());
    cancelButton().click();
    EXPECT_EQ(slices().size(), rowsBefore);
}

TEST_F(ActiveSliceEditorTest, EscapeCancelsOnlyWhileCancelShowsWithASlice)
{
    window->activateWindow();
    QApplication::processEvents();
    // The key goes where the keyboard is, as the user's would.
    const auto escape = [this] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.data(), Qt::Key_Escape);
    };

    // Running past its window: collapsed, so Cancel does not show.
    const int running = startTagged()->id();
    advanceSeconds(31);
    escape();
    EXPECT_EQ(session->ActiveSlice()->id(), running);
    session->StopActiveSlice();

    // An old slice: Cancel is hidden.
    const int old = storedSliceWith(now().addSecs(-3600), now().addSecs(-1800));
    openOld(old);
    escape();
    EXPECT_TRUE(session->ActiveSliceIsOld());
    editor->Done();

    // No slice at all.
    escape();
    EXPECT_EQ(session->ActiveSlice(), nullptr);

    // A new slice: Escape drops it, also while its start field has the keyboard.
    const int fresh = startTagged()->id();
    startField().timefield->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), startField().timefield);
    escape();
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(fresh).id, -1);
}

TEST_F(ActiveSliceEditorTest, ASliceDeletedElsewhereLeavesTheEditorUsable)
{
    const auto running = startTagged();
    // Today's list deletes the row through a record object of its own.
    storedSlice(running->id())->deleteRecord();
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(editor->slice(), nullptr);
    EXPECT_TRUE(collapsed());
    EXPECT_FALSE(modified());

    // The next slice shows as usual and its time can be moved.
    const auto next = startTagged();
    advanceSeconds(5);
    EXPECT_EQ(editor->slice(), next);
    EXPECT_TRUE(expanded());
    propose(startField(), 8, 59);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(row(next->id()).start, QStringLiteral("2026-03-02 08:59:00"));
}

TEST_F(ActiveSliceEditorTest, AnOwnerLettingGoOfTheEditorWhileItIsToldIsSafe)
{
    QPointer<ActiveSliceEditor> held = editor;
    editor->ViewChanged = [this](bool) {
        editor->ViewChanged = nullptr; // the handler that is running goes
        editor->Close();
        editor->deleteLater();
    };
    startTagged();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
    editor = new ActiveSliceEditor(window->content()); // for TearDown
    advanceSeconds(31);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
}

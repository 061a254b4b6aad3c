// Random walks through a day's work, checked after every step: clicks on the board, "+" and
// "-", Done and Cancel, interruptions, past slices opened, notes, midnight, sleep, refused
// writes, Undo and Redo, at random moments. After each step at most one slice runs and it is
// the session's, no two slices overlap, every stopped slice stores what it ran, nothing points
// at a row that is gone, and no tracked second is lost but by a removal the user asked for or
// by the editable window dropping a slice it started; an Undo then a Redo say the same of
// every second as before them.
//
// The suite walks a few fixed seeds; HM_WALK_SEEDS=first:count and HM_WALK_STEPS=n walk more
// by hand, and HM_WALK_WINDOW=0 or 1 keeps to one of the two roads.
#include "MainWindowFixture.h"
#include "TrackedTime.h"
#include "reports/HMRemoveSliceAction.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/LocalZone.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QMouseEvent>
#include <iostream>
#include <random>

using namespace mainwindowtest;
using trackedtime::Span;

namespace {

const QStringList kLabels{QStringLiteral("Meetings"), QStringLiteral("Acme Website"), QStringLiteral("Email"),
                          QStringLiteral("Interruption"), QStringLiteral("Spare")};

enum class Step {
    Click,
    Wait,
    WaitLong,
    Midnight,
    NewSlice,
    Remove,
    Done,
    Cancel,
    Interrupt,
    OpenPast,
    Save,
    Note,
    Sleep,
    Undo,
    Redo,
    UndoThenRedo,
    Refused,
    RemoveTag,
};

// How often each step comes, in the order above.
const std::vector<int> kWeights{26, 14, 4, 2, 6, 7, 4, 3, 5, 3, 3, 4, 2, 10, 6, 4, 2, 1};

// What the file held before a step.
using Before = trackedtime::Reading;

struct Figures {
    int walks = 0;
    int steps = 0;
    int undone = 0;
    int redone = 0;
    int refused = 0;
};

class TrackedTimeWalkTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        zone.emplace("UTC");
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        zone.reset();
    }

    // One walk from a fresh file; answers the first broken rule with the steps that led to it.
    QString walk(unsigned seed, int steps, bool viaWindow);
    void walkSeeds(const std::vector<unsigned>& seeds, bool viaWindow);

    Figures figures;

private:
    void takeStep(Step step);
    void act(Step step);
    void click(const QString& label);
    void removeRow();
    void perform(const std::shared_ptr<ovUserAction>& action);
    OVUserActionHistory& history() { return myViaWindow ? window->history() : myHistory; }
    void undo() { turn(true); }
    void redo() { turn(false); }
    void turn(bool undoing);
    void undoThenRedo();
    void refuseWrites(bool refuse) const;
    Before before() const;
    static QList<Span> spans(const Before& at) { return trackedtime::trackedSpans(at); }
    // What a Redo must give back after an Undo: what every second was tracked under, the
    // notes, and what runs.
    QStringList whatItSays() const;
    QString lostTime(const Before& was, const QList<int>& mayGo) const;
    qint64 nowSeconds() const { return HMTimeSliceRecord::wholeSeconds(now()).toSecsSinceEpoch(); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(myRandom); }
    void log(const QString& what) { myLog << what; }
    QList<int> sliceIDs(bool stoppedOnly) const;

    std::optional<testsupport::LocalZone> zone;
    std::mt19937 myRandom;
    bool myViaWindow = false;
    OVUserActionHistory myHistory;
    QStringList myLog;
    QString myBroken;
    // Slices a removal the user asked for took in this step.
    QList<int> myRemoved;
};

QString TrackedTimeWalkTest::walk(unsigned seed, int steps, bool viaWindow)
{
    TearDown();
    SetUp();
    myRandom.seed(seed);
    myViaWindow = viaWindow;
    myHistory = OVUserActionHistory();
    myLog.clear();
    myBroken.clear();
    // The tables the triggers watch, as the program makes them.
    Models::TimeSlicesModel()->Table();
    Models::TimeTagsModel()->Table();
    Models::TimeSliceNotes()->Table();
    fileExecute(QStringLiteral("create table walk_refusal(x)"));
    for (const char* table : {"time_slices", "time_tags", "time_slice_notes"}) {
        for (const char* change : {"insert", "update", "delete"}) {
            fileExecute(
                QStringLiteral("create trigger walk_refuse_%1_%2 before %2 on %1 when exists (select 1 "
                               "from walk_refusal) begin select raise(abort, 'the file refuses'); end")
                    .arg(QLatin1String(table), QLatin1String(change)));
        }
    }
    for (int i = 0; i < kLabels.size(); ++i)
        boardTag(kLabels[i], 10 + 140 * (i % 2), 10 + 50 * (i / 2));
    if (viaWindow) {
        programHistory = std::make_shared<OVUserActionHistory>();
        openWindow();
    }
    ++figures.walks;
    std::discrete_distribution<int> chooser(kWeights.cbegin(), kWeights.cend());
    for (int i = 0; i < steps && myBroken.isEmpty(); ++i) {
        takeStep(Step(chooser(myRandom)));
        ++figures.steps;
    }
    if (myBroken.isEmpty())
        return {};
    return QStringLiteral("seed %1 (%2): %3\n  after:\n    %4")
        .arg(QString::number(seed), viaWindow ? QStringLiteral("main window") : QStringLiteral("session"),
             myBroken, myLog.join(QStringLiteral("\n    ")));
}

void TrackedTimeWalkTest::walkSeeds(const std::vector<unsigned>& seeds, bool viaWindow)
{
    const int steps =
        qEnvironmentVariableIsSet("HM_WALK_STEPS") ? qEnvironmentVariableIntValue("HM_WALK_STEPS") : 80;
    int failed = 0;
    for (const unsigned seed : seeds) {
        const QString broken = walk(seed, steps, viaWindow);
        if (!broken.isEmpty()) {
            ADD_FAILURE() << broken.toStdString();
            ++failed;
        }
    }
    std::cout << figures.walks << " walks, " << figures.steps << " steps, " << figures.undone << " undone, "
              << figures.redone << " redone, " << figures.refused << " refused by the file, " << failed
              << " broke a rule\n";
}

Before TrackedTimeWalkTest::before() const
{
    return trackedtime::Reader().read(path, *session, nowSeconds());
}

void TrackedTimeWalkTest::takeStep(Step step)
{
    const Before was = before();
    // The slice its window started may go with the window: its Cancel, its last tag off, the
    // window closing while the slice holds neither tags nor a note.
    QList<int> mayGo;
    if (session->ActiveSliceIsNew())
        mayGo.append(session->ActiveSlice()->id());
    myRemoved.clear();
    try {
        act(step);
    } catch (const std::exception& error) {
        // A refusal is an answer the user sees; what matters here is what the file holds.
        log(QStringLiteral("  refused: ") + QString::fromUtf8(error.what()).left(160));
    }
    settle();
    // HM_WALK_TRACE=1 shows the file after every step of a walk that broke a rule.
    if (qEnvironmentVariableIntValue("HM_WALK_TRACE") == 1) {
        for (const trackedtime::Slice& slice : trackedtime::readSlices(path))
            log(QStringLiteral("      %1 %2-%3 %4 %5")
                    .arg(slice.id)
                    .arg(trackedtime::textOf(slice.start),
                         slice.stop ? trackedtime::textOf(*slice.stop) : QStringLiteral("runs"),
                         slice.tags.join(QLatin1Char(',')), slice.notes));
        log(QStringLiteral("      session: active %1%2, suspended %3")
                .arg(session->ActiveSlice() ? session->ActiveSlice()->id() : -1)
                .arg(session->ActiveSliceIsOld() ? QStringLiteral(" (past)") : QString())
                .arg(session->PreInterruptionSlice() ? session->PreInterruptionSlice()->id() : -1));
    }
    // A timer of this step may have dropped a slice its window started just now.
    if (session->ActiveSliceIsNew())
        mayGo.append(session->ActiveSlice()->id());
    myBroken = trackedtime::brokenRule(path, *session, nowSeconds());
    if (myBroken.isEmpty())
        myBroken = lostTime(was, mayGo + myRemoved);
}

QString TrackedTimeWalkTest::lostTime(const Before& was, const QList<int>& mayGo) const
{
    QList<Span> lost = trackedtime::uncovered(spans(was), spans(before()));
    lost.removeIf([&](const Span& gap) {
        for (const trackedtime::Slice& slice : was.slices) {
            if (mayGo.contains(slice.id) && gap.from >= slice.start && gap.to <= slice.stop.value_or(was.now))
                return true;
        }
        // The split at midnight ends a day at 23:59:59 and begins the next at 00:00:00.
        return gap.to - gap.from == 1 && gap.to % 86400 == 0;
    });
    if (lost.isEmpty())
        return {};
    return QStringLiteral("tracked time lost: %1 to %2")
        .arg(trackedtime::textOf(lost.first().from), trackedtime::textOf(lost.first().to));
}

QList<int> TrackedTimeWalkTest::sliceIDs(bool stoppedOnly) const
{
    QList<int> ids;
    for (const trackedtime::Slice& slice : trackedtime::readSlices(path)) {
        if (!stoppedOnly || slice.stop)
            ids.append(slice.id);
    }
    return ids;
}

void TrackedTimeWalkTest::act(Step step)
{
    switch (step) {
    case Step::Click:
        click(kLabels[pick(kLabels.size())]);
        return;
    case Step::Wait: {
        const int seconds = 1 + pick(45);
        log(QStringLiteral("wait %1 s").arg(seconds));
        advanceSeconds(seconds);
        return;
    }
    case Step::WaitLong: {
        const int minutes = 1 + pick(300);
        log(QStringLiteral("wait %1 min").arg(minutes));
        advanceSeconds(minutes * 60);
        return;
    }
    case Step::Midnight: {
        const qint64 next = (nowSeconds() / 86400 + 1) * 86400 + pick(20);
        log(QStringLiteral("on to %1").arg(trackedtime::textOf(next)));
        advanceSeconds(int(next - nowSeconds()));
        return;
    }
    case Step::NewSlice:
        log(QStringLiteral("+"));
        if (myViaWindow)
            push("ListButtonCanvas2");
        else
            session->StopAndStartNewSlice();
        return;
    case Step::Remove:
        removeRow();
        return;
    case Step::Done:
        if (!session->ActiveSliceIsEditable() || session->ActiveSliceIsOld())
            return;
        log(QStringLiteral("Done"));
        // The editor's Done finishes an interruption.
        if (myViaWindow)
            push("donebutton");
        else if (session->isInterrupted())
            session->FinishInterruption();
        else
            session->setActiveSliceIsEditable(false);
        return;
    case Step::Cancel:
        if (!session->ActiveSlice() || session->ActiveSliceIsOld() || !session->ActiveSliceIsEditable())
            return;
        log(QStringLiteral("Cancel"));
        if (myViaWindow && pick(2) == 0) {
            push("cancelButton");
        } else if (myViaWindow) {
            window->noteEditor()->notesInterface().setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (session->isInterrupted())
            session->CancelInterruption();
        else
            session->CancelActiveSlice();
        return;
    case Step::Interrupt:
        if (session->CanInterrupt()) {
            log(QStringLiteral("interruption"));
            session->StartInterruption();
        } else if (session->isInterrupted()) {
            log(QStringLiteral("interruption finished"));
            session->FinishInterruption();
        }
        return;
    case Step::OpenPast: {
        const QList<int> stopped = sliceIDs(true);
        if (stopped.isEmpty())
            return;
        const int id = stopped[pick(stopped.size())];
        log(QStringLiteral("open past slice %1").arg(id));
        session->EditSlice(storedSlice(id));
        return;
    }
    case Step::Save:
        if (!session->ActiveSliceIsOld())
            return;
        log(QStringLiteral("Save"));
        if (myViaWindow)
            choose("FileSave");
        else
            session->StopActiveSlice();
        return;
    case Step::Note: {
        if (!session->ActiveSlice())
            return;
        const QString text = QStringLiteral("note %1").arg(pick(1000));
        log(QStringLiteral("note \"%1\"").arg(text));
        if (myViaWindow) {
            auto& notes = window->noteEditor()->notesInterface();
            notes.setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(&notes, text);
            advanceSeconds(2);
            window->tagCanvas()->setFocus(Qt::OtherFocusReason);
        } else {
            const auto notes = std::make_shared<TimeSliceNotesRecord>();
            notes->setTime_slice_id(session->ActiveSlice()->id());
            notes->setNotes(text);
            notes->save();
        }
        return;
    }
    case Step::Sleep: {
        const int minutes = 1 + pick(600);
        log(QStringLiteral("sleep %1 min").arg(minutes));
        session->SleepMonitor().prepareForSleep(true);
        advanceSeconds(minutes * 60);
        session->SleepMonitor().prepareForSleep(false);
        return;
    }
    case Step::Undo:
        undo();
        return;
    case Step::Redo:
        redo();
        return;
    case Step::UndoThenRedo:
        undoThenRedo();
        return;
    case Step::RemoveTag: {
        // The Tag Summary's removal: the tag goes with its links, whatever slices carried it.
        const auto spare = Models::TagsModel()->Table()->Record_(QStringLiteral("Spare"));
        if (!spare)
            return;
        log(QStringLiteral("remove the tag Spare"));
        spare->deleteRecord();
        return;
    }
    case Step::Refused: {
        const Step refused =
            std::array{Step::Click, Step::NewSlice, Step::Remove, Step::Undo, Step::Redo}[pick(5)];
        log(QStringLiteral("the file refuses:"));
        ++figures.refused;
        refuseWrites(true);
        // A click or a button whose write the file refuses tells the user, as every failed
        // command does.
        const testsupport::ExpectedUnhandledExceptions told;
        try {
            act(refused);
        } catch (...) {
            refuseWrites(false);
            throw;
        }
        refuseWrites(false);
        return;
    }
    }
}

void TrackedTimeWalkTest::click(const QString& label)
{
    // A removed tag has no pill left to click.
    if (!Models::TagsModel()->Table()->Record_(label))
        return;
    log(QStringLiteral("click %1").arg(label));
    if (!myViaWindow) {
        perform(std::make_shared<HMTagStatusActionNEW>(tag(label), session, !session->TagStatus(tag(label))));
        return;
    }
    auto& board = *window->tagCanvas();
    const auto item = board.TagViewItem(tag(label));
    if (!item)
        return;
    const QPointF at(item->x() + 5, item->y() + 5);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, board.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &event);
    }
}

void TrackedTimeWalkTest::removeRow()
{
    QList<int> ids;
    if (myViaWindow) {
        for (const QString& id : listIDs())
            ids.append(id.toInt());
    } else {
        ids = sliceIDs(false);
    }
    if (ids.isEmpty())
        return;
    const int id = ids[pick(ids.size())];
    log(QStringLiteral("- on slice %1").arg(id));
    myRemoved.append(id);
    if (!myViaWindow) {
        if (session->Runs(id))
            session->CancelWhatRuns();
        else
            perform(std::make_shared<HMRemoveSliceAction>(session, id));
        return;
    }
    selectSlice(id);
    if (pick(2) == 0) {
        push("ListButtonCanvas1");
    } else {
        list().setFocus();
        QTest::keyClick(&list(), Qt::Key_Backspace);
    }
}

void TrackedTimeWalkTest::perform(const std::shared_ptr<ovUserAction>& action)
{
    action->Perform();
    myHistory.add(action);
}

void TrackedTimeWalkTest::turn(bool undoing)
{
    OVUserActionHistory& actions = history();
    if (undoing ? !actions.canUndo() : !actions.CanRedo())
        return;
    const QString caption = undoing ? actions.NextUndoDescription() : actions.NextRedoDescription();
    log(caption);
    ++(undoing ? figures.undone : figures.redone);
    // A removal made again removes again.
    if (!undoing && caption.contains(HMRemoveSliceAction::kDescription()))
        myRemoved += sliceIDs(false);
    if (myViaWindow)
        choose(undoing ? "EditUndo" : "EditRedo");
    else if (undoing)
        actions.undoLastAction();
    else
        actions.redoLastAction();
}

void TrackedTimeWalkTest::undoThenRedo()
{
    if (!history().canUndo())
        return;
    const QStringList said = whatItSays();
    const QString undone = history().NextUndoDescription();
    undo();
    settle();
    if (!history().CanRedo() || history().NextRedoDescription().mid(5) != undone.mid(5))
        return; // refused: nothing to give back
    redo();
    settle();
    const QStringList saysNow = whatItSays();
    if (saysNow != said && myBroken.isEmpty())
        myBroken =
            QStringLiteral("%1 then its redo changed what the file says:\n      before: %2\n      after:  %3")
                .arg(undone, said.join(QStringLiteral("; ")), saysNow.join(QStringLiteral("; ")));
}

QStringList TrackedTimeWalkTest::whatItSays() const
{
    const Before now = before();
    QStringList said;
    for (const Span& span : trackedtime::timeline(spans(now)))
        said << QStringLiteral("%1-%2 %3")
                    .arg(trackedtime::textOf(span.from), trackedtime::textOf(span.to),
                         span.tags.join(QLatin1Char(',')));
    QStringList notes;
    for (const trackedtime::Slice& slice : now.slices) {
        if (!slice.notes.isEmpty())
            notes << slice.notes;
    }
    notes.sort();
    said << QStringLiteral("notes: ") + notes.join(QLatin1Char(','));
    said << QStringLiteral("runs: %1, interrupted: %2, past slice open: %3")
                .arg(session->ActiveSlice() && !session->ActiveSliceIsOld() ? session->ActiveSlice()->Tags()
                                                                            : QString())
                .arg(session->isInterrupted())
                .arg(session->ActiveSliceIsOld() ? session->ActiveSlice()->id() : -1);
    return said;
}

void TrackedTimeWalkTest::refuseWrites(bool refuse) const
{
    fileExecute(refuse ? QStringLiteral("insert into walk_refusal values (1)")
                       : QStringLiteral("delete from walk_refusal"));
}

std::vector<unsigned> seedsFromEnvironment(std::vector<unsigned> fixed)
{
    const QString given = qEnvironmentVariable("HM_WALK_SEEDS");
    if (given.isEmpty())
        return fixed;
    const QStringList parts = given.split(QLatin1Char(':'));
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < parts.value(1, QStringLiteral("1")).toUInt(); ++i)
        seeds.push_back(parts[0].toUInt() + i);
    return seeds;
}

bool walksRoad(bool viaWindow)
{
    const QString only = qEnvironmentVariable("HM_WALK_WINDOW");
    return only.isEmpty() || only == (viaWindow ? QLatin1String("1") : QLatin1String("0"));
}

} // namespace

TEST_F(TrackedTimeWalkTest, ThroughTheSessionNoTrackedSecondIsLostOrCountedTwice)
{
    if (walksRoad(false))
        walkSeeds(seedsFromEnvironment({20261216, 7, 42, 1001, 31337, 5, 99, 2027}), false);
}

TEST_F(TrackedTimeWalkTest, ThroughTheMainWindowNoTrackedSecondIsLostOrCountedTwice)
{
    if (walksRoad(true))
        walkSeeds(seedsFromEnvironment({20261216, 11, 4242}), true);
}

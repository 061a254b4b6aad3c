// Random walks through a few days of work, checked after every step: clicks on the board, the
// keyboard's toggle, the Recent menu, All Off, "+" and "-", Done and Cancel, interruptions by
// hand and by the screen saver, past slices opened and their times typed, notes, midnight, the
// clocks' changes, sleep, refused writes, the main window closed and opened again, a quit and a
// relaunch, a kill and the recovery that follows, Undo and Redo singly and in runs, at random
// moments, in UTC and in zones whose clocks change while the walk runs. After each step:
//
//   (a) the slices without a stop are exactly those the session runs and suspends;
//   (b) no two tracked spans overlap (a suspended slice counts up to where its interruption
//       began);
//   (c) no tracked second is lost, but the seconds of the one stored slice the step removed,
//       of the slice the 30-second window started and dropped, the second the midnight split
//       leaves between a day's last second and the next day's first, and after a kill the
//       seconds after the run's last alive mark; what ran before a wait runs through it;
//   (d) every stopped slice's elapsed time is its stop minus its start;
//   (e) no link, note, board place or report requirement points at a row that is gone;
//   (f) after a run of k undos then k redos (k from 1 to 5) every second is tracked under the
//       same tags as before, the notes are the same and the same tags run;
//   (g) no second untracked before a step becomes tracked, but by the undo of a removal that
//       brings back exactly that slice's span, or by a time the walk typed;
//   (h) a stopped slice never runs again and never grows, but by a time the walk typed in the
//       old-slice editor;
//   (i) no note is lost or changed, but with the slice the step removed or its window dropped,
//       by the note the step typed, or by the Cancel of a window opened on a slice that already
//       ran (the midnight split opens one on the new day's slice), which puts back the notes the
//       slice held when the window opened;
//   (j) no stopped slice runs across a local midnight.
//
// The suite walks fixed seeds, each a test of its own, through the session and through the
// main window, the seed choosing the zone and the change of its clocks the walk crosses, and
// the pass the C library gives a wall time shown twice with one DST flag, which a local date of
// Qt 6.4 relies on. HM_WALK_SEEDS=first:count, HM_WALK_STEPS=n walk more by hand (in place of
// the fixed seeds), HM_WALK_WINDOW=0 or 1 keeps to one of the two roads and HM_WALK_TRACE=1
// shows the file after every step of a walk that broke a rule.
#include "MainWindowFixture.h"
#include "TrackedTime.h"
#include "controls/OVTimeFormats.h"
#include "core/CommonStrings.h"
#include "editors/OVTimeField.h"
#include "mainwindow/CustomMainToolbar.h"
#include "mainwindow/RecentTagMenu.h"
#include "reports/HMRemoveSliceAction.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/LocalZone.h"
#include "support/RepeatedWallPass.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <iostream>
#include <random>

using namespace mainwindowtest;
using trackedtime::Reading;
using trackedtime::Span;

namespace {

const QStringList kLabels{QStringLiteral("Meetings"), QStringLiteral("Acme Website"), QStringLiteral("Email"),
                          QStringLiteral("Interruption"), QStringLiteral("Spare")};

enum class Step {
    Click,
    KeyboardToggle,
    Recent,
    AllOff,
    Wait,
    WaitLong,
    Midnight,
    ClockChange,
    NewSlice,
    Remove,
    Done,
    Cancel,
    Interrupt,
    ScreenSaver,
    OpenPast,
    TypeTime,
    Save,
    Note,
    Sleep,
    Undo,
    Redo,
    UndoRedoRun,
    Refused,
    RemoveTag,
    CloseAndReopen,
    Relaunch,
    Kill,
};

// How often each step comes, in the order above.
const std::vector<int> kWeights{22, 3, 2, 2, 14, 4, 2, 1, 6, 7, 4, 3, 4, 2,
                                3,  2, 3, 4, 2,  8, 5, 5, 2, 1, 2, 1, 1};

// Where a walk begins: a zone, and a moment of its clocks the walk crosses (a change of its
// offset, or for UTC a year's end), as seconds since the epoch.
struct Place {
    const char* zone;
    qint64 crossed;
};

qint64 utc(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// Berlin and the Azores change at 01:00 UTC, the Azores and Havana at their midnight: a day
// that begins at 01:00 and one whose midnight comes twice.
const std::vector<Place> kPlaces{
    {"UTC", utc(2027, 1, 1, 0)},
    {"Europe/Berlin", utc(2026, 3, 29, 1)},
    {"Atlantic/Azores", utc(2026, 3, 29, 1)},
    {"America/Havana", utc(2026, 3, 8, 5)},
    {"UTC", utc(2026, 3, 3, 0)},
    {"Europe/Berlin", utc(2026, 10, 25, 1)},
    {"Atlantic/Azores", utc(2026, 10, 25, 1)},
    {"America/Havana", utc(2026, 11, 1, 5)},
    // Where the clocks go back with no change of the DST flag: Almaty's hour before its midnight,
    // Moscow's from 01:00 to 02:00, each shown twice with one flag.
    {"Asia/Almaty", utc(2024, 2, 29, 18)},
    {"Europe/Moscow", utc(2014, 10, 25, 22)},
};

struct Figures {
    int walks = 0;
    int steps = 0;
    int undone = 0;
    int redone = 0;
    int nothingToDo = 0;
    int refused = 0;
    int runs = 0;
    int kills = 0;
    int relaunches = 0;
};

// What one undo or redo came to.
struct Turned {
    bool undo = false;
    // The slice the turn removes (redo) or brings back (undo), for a removal; else -1.
    int removal = -1;
    enum class Result { Done, NothingToDo, Refused } result = Result::Done;
};

// What the walk learns of the history's turns: each action is watched as it is recorded.
struct Watch {
    QList<Turned> turns;
    // The slice the step asks a list to remove, for the action that removal records.
    int removing = -1;
    // Told before a removal is made again, with the slice it takes.
    std::function<void(int)> beforeRemoval;
};

class WatchedAction final : public ovUserAction {
public:
    WatchedAction(std::shared_ptr<ovUserAction> action, int removal, Watch& watch)
        : myAction(std::move(action)), myRemoval(removal), myWatch(watch)
    {
    }
    void Perform() override { turn(false); }
    void Undo() override { turn(true); }
    QString Description() override { return myAction->Description(); }
    bool Possible() override { return myAction->Possible(); }
    bool Obsolete() const override { return myAction->Obsolete(); }

private:
    void turn(bool undo)
    {
        Turned turned{undo, myRemoval, Turned::Result::Refused};
        if (!undo && myRemoval >= 0 && myWatch.beforeRemoval)
            myWatch.beforeRemoval(myRemoval);
        try {
            undo ? myAction->Undo() : myAction->Perform();
        } catch (...) {
            myWatch.turns.append(turned);
            throw;
        }
        turned.result = myAction->Obsolete() ? Turned::Result::NothingToDo : Turned::Result::Done;
        myWatch.turns.append(turned);
    }

    std::shared_ptr<ovUserAction> myAction;
    int myRemoval = -1;
    Watch& myWatch;
};

// The program's history, each action it records watched.
class WatchedHistory final : public OVUserActionHistory {
public:
    explicit WatchedHistory(Watch& watch) : myWatch(watch) {}
    void add(std::shared_ptr<ovUserAction> action) override
    {
        if (!action)
            return;
        const bool removal = action->Description() == HMRemoveSliceAction::kDescription();
        // A removal is watched for the slice the step named; one the walk did not ask for names
        // none, and its redo excuses no loss.
        OVUserActionHistory::add(std::make_shared<WatchedAction>(
            std::move(action), removal ? std::exchange(myWatch.removing, -1) : -1, myWatch));
    }

private:
    Watch& myWatch;
};

// A window open on a slice that ran before it opened, and the notes the slice held then.
struct OpenedOn {
    int id = -1;
    QString notes;
};

// What the walk knows before a step, for the rules that compare.
struct Before {
    Reading reading;
    // The slice the editable window started, which its close may drop; -1 for none.
    int windowStarted = -1;
    // The window open on a slice it did not start, whose Cancel puts back what it held then.
    std::optional<OpenedOn> openedOn;
    // An interruption ran: its Cancel keeps every slice of it that holds a note.
    bool interrupted = false;
};

class TrackedTimeWalkTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        zone.emplace(myPlace.zone);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The history's actions hold the session: it goes with the rest.
        myHistory.reset();
        programHistory.reset();
        MainWindowTest::TearDown();
        myMark.reset();
        myPass.reset();
        zone.reset();
    }
    QDateTime startTime() const override { return QDateTime::fromSecsSinceEpoch(myStart); }

    // One walk from a fresh file; answers the first broken rule with the steps that led to it.
    QString walk(unsigned seed, int steps, bool viaWindow);
    void walkSeeds(const std::vector<unsigned>& seeds, bool viaWindow);

    Figures figures;

private:
    void begin(unsigned seed, bool viaWindow);
    void launch();
    void takeStep(Step step);
    void act(Step step);
    void click(const QString& label);
    void keyboardToggle();
    void recentSet();
    void allOff();
    void removeRow();
    void typeTime();
    void closeAndReopen();
    void relaunch(bool killed);
    void screenSaver();
    void interrupt();
    void openPast(int id);
    void perform(const std::shared_ptr<ovUserAction>& action);
    OVUserActionHistory& history() { return myViaWindow ? window->history() : *myHistory; }
    Turned::Result turn(bool undoing);
    void undoRedoRun();
    void refuseWrites(bool refuse) const;
    void activate();
    Reading read() { return myReader.read(path, *session, nowSeconds()); }
    // What a run of undos and redos must give back: what every second was tracked under, the
    // notes, and the tags that run.
    QStringList whatItSays();
    QString lostTime(const Before& was, const Reading& is) const;
    QString newlyTracked(const Before& was, const Reading& is) const;
    QString stoppedSliceChanged(const Reading& is);
    QString noteLost(const Before& was, const Reading& is) const;
    // Keeps what the slice held when a window opened on it that it did not start.
    void noteWindowOpening(const Reading& is);
    static QString acrossMidnight(const Reading& is);
    qint64 nowSeconds() const { return HMTimeSliceRecord::wholeSeconds(now()).toSecsSinceEpoch(); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(myRandom); }
    void log(const QString& what) { myLog << what; }
    void trace();
    QList<int> sliceIDs(bool stoppedOnly);
    static std::optional<Span> spanOf(const Reading& reading, int id);
    // Each walk's own folder: an alive mark an earlier walk's kill left would speak of slices of
    // another file.
    QString trackerPath() const
    {
        return QDir(myTrackerFolder->path()).filePath(QStringLiteral("tracker.lock"));
    }

    std::optional<testsupport::LocalZone> zone;
    std::optional<testsupport::ChosenWallPass> myPass;
    Place myPlace = kPlaces[0];
    qint64 myStart = utc(2026, 3, 2, 9);
    std::mt19937 myRandom;
    bool myViaWindow = false;
    Watch myWatch;
    std::shared_ptr<WatchedHistory> myHistory;
    std::shared_ptr<HMAliveMark> myMark;
    std::optional<QTemporaryDir> myTrackerFolder;
    trackedtime::Reader myReader;
    QStringList myLog;
    QString myBroken;
    // The answer to the main window's question before it closes.
    QString myCloseAnswer;

    // What the step did that the rules excuse: the slice it removed, the slices whose times it
    // typed, and for a kill the run's last alive mark.
    QList<int> myRemoved;
    QList<int> myTyped;
    // The slice whose note the step typed; -1 for none.
    int myNoted = -1;
    std::optional<OpenedOn> myOpenedOn;
    std::optional<qint64> myLastAlive;
    // The step only let time pass: what ran before it runs through it.
    bool myWaited = false;
    // Each removed slice's span as it went, for its put-back.
    QHash<int, Span> myRemovedSpans;
    // Each stopped slice's span after the last step, kept after the slice is removed.
    QHash<int, Span> myStopped;
};

QString TrackedTimeWalkTest::walk(unsigned seed, int steps, bool viaWindow)
{
    begin(seed, viaWindow);
    ++figures.walks;
    std::discrete_distribution<int> chooser(kWeights.cbegin(), kWeights.cend());
    for (int i = 0; i < steps && myBroken.isEmpty(); ++i) {
        takeStep(Step(chooser(myRandom)));
        ++figures.steps;
    }
    if (myBroken.isEmpty())
        return {};
    return QStringLiteral("seed %1 (%2, %3 from %4): %5\n  after:\n    %6")
        .arg(QString::number(seed), viaWindow ? QStringLiteral("main window") : QStringLiteral("session"),
             QLatin1String(myPlace.zone), trackedtime::shownOf(myStart), myBroken,
             myLog.join(QStringLiteral("\n    ")));
}

void TrackedTimeWalkTest::begin(unsigned seed, bool viaWindow)
{
    myRandom.seed(seed);
    // The seed names the place, and the walk begins some hours before the moment it crosses.
    myPlace = kPlaces[seed % kPlaces.size()];
    myStart = myPlace.crossed - 3600 * (2 + pick(22)) - 60 * pick(60);
    TearDown();
    SetUp();
    myPass.emplace(pick(2) == 0 ? testsupport::WallPass::First : testsupport::WallPass::Second);
    myTrackerFolder.emplace();
    myViaWindow = viaWindow;
    myWatch = Watch();
    myWatch.beforeRemoval = [this](int id) {
        if (const auto span = spanOf(read(), id))
            myRemovedSpans.insert(id, *span);
    };
    myLog.clear();
    myBroken.clear();
    myRemovedSpans.clear();
    myOpenedOn.reset();
    myStopped.clear();
    myReader = trackedtime::Reader();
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
    // A saved report that requires two of the tags, one of which the walk may delete.
    fileExecute(QStringLiteral("insert into reports (name, date_selection) values ('Spare work', 0)"));
    for (const char* label : {"Spare", "Email"})
        fileExecute(QStringLiteral("insert into report_tags (report_id, tag_id) values ((select max(id) from "
                                   "reports), %1)")
                        .arg(tag(QString::fromLatin1(label))->id()));
    // Every sheet is answered as a user would: the question before closing as the step chose,
    // every other with its default button.
    platform::Dialogs::setModalAnswerer([this](QWidget& shown) {
        auto* sheet = dynamic_cast<OVSheet*>(&shown);
        if (!sheet)
            return;
        log(QStringLiteral("  told: ") + sheet->dragText().section(QLatin1Char('\n'), 1, 1).simplified());
        QPushButton* chosen = nullptr;
        for (auto* button : sheet->optionButtons()) {
            if (button->text() == myCloseAnswer || (!chosen && button->text() == CommonStrings::okbutton()))
                chosen = button;
        }
        if (!chosen && !sheet->optionButtons().empty())
            chosen = sheet->optionButtons().front();
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton);
    });
    launch();
}

// The program as a launch leaves it: its alive mark, its history, the main window on the
// window road.
void TrackedTimeWalkTest::launch()
{
    myMark = sessiontest::markOfACopyLaunchedNow(trackerPath());
    myHistory = std::make_shared<WatchedHistory>(myWatch);
    if (myViaWindow) {
        programHistory = myHistory;
        openWindow();
    }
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
              << figures.redone << " redone, " << figures.runs << " runs of undos then redos, "
              << figures.nothingToDo << " found nothing to do, " << figures.refused << " refused, "
              << figures.relaunches << " relaunches, " << figures.kills << " kills, " << failed
              << " broke a rule\n";
}

// The recovery a launch runs for a run that ended without quitting, over what that run's alive
// mark holds: its last mark, the last slice the file held at its launch, the starts it noted.
void recoverWhatTheKillLeft(const QString& trackerPath, const QString& ownMark)
{
    HMEndedCopies(trackerPath, ownMark).putInOrder();
}

std::optional<Span> TrackedTimeWalkTest::spanOf(const Reading& reading, int id)
{
    const trackedtime::Slice* slice = reading.slice(id);
    if (!slice)
        return std::nullopt;
    const qint64 end = id == reading.suspended ? std::min(reading.suspendedEnd, reading.now)
                                               : slice->stop.value_or(reading.now);
    return Span{slice->start, std::max(end, slice->start), {}};
}

void TrackedTimeWalkTest::takeStep(Step step)
{
    Before was{read(), session->ActiveSliceIsNew() ? session->ActiveSlice()->id() : -1, myOpenedOn,
               session->isInterrupted()};
    myRemoved.clear();
    myTyped.clear();
    myNoted = -1;
    myLastAlive.reset();
    myWaited = false;
    myWatch.turns.clear();
    // The user acts on the window in front: one a sheet left inactive comes forward first.
    if (myViaWindow)
        activate();
    try {
        act(step);
    } catch (const std::exception& error) {
        // A refusal is an answer the user sees; what matters here is what the file holds.
        log(QStringLiteral("  refused: ") + QString::fromUtf8(error.what()).left(160));
    }
    settle();
    if (qEnvironmentVariableIntValue("HM_WALK_TRACE") == 1)
        trace();
    // Every rule the step broke, so that a fault shows each rule it breaks.
    const Reading is = read();
    QStringList broken;
    if (!myBroken.isEmpty())
        broken << myBroken;
    for (const QString& rule :
         {trackedtime::unstoppedRule(is), trackedtime::overlapRule(is), trackedtime::elapsedRule(is),
          trackedtime::danglingRule(path), lostTime(was, is), newlyTracked(was, is), stoppedSliceChanged(is),
          noteLost(was, is), acrossMidnight(is)}) {
        if (!rule.isEmpty())
            broken << rule;
    }
    myBroken = broken.join(QStringLiteral("\n  "));
    noteWindowOpening(is);
}

void TrackedTimeWalkTest::noteWindowOpening(const Reading& is)
{
    const auto active = session->ActiveSlice();
    if (!active || !session->ActiveSliceIsEditable() || session->ActiveSliceIsNew() ||
        session->ActiveSliceIsOld()) {
        myOpenedOn.reset();
        return;
    }
    if (myOpenedOn && myOpenedOn->id == active->id())
        return;
    const trackedtime::Slice* slice = is.slice(active->id());
    myOpenedOn = OpenedOn{active->id(), slice ? slice->notes : QString()};
}

void TrackedTimeWalkTest::trace()
{
    const Reading now = read();
    for (const trackedtime::Slice& slice : now.slices)
        log(QStringLiteral("      %1 %2-%3 %4 %5 %6")
                .arg(slice.id)
                .arg(trackedtime::shownOf(slice.start),
                     slice.stop ? trackedtime::shownOf(*slice.stop) : QStringLiteral("runs"), slice.elapsed,
                     slice.tags.join(QLatin1Char(',')), slice.notes));
    log(QStringLiteral("      session: runs %1, past slice open %2, suspended %3 (interruption from %4)")
            .arg(now.running)
            .arg(now.pastOpen)
            .arg(now.suspended)
            .arg(now.suspended >= 0 ? trackedtime::shownOf(now.suspendedEnd) : QString()));
}

// (c)
QString TrackedTimeWalkTest::lostTime(const Before& was, const Reading& is) const
{
    Reading then = was.reading;
    // Time that only passed: what ran before runs on through it (an interruption's slice from
    // where the suspended one stopped counting).
    if (myWaited)
        then.now = is.now;
    QList<Span> lost = trackedtime::uncovered(trackedtime::trackedSpans(then), trackedtime::trackedSpans(is));
    QList<Span> excused;
    QList<int> removed = myRemoved;
    for (const Turned& turned : myWatch.turns) {
        if (!turned.undo && turned.removal >= 0 && turned.result == Turned::Result::Done)
            removed.append(turned.removal);
    }
    for (const int id : removed) {
        if (const auto span = spanOf(then, id))
            excused.append(*span);
    }
    if (was.windowStarted >= 0 && !is.slice(was.windowStarted)) {
        if (const auto span = spanOf(then, was.windowStarted))
            excused.append(*span);
    }
    // After a kill the recovery cannot know that the run ran on after its last alive mark.
    if (myLastAlive)
        excused.append({*myLastAlive, is.now, {}});
    lost = trackedtime::uncovered(lost, excused);
    // The split at midnight ends a day at its last second and begins the next at its first:
    // the second between is counted in neither, wherever the zone's day begins.
    lost.removeIf([](const Span& gap) {
        return gap.to - gap.from == 1 &&
               trackedtime::textOf(gap.to - 1).left(10) != trackedtime::textOf(gap.to).left(10);
    });
    if (lost.isEmpty())
        return {};
    return QStringLiteral("(c) tracked time lost: %1 to %2")
        .arg(trackedtime::shownOf(lost.first().from), trackedtime::shownOf(lost.first().to));
}

// (g)
QString TrackedTimeWalkTest::newlyTracked(const Before& was, const Reading& is) const
{
    QList<Span> before;
    for (const Span& span : trackedtime::trackedSpans(is)) {
        if (span.from < was.reading.now)
            before.append({span.from, std::min(span.to, was.reading.now), {}});
    }
    QList<Span> excused;
    for (const int id : myTyped) {
        if (const auto span = spanOf(is, id))
            excused.append(*span);
    }
    for (const Turned& turned : myWatch.turns) {
        if (!turned.undo || turned.removal < 0 || turned.result != Turned::Result::Done)
            continue;
        const auto back = spanOf(is, turned.removal);
        // Brought back and removed again in the same run of turns, it counts nothing now.
        if (!back)
            continue;
        const Span removed = myRemovedSpans.value(turned.removal);
        if (back->from != removed.from || back->to != removed.to)
            return QStringLiteral("(g) slice %1 came back from %2 to %3; it went from %4 to %5")
                .arg(QString::number(turned.removal), trackedtime::shownOf(back->from),
                     trackedtime::shownOf(back->to), trackedtime::shownOf(removed.from),
                     trackedtime::shownOf(removed.to));
        excused.append(*back);
    }
    const QList<Span> newly = trackedtime::uncovered(
        trackedtime::uncovered(before, trackedtime::trackedSpans(was.reading)), excused);
    if (newly.isEmpty())
        return {};
    return QStringLiteral("(g) untracked time became tracked: %1 to %2")
        .arg(trackedtime::shownOf(newly.first().from), trackedtime::shownOf(newly.first().to));
}

// (h)
QString TrackedTimeWalkTest::stoppedSliceChanged(const Reading& is)
{
    QString broken;
    for (auto known = myStopped.cbegin(); known != myStopped.cend() && broken.isEmpty(); ++known) {
        const trackedtime::Slice* slice = is.slice(known.key());
        if (!slice)
            continue;
        const Span& was = known.value();
        if (!slice->stop || known.key() == is.running || known.key() == is.suspended) {
            broken = QStringLiteral("(h) slice %1, stopped at %2, runs again")
                         .arg(QString::number(known.key()), trackedtime::shownOf(was.to));
        } else if ((slice->start < was.from || *slice->stop > was.to) && !myTyped.contains(known.key())) {
            broken = QStringLiteral("(h) slice %1 grew from %2 to %3 into %4 to %5")
                         .arg(QString::number(known.key()), trackedtime::shownOf(was.from),
                              trackedtime::shownOf(was.to), trackedtime::shownOf(slice->start),
                              trackedtime::shownOf(*slice->stop));
        }
    }
    for (const trackedtime::Slice& slice : is.slices) {
        if (slice.stop && slice.id != is.running && slice.id != is.suspended)
            myStopped.insert(slice.id, {slice.start, *slice.stop, {}});
    }
    return broken;
}

// (i)
QString TrackedTimeWalkTest::noteLost(const Before& was, const Reading& is) const
{
    QList<int> gone = myRemoved;
    for (const Turned& turned : myWatch.turns) {
        if (!turned.undo && turned.removal >= 0 && turned.result == Turned::Result::Done)
            gone.append(turned.removal);
    }
    // The Cancel of a slice its window started takes its note with it, but for a slice of an
    // interruption.
    if (was.windowStarted >= 0 && !was.interrupted)
        gone.append(was.windowStarted);
    for (const trackedtime::Slice& before : was.reading.slices) {
        if (before.notes.isEmpty() || before.id == myNoted)
            continue;
        const trackedtime::Slice* after = is.slice(before.id);
        if (!after && gone.contains(before.id))
            continue;
        if (after && was.openedOn && was.openedOn->id == before.id && after->notes == was.openedOn->notes &&
            !(session->ActiveSliceIsEditable() && session->ActiveSlice()->id() == before.id))
            continue;
        if (!after || after->notes != before.notes)
            return QStringLiteral("(i) the note \"%1\" of slice %2 %3")
                .arg(before.notes, QString::number(before.id),
                     after ? QStringLiteral("is now \"%1\"").arg(after->notes)
                           : QStringLiteral("went with it"));
    }
    return {};
}

// (j)
QString TrackedTimeWalkTest::acrossMidnight(const Reading& is)
{
    for (const trackedtime::Slice& slice : is.slices) {
        if (slice.stop && slice.id != is.running && slice.id != is.suspended && slice.fault.isEmpty() &&
            slice.startText.left(10) != slice.stopText.left(10))
            return QStringLiteral("(j) slice %1 runs across midnight, from %2 to %3")
                .arg(QString::number(slice.id), slice.startText, slice.stopText);
    }
    return {};
}

QList<int> TrackedTimeWalkTest::sliceIDs(bool stoppedOnly)
{
    QList<int> ids;
    const Reading now = read();
    for (const trackedtime::Slice& slice : now.slices) {
        if (!stoppedOnly || (slice.stop && slice.id != now.suspended))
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
    case Step::KeyboardToggle:
        keyboardToggle();
        return;
    case Step::Recent:
        recentSet();
        return;
    case Step::AllOff:
        allOff();
        return;
    case Step::Wait: {
        const int seconds = 1 + pick(45);
        log(QStringLiteral("wait %1 s").arg(seconds));
        myWaited = true;
        advanceSeconds(seconds);
        return;
    }
    case Step::WaitLong: {
        const int minutes = 1 + pick(300);
        log(QStringLiteral("wait %1 min").arg(minutes));
        myWaited = true;
        advanceSeconds(minutes * 60);
        return;
    }
    case Step::Midnight: {
        // On to a few seconds after the first moment of the next day, as the zone has it.
        const QString today = trackedtime::textOf(nowSeconds()).left(10);
        qint64 before = nowSeconds();
        qint64 next = before + 3600;
        while (trackedtime::textOf(next).left(10) == today) {
            before = next;
            next += 3600;
        }
        while (next - before > 1) {
            const qint64 middle = before + (next - before) / 2;
            (trackedtime::textOf(middle).left(10) == today ? before : next) = middle;
        }
        next += pick(20);
        log(QStringLiteral("on to %1").arg(trackedtime::shownOf(next)));
        myWaited = true;
        advanceSeconds(int(next - nowSeconds()));
        return;
    }
    case Step::ClockChange: {
        // On to some minutes before the change of the clocks the walk crosses, while it lies ahead.
        const qint64 to = myPlace.crossed - 60 * pick(90);
        if (to <= nowSeconds())
            return;
        log(QStringLiteral("on to %1").arg(trackedtime::shownOf(to)));
        myWaited = true;
        advanceSeconds(int(to - nowSeconds()));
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
            auto& notes = window->noteEditor()->notesInterface();
            notes.setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &notes,
                            Qt::Key_Escape);
        } else if (session->isInterrupted())
            session->CancelInterruption();
        else
            session->CancelActiveSlice();
        return;
    case Step::Interrupt:
        interrupt();
        return;
    case Step::ScreenSaver:
        screenSaver();
        return;
    case Step::OpenPast: {
        const QList<int> stopped = sliceIDs(true);
        if (stopped.isEmpty())
            return;
        const int id = stopped[pick(stopped.size())];
        log(QStringLiteral("open past slice %1").arg(id));
        openPast(id);
        return;
    }
    case Step::TypeTime:
        typeTime();
        return;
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
        myNoted = session->ActiveSlice()->id();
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
        clock->sleep(qint64(minutes) * 60 * 1000);
        session->SleepMonitor().prepareForSleep(false);
        return;
    }
    case Step::Undo:
        turn(true);
        return;
    case Step::Redo:
        turn(false);
        return;
    case Step::UndoRedoRun:
        undoRedoRun();
        return;
    case Step::RemoveTag: {
        // The Tag Summary's removal: the tag goes with its links and the reports' requirements
        // of it, whatever slices carried it.
        const auto spare = Models::TagsModel()->Table()->Record_(QStringLiteral("Spare"));
        if (!spare)
            return;
        log(QStringLiteral("remove the tag Spare"));
        spare->deleteRecord();
        return;
    }
    case Step::CloseAndReopen:
        closeAndReopen();
        return;
    case Step::Relaunch:
        relaunch(false);
        return;
    case Step::Kill:
        relaunch(true);
        return;
    case Step::Refused: {
        const Step refused =
            std::array{Step::Click, Step::NewSlice, Step::Remove,    Step::Undo,
                       Step::Redo,  Step::AllOff,   Step::Interrupt, Step::Midnight}[pick(8)];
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

// A click on a window that a sheet left inactive makes it active first, as the window does for
// a click that reaches it through the window system.
void TrackedTimeWalkTest::activate()
{
    if (!window->isActiveWindow()) {
        window->activateWindow();
        settle();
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
    activate();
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

// Type-to-select on the board, then Return: the tag switches, and nothing is recorded.
void TrackedTimeWalkTest::keyboardToggle()
{
    const QString label = kLabels[pick(kLabels.size())];
    if (!Models::TagsModel()->Table()->Record_(label))
        return;
    log(QStringLiteral("type \"%1\", Return").arg(label.left(3)));
    if (!myViaWindow) {
        session->setTagStatus(tag(label), !session->TagStatus(tag(label)));
        return;
    }
    activate();
    auto& board = *window->tagCanvas();
    board.setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(&board, label.left(3));
    QTest::keyClick(&board, Qt::Key_Return);
}

// A set of the toolbar's Recent menu: its tags go on, as one change.
void TrackedTimeWalkTest::recentSet()
{
    if (!myViaWindow) {
        QList<int> tagged;
        for (const trackedtime::Slice& slice : read().slices) {
            if (!slice.tags.isEmpty())
                tagged.append(slice.id);
        }
        if (tagged.isEmpty())
            return;
        const int id = tagged[pick(tagged.size())];
        log(QStringLiteral("recent set of slice %1").arg(id));
        session->SwitchOnTagsOf(storedSlice(id));
        return;
    }
    auto* toolbar = qobject_cast<CustomMainToolbar*>(window->toolbar());
    if (!toolbar)
        return;
    QMenu* menu = toolbar->recentMenu();
    emit menu->aboutToShow();
    QList<RecentTagMenu*> sets;
    for (QAction* each : menu->actions()) {
        if (auto* set = qobject_cast<RecentTagMenu*>(each))
            sets.append(set);
    }
    if (sets.isEmpty())
        return;
    RecentTagMenu* chosen = sets[pick(sets.size())];
    log(QStringLiteral("recent set %1").arg(chosen->labels()));
    chosen->trigger();
}

void TrackedTimeWalkTest::allOff()
{
    log(QStringLiteral("All Off"));
    if (myViaWindow) {
        activate();
        // The handler answers false, so that the board in focus may act too.
        choose("TagsOff");
    } else if (session->ActiveSlice()) {
        session->AllTagsOff();
    }
}

// The toolbar's Interruption, and the editor's Finish Interruption while the editor offers it.
void TrackedTimeWalkTest::interrupt()
{
    if (session->CanInterrupt()) {
        log(QStringLiteral("interruption"));
        auto* toolbar = myViaWindow ? qobject_cast<CustomMainToolbar*>(window->toolbar()) : nullptr;
        if (!toolbar) {
            session->StartInterruption();
            return;
        }
        activate();
        QTest::mouseClick(toolbar->button(QStringLiteral("interruption")), Qt::LeftButton);
    } else if (session->isInterrupted()) {
        log(QStringLiteral("interruption finished"));
        if (myViaWindow && session->ActiveSliceIsEditable()) {
            activate();
            push("donebutton");
        } else {
            session->FinishInterruption();
        }
    }
}

// A past slice opened as the user opens it: the pencil of its row in today's list, or from the
// report's list for a slice of another day, which hands the row to the session as the pencil does.
void TrackedTimeWalkTest::openPast(int id)
{
    if (!myViaWindow) {
        session->EditSlice(storedSlice(id));
        return;
    }
    activate();
    if (listIDs().contains(QString::number(id))) {
        selectSlice(id);
        push("ListButtonCanvas3");
    } else {
        storedSlice(id)->edit();
        settle();
    }
}

void TrackedTimeWalkTest::screenSaver()
{
    const int minutes = 1 + pick(90);
    log(QStringLiteral("screen saver for %1 min").arg(minutes));
    myWaited = true;
    session->ScreenSaverMonitor().activeChanged(true);
    settle();
    advanceSeconds(minutes * 60);
    session->ScreenSaverMonitor().activeChanged(false);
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
    // What runs is cancelled, not removed.
    if (!session->Runs(id)) {
        myRemoved.append(id);
        myWatch.beforeRemoval(id);
        myWatch.removing = id;
    }
    if (!myViaWindow) {
        if (session->Runs(id))
            session->CancelWhatRuns();
        else
            perform(std::make_shared<HMRemoveSliceAction>(session, id));
        myWatch.removing = -1;
        return;
    }
    activate();
    selectSlice(id);
    switch (pick(3)) {
    case 0:
        push("ListButtonCanvas1");
        break;
    case 1:
        list().setFocus();
        QTest::keyClick(&list(), Qt::Key_Backspace);
        break;
    default:
        list().setFocus();
        choose("EditClear");
        break;
    }
    myWatch.removing = -1;
}

// A past slice's start or stop typed anew in the old-slice editor, moved out into time no other
// slice tracks, to the minute, as the editor takes it: never across a day, and never near an
// hour the clocks show twice or skip.
void TrackedTimeWalkTest::typeTime()
{
    const QList<int> stopped = sliceIDs(true);
    if (stopped.isEmpty())
        return;
    const int id = stopped[pick(stopped.size())];
    const bool stop = pick(2) == 0;
    Reading now = read();
    const trackedtime::Slice& slice = *now.slice(id);
    // A slice whose times the file cannot place in one pass of a repeated hour (one that counts
    // nothing there) gets its new length from the first pass, whichever it ran in: the file
    // holds no offset to tell.
    if (trackedtime::passesOf(slice.startText).size() > 1 || trackedtime::passesOf(slice.stopText).size() > 1)
        return;
    // The free time on that side of the slice, up to the neighbour that tracks it or now.
    constexpr qint64 kReach = 6 * 3600;
    qint64 from = stop ? *slice.stop + 1 : slice.start - kReach;
    qint64 to = stop ? std::min(now.now, *slice.stop + kReach) : slice.start - 1;
    // A slice that counts nothing still stands at its moment: the typed time stops there too.
    for (const trackedtime::Slice& other : now.slices) {
        const auto span = spanOf(now, other.id);
        if (other.id == id || !span)
            continue;
        if (stop && (span->from >= *slice.stop || span->to > *slice.stop))
            to = std::min(to, std::max(span->from, *slice.stop));
        if (!stop && (span->to <= slice.start || span->from < slice.start))
            from = std::max(from, std::min(span->to, slice.start));
    }
    const QString day = trackedtime::textOf(stop ? *slice.stop : slice.start).left(10);
    QList<qint64> minutes;
    for (qint64 minute = (from + 59) / 60 * 60; minute <= to; minute += 60) {
        const QString text = trackedtime::textOf(minute);
        if (text.left(10) == day && trackedtime::passesOf(text).size() == 1 &&
            trackedtime::passesOf(trackedtime::textOf(minute - 3600)).size() == 1 &&
            trackedtime::passesOf(trackedtime::textOf(minute + 3600)).size() == 1)
            minutes.append(minute);
    }
    if (minutes.isEmpty())
        return;
    const qint64 typed = minutes[pick(minutes.size())];
    log(QStringLiteral("slice %1: type %2 %3")
            .arg(id)
            .arg(stop ? QStringLiteral("stop") : QStringLiteral("start"), trackedtime::shownOf(typed)));
    myTyped.append(id);
    if (!session->ActiveSlice() || session->ActiveSlice()->id() != id)
        openPast(id);
    if (!session->ActiveSliceIsOld() || session->ActiveSlice()->id() != id)
        return;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(typed);
    if (myViaWindow) {
        auto* field =
            window->findChild<OVTimeField*>(stop ? QStringLiteral("stopTime") : QStringLiteral("startTime"));
        if (!field)
            return;
        const int hour = when.time().hour();
        const OVTimeFormats& formats = *field->formats();
        if (formats.militaryTime)
            field->setDate(hour, when.time().minute(), QString());
        else
            field->setDate(hour % 12 == 0 ? 12 : hour % 12, when.time().minute(),
                           hour < 12 ? formats.AMString : formats.PMString);
        return;
    }
    const auto record = storedSlice(id);
    if (stop)
        record->setStop_time(when);
    else
        record->setStart_time(when);
    record->save();
}

// The main window closed as the user closes it, asked whether to stop what runs, and opened
// again when it closed.
void TrackedTimeWalkTest::closeAndReopen()
{
    if (!myViaWindow)
        return;
    myCloseAnswer = pick(3) == 0 ? CommonStrings::cancelbutton() : CommonStrings::kClose();
    log(QStringLiteral("close the main window (%1), open it again").arg(myCloseAnswer));
    activate();
    const bool closed = window->close();
    myCloseAnswer.clear();
    settle();
    if (!closed)
        return;
    delete window.data();
    settle();
    openWindow();
}

// The program quits as it quits, or dies as a kill leaves it, and launches again on the same
// file: a new session, a new history, and after a kill the recovery a launch runs.
void TrackedTimeWalkTest::relaunch(bool killed)
{
    log(killed ? QStringLiteral("kill, launch again") : QStringLiteral("quit, launch again"));
    ++(killed ? figures.kills : figures.relaunches);
    if (!killed) {
        if (myViaWindow) {
            myCloseAnswer = CommonStrings::kClose();
            activate();
            window->close();
            myCloseAnswer.clear();
        }
        session->StopTracking();
        myMark->retire();
    } else {
        myLastAlive = HMAliveMark::lastMark(myMark->path()).toSecsSinceEpoch();
    }
    // Nothing of the run outlives it: its window, its history, its session and models.
    delete window.data();
    settle();
    programHistory.reset();
    myHistory.reset();
    std::weak_ptr<HMSession> old = session;
    endTheRun();
    myMark.reset();
    if (!old.expired())
        throw std::logic_error("the session of the ended run lives on");
    startSession();
    launch();
    if (killed)
        recoverWhatTheKillLeft(trackerPath(), myMark->path());
}

void TrackedTimeWalkTest::perform(const std::shared_ptr<ovUserAction>& action)
{
    myHistory->perform(action);
}

Turned::Result TrackedTimeWalkTest::turn(bool undoing)
{
    OVUserActionHistory& actions = history();
    if (undoing ? !actions.canUndo() : !actions.CanRedo())
        return Turned::Result::NothingToDo;
    log(undoing ? actions.NextUndoDescription() : actions.NextRedoDescription());
    const qsizetype before = myWatch.turns.size();
    if (myViaWindow) {
        // From the board: a text field with the keyboard takes the Edit menu's Undo and Redo for
        // its own typing.
        activate();
        window->tagCanvas()->setFocus(Qt::OtherFocusReason);
        choose(undoing ? "EditUndo" : "EditRedo");
    } else {
        try {
            undoing ? actions.undoLastAction() : actions.redoLastAction();
        } catch (const std::exception& error) {
            log(QStringLiteral("  refused: ") + QString::fromUtf8(error.what()).left(160));
        }
    }
    if (myWatch.turns.size() == before)
        return Turned::Result::NothingToDo;
    const Turned::Result result = myWatch.turns.last().result;
    if (result == Turned::Result::Done)
        ++(undoing ? figures.undone : figures.redone);
    else if (result == Turned::Result::NothingToDo)
        ++figures.nothingToDo;
    else
        ++figures.refused;
    return result;
}

// (f) Some undos, then as many redos as undos were done: the file says of every second what it
// said before, with the same notes, and the same tags run.
void TrackedTimeWalkTest::undoRedoRun()
{
    if (!history().canUndo())
        return;
    const int k = 1 + pick(5);
    log(QStringLiteral("%1 undos, then as many redos:").arg(k));
    ++figures.runs;
    const QStringList said = whatItSays();
    int undone = 0;
    for (int i = 0; i < k && history().canUndo(); ++i) {
        const Turned::Result result = turn(true);
        settle();
        if (result == Turned::Result::Done)
            ++undone;
        // One that must wait stays at the top: the next would try it again.
        if (result == Turned::Result::Refused)
            break;
    }
    for (int i = 0; i < undone; ++i) {
        const Turned::Result result = turn(false);
        settle();
        if (result != Turned::Result::Done) {
            myBroken =
                QStringLiteral("(f) the redo %1 of %2 after their undos was not done").arg(i + 1).arg(undone);
            return;
        }
    }
    const QStringList saysNow = whatItSays();
    if (saysNow != said)
        myBroken = QStringLiteral(
                       "(f) %1 undos then their redos changed what the file says:\n      before: %2\n      "
                       "after:  %3")
                       .arg(QString::number(undone), said.join(QStringLiteral("; ")),
                            saysNow.join(QStringLiteral("; ")));
}

QStringList TrackedTimeWalkTest::whatItSays()
{
    const Reading now = read();
    // A turn may stop a slice that owes its midnight split: the split comes then rather than
    // at the next tick, and the second between the days that it leaves out is no change.
    // Every span that ends one second before a day begins is read as reaching it, on both sides
    // of the comparison.
    QList<Span> line;
    for (Span span : trackedtime::timeline(trackedtime::trackedSpans(now))) {
        if (trackedtime::textOf(span.to).left(10) != trackedtime::textOf(span.to + 1).left(10))
            span.to += 1;
        if (!line.isEmpty() && line.last().to == span.from && line.last().tags == span.tags)
            line.last().to = span.to;
        else
            line.append(span);
    }
    QStringList said;
    for (const Span& span : line)
        said << QStringLiteral("%1-%2 %3")
                    .arg(trackedtime::shownOf(span.from), trackedtime::shownOf(span.to),
                         span.tags.join(QLatin1Char(',')));
    QStringList notes;
    for (const trackedtime::Slice& slice : now.slices) {
        if (!slice.notes.isEmpty())
            notes << slice.notes;
    }
    notes.sort();
    said << QStringLiteral("notes: ") + notes.join(QLatin1Char(','));
    const trackedtime::Slice* running = now.slice(now.running);
    said << QStringLiteral("runs: ") + (running ? running->tags.join(QLatin1Char(',')) : QString());
    return said;
}

void TrackedTimeWalkTest::refuseWrites(bool refuse) const
{
    fileExecute(refuse ? QStringLiteral("insert into walk_refusal values (1)")
                       : QStringLiteral("delete from walk_refusal"));
}

// The seeds given by hand, first:count; none where HM_WALK_SEEDS is not set.
std::vector<unsigned> seedsGivenByHand()
{
    const QString given = qEnvironmentVariable("HM_WALK_SEEDS");
    if (given.isEmpty())
        return {};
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

// One fixed seed on one road: each its own test, so that the walks run side by side.
struct WalkOfSeed {
    bool viaWindow = false;
    unsigned seed = 0;
};

void PrintTo(const WalkOfSeed& walk, std::ostream* out)
{
    *out << (walk.viaWindow ? "through the main window" : "through the session") << ", seed " << walk.seed;
}

class FixedWalks : public TrackedTimeWalkTest, public ::testing::WithParamInterface<WalkOfSeed> {};

std::vector<WalkOfSeed> fixedWalks()
{
    std::vector<WalkOfSeed> walks;
    // 711001 types a note into the slice a midnight split began, then cancels what runs.
    for (const unsigned seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 711001})
        walks.push_back({false, seed});
    for (const unsigned seed : {14, 16, 18, 19, 21})
        walks.push_back({true, seed});
    return walks;
}

} // namespace

TEST_P(FixedWalks, NoTrackedSecondIsLostOrCountedTwice)
{
    if (!seedsGivenByHand().empty())
        GTEST_SKIP() << "HM_WALK_SEEDS walks the seeds given instead";
    walkSeeds({GetParam().seed}, GetParam().viaWindow);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FixedWalks, ::testing::ValuesIn(fixedWalks()),
                         [](const ::testing::TestParamInfo<WalkOfSeed>& info) {
                             return std::string(info.param.viaWindow ? "Window" : "Session") +
                                    std::to_string(info.param.seed);
                         });

TEST_F(TrackedTimeWalkTest, TheSeedsGivenByHandWalkEachRoad)
{
    const std::vector<unsigned> seeds = seedsGivenByHand();
    if (seeds.empty())
        GTEST_SKIP() << "HM_WALK_SEEDS=first:count names the seeds to walk";
    for (const bool viaWindow : {false, true}) {
        if (walksRoad(viaWindow))
            walkSeeds(seeds, viaWindow);
    }
}

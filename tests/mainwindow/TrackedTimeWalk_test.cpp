// Random walks through a few days of work, checked after every step: clicks on the board, the
// keyboard's toggle, the Recent menu, All Off, "+" and "-", Done and Cancel, interruptions by
// hand and by the screen saver, past slices opened and their times typed or arrowed, the start of
// what runs corrected (in the new slice's window, the interruption's, or Edit Current Slice's,
// and as a list writes it), notes, midnight, the clocks' changes, sleep, refused writes, the main
// window closed and opened again, a quit and a relaunch, a kill and the recovery that follows,
// Undo and Redo singly and in runs, at random moments, in UTC and in zones whose clocks change
// while the walk runs. After each step:
//
//   (a) the slices without a stop are exactly those the session runs and suspends;
//   (b) no two tracked spans overlap (a suspended slice counts up to where its interruption
//       began);
//   (c) no tracked second is lost, but the seconds of the one stored slice the step removed,
//       of the slice the 30-second window started and dropped, the second the midnight split
//       leaves between a day's last second and the next day's first, after a kill the seconds
//       after the run's last alive mark, the seconds a start entered later for what runs gives
//       up, and the seconds a start entered for what runs added that the Cancel of the window it
//       was entered in takes back; what ran before a wait runs through it;
//   (d) every stopped slice's elapsed time is its stop minus its start;
//   (e) no link, note, board place or report requirement points at a row that is gone;
//   (f) after a run of k undos then k redos (k from 1 to 5) every second is tracked under the
//       same tags as before, the notes are the same and the same tags run;
//   (g) no second untracked before a step becomes tracked, but by the undo of a removal that
//       brings back exactly that slice's span, by a time the walk entered, or by the Cancel that
//       puts back the earlier start a window opened with;
//   (h) a stopped slice never runs again and never grows, but by a time the walk typed in the
//       old-slice editor;
//   (i) no note is lost or changed, but with the slice the step removed or its window dropped,
//       by the note the step typed, or by the Cancel of a window opened on a slice that already
//       ran (the midnight split opens one on the new day's slice), which puts back the notes the
//       slice held when the window opened;
//   (j) no stopped slice runs across a local midnight;
//   (k) a time the walk entered is in the file and, for what runs, in the session where the field
//       showed it once entered: typed, one of the moments the wall time typed names (which one is
//       the field's rule, not the walk's: every one of them lies where the walk may put the
//       time, so the field takes it); arrowed, a minute or an hour of real time a click; undone
//       in the field, the moment its last change replaced; handed over as a moment, that moment;
//   (l) the undo of a removal is refused only where another slice tracks a second of the
//       removed slice's span, each read as the session knows it (what runs, and what it tracked
//       and stopped in this run while the row holds what it wrote), else in every reading its
//       row allows;
//   (m) while a slice editor is open (the new slice's, Edit Current Slice's, the interruption's,
//       or a past slice's), the file holds what its fields show, each moment read from a field's
//       text and the name of its clock as the user reads them (ShownTime.h), never through the
//       program's reader: a past slice's row the two moments and the seconds between them,
//       never a negative count; what runs starts there in its row and in the session, and counts
//       from there when Done, Finish, a quit or a stop ends it; a past slice's editor that
//       closed leaves its row as its fields showed it last; one just opened shows a slice the
//       session tracked in this run as it ran, and any other as its row reads.
//
// The walk knows every moment it entered, and what the session held for what ran: a slice lying
// wholly inside one pass of a repeated hour, which the file alone cannot place, is read in the
// pass the walk knows. The old-slice editor opens such a slice the session knows nothing of as
// its first pass (the file holds no offset to tell): one the walk knows ran in the second is
// left as it is. An editor stays open over several steps, its times arrowed both ways, typed and
// undone in their fields, until Done, Save or Cancel.
//
// The suite walks fixed seeds, each a test of its own, through the session and through the
// main window, the seed choosing the zone and the change of its clocks the walk crosses, and
// the pass the C library gives a wall time shown twice with one DST flag, which a local date of
// Qt 6.4 relies on. Seeds from 1,000,000 on walk a night of a change (an autumn's and a spring's,
// and one whose clocks go back with one DST flag) from shortly before it, minutes at a time,
// entering times more often, so that slices run across the change and are corrected in either
// pass. Seeds from 2,000,000 on walk the same nights working in the editors most, a few seconds
// apart. HM_WALK_SEEDS=first:count, HM_WALK_STEPS=n walk more by hand (in place of
// the fixed seeds), HM_WALK_WINDOW=0 or 1 keeps to one of the two roads and HM_WALK_TRACE=1
// shows the file after every step of a walk that broke a rule.
#include "MainWindowFixture.h"
#include "ShownTime.h"
#include "TimeFieldClicks.h"
#include "TrackedTime.h"
#include "controls/OVTimeFormats.h"
#include "core/CommonStrings.h"
#include "editors/OVTimeField.h"
#include "mainwindow/CustomMainToolbar.h"
#include "mainwindow/RecentTagMenu.h"
#include "platform/DateText.h"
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
#include <QScopeGuard>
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
    CorrectStart,
};

// How often each step comes, in the order above. A night walks on for minutes where a day walks
// on for hours, leaves its night for the next midnight less often, and enters times more often.
const std::vector<int> kWeights{22, 3, 2, 2, 14, 4, 2, 1, 6, 7, 4, 3, 4, 2,
                                3,  2, 3, 4, 2,  8, 5, 5, 2, 1, 2, 1, 1, 2};
const std::vector<int> kNightWeights{12, 2, 2, 4, 10, 8, 1, 3, 4, 5, 4, 3, 4, 6,
                                     1,  5, 4, 2, 1,  8, 5, 4, 2, 1, 2, 1, 1, 8};
// A night of editing keeps to the hour around the change, and works in the editors most: times
// of past slices and starts of what runs moved there, undone, kept, saved and cancelled, a few
// seconds apart.
const std::vector<int> kEditingWeights{6, 1,  1, 1, 12, 2, 0, 2, 3, 2, 4, 2, 3, 1,
                                       3, 14, 4, 1, 0,  3, 2, 1, 1, 0, 1, 1, 1, 12};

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

// The nights the seeds from kFirstNightSeed on walk: Berlin's autumn and spring, New York's
// autumn (its clocks go back at 06:00 UTC), and Moscow's hour repeated with one DST flag.
constexpr unsigned kFirstNightSeed = 1'000'000;
// Seeds from here on walk the same nights editing (kEditingWeights).
constexpr unsigned kFirstEditingSeed = 2'000'000;
const std::vector<Place> kNights{
    {"Europe/Berlin", utc(2026, 10, 25, 1)},
    {"Europe/Berlin", utc(2026, 3, 29, 1)},
    {"America/New_York", utc(2026, 11, 1, 6)},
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
    // Times entered, those within an hour of a change of the clocks, and starts of what runs
    // corrected on another clock than the one they began on.
    int entered = 0;
    int enteredNearAChange = 0;
    int correctedAcrossAChange = 0;
    // Changes in a time field undone with its Undo.
    int fieldUndos = 0;
};

// The slice editor open on a slice, as the walk knows it: the moments its fields showed after the
// last step, whether the walk changed them, and the moments each field's changes by the walk
// replaced, newest last, for the field's Undo (the start's under false, the stop's under true).
struct OpenEditor {
    int id = -1;
    bool old = false;
    qint64 start = 0;
    qint64 stop = 0;
    bool changed = false;
    QHash<bool, QList<qint64>> replaced;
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
        const bool removal = dynamic_cast<const HMRemoveSliceAction*>(action.get()) != nullptr;
        // A removal is watched for the slice the step named; one the walk did not ask for names
        // none, and its redo excuses no loss.
        OVUserActionHistory::add(std::make_shared<WatchedAction>(
            std::move(action), removal ? std::exchange(myWatch.removing, -1) : -1, myWatch));
    }

private:
    Watch& myWatch;
};

// A window open on a slice that ran before it opened, and the notes and the start the slice held
// then.
struct OpenedOn {
    int id = -1;
    QString notes;
    QString startText;
    qint64 start = 0;
};

// How the walk enters a time in a field, and the moments it may show then.
struct Entry {
    bool operator==(const Entry&) const = default;
    // Typed, as the field takes a time typed (the wall time on the field's day), or by so many
    // clicks on the arrows of the hours and of the minutes (down where negative).
    bool typed = false;
    int hour = 0;
    int minute = 0;
    int hourClicks = 0;
    int minuteClicks = 0;
    // Arrowed, the one moment the clicks reach, a minute or an hour of real time each. Typed,
    // every moment the wall time names (both passes of an hour the clocks repeat; where they skip
    // it, the moments the clocks before and after the jump give), any of which the field may
    // take by its own rule.
    QList<qint64> moments;
};

// Times the step entered for a slice, as the fields showed them once entered (or as the walk
// handed them over): the start of what runs, or the times of a stopped slice.
struct Entered {
    int id = -1;
    bool running = false;
    qint64 start = 0;
    qint64 stop = 0;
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
    void correctStart();
    void cancel();
    // An entry that moves the shown moment within from and to (whole minutes, on the shown
    // moment's day), typed or arrowed; none where none does. A typed time lies there in every
    // moment it names, and names a moment the clocks show unless skipped is allowed. The field
    // takes each time an arrow's click shows, and each moment typed, only where accepts says so.
    std::optional<Entry> planEntry(qint64 shown, qint64 from, qint64 to, bool typed,
                                   const std::function<bool(qint64)>& accepts, bool skipped = true);
    // The entry made in the field as the user makes it; the moment the field shows then.
    std::optional<qint64> enteredAsShown(OVTimeField& field, const Entry& entry, qint64 before,
                                         QList<qint64>& replaced);
    std::optional<qint64> undoInField(OVTimeField& field, QList<qint64>& replaced, qint64 from, qint64 to);
    // The moment the editor's field of that name shows, read as the user reads it.
    std::optional<qint64> shownIn(const char* name) const;
    // The editor open on the slice, as the walk knows it; a new one where it knew another.
    OpenEditor& editorOn(int id, bool old);
    QString fieldsDisagree(const Reading& is, Step step);
    QString openedAsItRan(const Reading& is);
    void notePutBack(const std::optional<OpenedOn>& opened, const Reading& before);
    void enterInField(OVTimeField& field, const Entry& entry);
    QString describe(const Entry& entry) const;
    void closeAndReopen();
    void relaunch(bool killed);
    void screenSaver();
    void noteInterruptionBegun();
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
    QString enteredTimeMissed(const Reading& is);
    QString undoRefusedWithoutCause(const Reading& is, Step step) const;
    bool knownToTheSession(const trackedtime::Slice& slice) const;
    void noteTrackedThisRun(const Before& was, const Reading& is, Step step);
    // Keeps what the slice held when a window opened on it that it did not start.
    void noteWindowOpening(const Reading& is);
    static QString acrossMidnight(const Reading& is);
    qint64 nowSeconds() const { return HMTimeSliceRecord::wholeSeconds(now()).toSecsSinceEpoch(); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(myRandom); }
    // The choices the editors' steps make beyond those of the walk's first version come from a
    // generator of their own, so that a seed walks the same steps it walked before them.
    int pickInEditor(int count) { return std::uniform_int_distribution<int>(0, count - 1)(myEditorRandom); }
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
    // A night of a change walked minutes at a time.
    bool myNight = false;
    // The first slice of the interruption that runs.
    std::optional<int> myInterruptionFirst;
    qint64 myStart = utc(2026, 3, 2, 9);
    std::mt19937 myRandom;
    std::mt19937 myEditorRandom;
    bool myEditing = false;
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
    // typed, the seconds its entries added, the seconds a later start or a Cancel gave up of what
    // runs, and for a kill the run's last alive mark.
    QList<int> myRemoved;
    QList<int> myTyped;
    QList<Span> myEnteredSpans;
    QList<Span> myGivenUp;
    // What the step entered, for (k).
    QList<Entered> myEntries;
    // The slice whose note the step typed; -1 for none.
    int myNoted = -1;
    std::optional<OpenedOn> myOpenedOn;
    std::optional<qint64> myLastAlive;
    // The step only let time pass: what ran before it runs through it.
    bool myWaited = false;
    // Each removed slice's span as it went, for its put-back, and its row then.
    QHash<int, Span> myRemovedSpans;
    QHash<int, trackedtime::Slice> myRemovedRows;
    // The slices the session tracked and stopped in this run, as their rows held them then.
    QHash<int, trackedtime::Slice> myTrackedThisRun;
    // Each stopped slice's span after the last step, kept after the slice is removed.
    QHash<int, Span> myStopped;
    // The slice editor open after the last step, on the window road; and a past slice's editor
    // that closed in this step, whose row keeps what its fields showed.
    std::optional<OpenEditor> myEditor;
    QList<OpenEditor> myClosedEditors;
};

QString TrackedTimeWalkTest::walk(unsigned seed, int steps, bool viaWindow)
{
    begin(seed, viaWindow);
    ++figures.walks;
    const std::vector<int>& weights = myEditing ? kEditingWeights : myNight ? kNightWeights : kWeights;
    std::discrete_distribution<int> chooser(weights.cbegin(), weights.cend());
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
    myEditorRandom.seed(~seed);
    // The seed names the place, and the walk begins some hours before the moment it crosses; a
    // night some minutes before.
    myNight = seed >= kFirstNightSeed;
    myEditing = seed >= kFirstEditingSeed;
    if (myNight) {
        myPlace = kNights[seed % kNights.size()];
        const int minutes = 10 + pick(80);
        myStart = myPlace.crossed - 60 * minutes - pick(60);
    } else {
        myPlace = kPlaces[seed % kPlaces.size()];
        myStart = myPlace.crossed - 3600 * (2 + pick(22)) - 60 * pick(60);
    }
    TearDown();
    SetUp();
    myPass.emplace(pick(2) == 0 ? testsupport::WallPass::First : testsupport::WallPass::Second);
    myTrackerFolder.emplace();
    myViaWindow = viaWindow;
    myWatch = Watch();
    myWatch.beforeRemoval = [this](int id) {
        const Reading now = read();
        if (const auto span = spanOf(now, id))
            myRemovedSpans.insert(id, *span);
        if (const trackedtime::Slice* row = now.slice(id)) {
            myRemovedRows.insert(id, *row);
            // The slice an interruption suspended is stopped where the interruption began before
            // it goes, as the session stops what it tracked.
            if (id == now.suspended) {
                trackedtime::Slice stopped = *row;
                stopped.stop = now.suspendedEnd;
                stopped.stopText = trackedtime::textOf(now.suspendedEnd);
                stopped.elapsed = QString::number(now.suspendedEnd - row->start);
                myRemovedRows.insert(id, stopped);
                myTrackedThisRun.insert(id, stopped);
            }
        }
    };
    myLog.clear();
    myBroken.clear();
    myRemovedSpans.clear();
    myRemovedRows.clear();
    myTrackedThisRun.clear();
    myInterruptionFirst.reset();
    myOpenedOn.reset();
    myStopped.clear();
    myEditor.reset();
    myClosedEditors.clear();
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
              << figures.relaunches << " relaunches, " << figures.kills << " kills, " << figures.entered
              << " times entered (" << figures.enteredNearAChange
              << " within an hour of a change of the clocks, " << figures.correctedAcrossAChange
              << " starts of what runs on another clock than they began on), " << figures.fieldUndos
              << " undone in their field, " << failed << " broke a rule\n";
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
    myEnteredSpans.clear();
    myGivenUp.clear();
    myEntries.clear();
    myNoted = -1;
    myLastAlive.reset();
    myWaited = false;
    myWatch.turns.clear();
    // The user acts on the window in front: one a sheet left inactive comes forward first.
    if (myViaWindow)
        activate();
    const qint64 offsetBefore = trackedtime::offsetAt(nowSeconds());
    try {
        act(step);
        // On a night, the user whose clocks changed while time passed corrects the start of what
        // runs, begun on the clock before.
        if (myNight && myWaited && trackedtime::offsetAt(nowSeconds()) != offsetBefore)
            correctStart();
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
          noteLost(was, is), acrossMidnight(is), enteredTimeMissed(is), undoRefusedWithoutCause(is, step),
          fieldsDisagree(is, step)}) {
        if (!rule.isEmpty())
            broken << rule;
    }
    myBroken = broken.join(QStringLiteral("\n  "));
    noteWindowOpening(is);
    noteTrackedThisRun(was, is, step);
    if (!session->isInterrupted())
        myInterruptionFirst.reset();
}

void TrackedTimeWalkTest::noteTrackedThisRun(const Before& was, const Reading& is, Step step)
{
    // A new run knows nothing the last one tracked.
    if (step == Step::Relaunch || step == Step::Kill) {
        myTrackedThisRun.clear();
        return;
    }
    for (const int id : {was.reading.running, was.reading.suspended}) {
        const trackedtime::Slice* slice = is.slice(id);
        if (slice && slice->stop && id != is.running && id != is.suspended)
            myTrackedThisRun.insert(id, *slice);
    }
}

bool TrackedTimeWalkTest::knownToTheSession(const trackedtime::Slice& slice) const
{
    const auto tracked = myTrackedThisRun.constFind(slice.id);
    return tracked != myTrackedThisRun.cend() && tracked->startText == slice.startText &&
           tracked->stopText == slice.stopText && tracked->elapsed == slice.elapsed;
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
    myOpenedOn = slice ? OpenedOn{active->id(), slice->notes, slice->startText, slice->start}
                       : OpenedOn{active->id(), {}, {}, 0};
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
    excused += myGivenUp;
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
    QList<Span> excused = myEnteredSpans;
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

// (k)
QString TrackedTimeWalkTest::enteredTimeMissed(const Reading& is)
{
    for (const Entered& entered : myEntries) {
        const trackedtime::Slice* slice = is.slice(entered.id);
        const QString held =
            slice ? QStringLiteral("%1 to %2 (%3 s)").arg(slice->startText, slice->stopText, slice->elapsed)
                  : QStringLiteral("no row");
        if (entered.running) {
            const qint64 counted =
                is.running == entered.id ? session->ActiveSliceStart().toSecsSinceEpoch() : entered.start;
            if (!slice || slice->startText != trackedtime::textOf(entered.start) || counted != entered.start)
                return QStringLiteral(
                           "(k) slice %1: its start was entered as %2; the file holds %3, the session "
                           "counts from %4")
                    .arg(QString::number(entered.id), trackedtime::shownOf(entered.start), held,
                         trackedtime::shownOf(counted));
        } else if (!slice || slice->startText != trackedtime::textOf(entered.start) ||
                   slice->stopText != trackedtime::textOf(entered.stop) ||
                   slice->elapsed != QString::number(entered.stop - entered.start)) {
            return QStringLiteral("(k) slice %1 was entered as %2 to %3; the file holds %4")
                .arg(QString::number(entered.id), trackedtime::shownOf(entered.start),
                     trackedtime::shownOf(entered.stop), held);
        }
    }
    return {};
}

OpenEditor& TrackedTimeWalkTest::editorOn(int id, bool old)
{
    if (!myEditor || myEditor->id != id || myEditor->old != old) {
        if (myEditor && myEditor->old && myEditor->changed)
            myClosedEditors.append(*myEditor);
        myEditor = OpenEditor{id, old, 0, 0, false, {}};
    }
    return *myEditor;
}

// (m) While a slice editor is open (the window road), the file holds what its fields show, read
// as the user reads them: a past slice's row the two moments and the seconds between them, never
// a negative count; what runs starts at the moment its start field shows, in its row and in the
// session, and counts from there when it stops (the walk's reader holds it to that moment). A
// past slice's editor that closed leaves the row as its fields showed it last; one just opened
// shows the slice as it ran.
QString TrackedTimeWalkTest::fieldsDisagree(const Reading& is, Step step)
{
    if (!myViaWindow)
        return {};
    const auto active = session->ActiveSlice();
    const bool open = window && active && session->ActiveSliceIsEditable();
    if (open) {
        editorOn(active->id(), session->ActiveSliceIsOld());
    } else if (myEditor) {
        if (myEditor->old && myEditor->changed)
            myClosedEditors.append(*myEditor);
        myEditor.reset();
    }
    // An undo, a removal or a kill may take back what the editor saved, and a refused write
    // leaves it where the file could not follow.
    const bool takenBack = step == Step::Undo || step == Step::Redo || step == Step::UndoRedoRun ||
                           step == Step::Remove || step == Step::Kill || step == Step::Refused;
    for (const OpenEditor& closed : std::exchange(myClosedEditors, {})) {
        const trackedtime::Slice* slice = is.slice(closed.id);
        if (takenBack || !slice)
            continue;
        if (slice->startText != trackedtime::textOf(closed.start) ||
            slice->stopText != trackedtime::textOf(closed.stop) ||
            slice->elapsed != QString::number(closed.stop - closed.start))
            return QStringLiteral(
                       "(m) slice %1's editor closed showing %2 to %3 (%4 s); the file holds %5 to %6 "
                       "(%7 s)")
                .arg(QString::number(closed.id), showntime::described(closed.start),
                     showntime::described(closed.stop), QString::number(closed.stop - closed.start),
                     slice->startText, slice->stopText, slice->elapsed);
    }
    if (!open)
        return {};
    OpenEditor& editor = *myEditor;
    const trackedtime::Slice* slice = is.slice(editor.id);
    const auto unreadable = [&editor](const char* name, const showntime::Reading& shown) {
        return QStringLiteral("(m) the %1 field of slice %2 shows \"%3\" \"%4\": %5")
            .arg(QLatin1String(name), QString::number(editor.id), shown.text, shown.clock, shown.fault);
    };
    const showntime::Reading start =
        showntime::read(*window->findChild<OVTimeField*>(QStringLiteral("startTime")));
    if (!start.moment)
        return unreadable("start", start);
    editor.start = *start.moment;
    if (!editor.old) {
        const qint64 counted = session->ActiveSliceStart().toSecsSinceEpoch();
        if (counted != editor.start || (slice && slice->startText != trackedtime::textOf(editor.start)))
            return QStringLiteral(
                       "(m) the start field of slice %1 shows %2; the session counts from %3, the file "
                       "holds %4")
                .arg(QString::number(editor.id), showntime::described(editor.start),
                     showntime::described(counted), slice ? slice->startText : QStringLiteral("no row"));
        myReader.enteredStart(editor.id, trackedtime::textOf(editor.start), editor.start);
        return {};
    }
    const showntime::Reading stop =
        showntime::read(*window->findChild<OVTimeField*>(QStringLiteral("stopTime")));
    if (!stop.moment)
        return unreadable("stop", stop);
    editor.stop = *stop.moment;
    const QString shown = QStringLiteral("%1 to %2 (%3 s)")
                              .arg(showntime::described(editor.start), showntime::described(editor.stop),
                                   QString::number(editor.stop - editor.start));
    if (editor.stop < editor.start)
        return QStringLiteral("(m) the fields of slice %1 show %2, a negative length")
            .arg(QString::number(editor.id), shown);
    if (!slice)
        return {};
    if (slice->startText != trackedtime::textOf(editor.start) ||
        slice->stopText != trackedtime::textOf(editor.stop) ||
        slice->elapsed != QString::number(editor.stop - editor.start))
        return QStringLiteral("(m) the fields of slice %1 show %2; the file holds %3 to %4 (%5 s)")
            .arg(QString::number(editor.id), shown, slice->startText, slice->stopText, slice->elapsed);
    if (!editor.changed)
        return openedAsItRan(is);
    // Changed in the editor, the slice lies where its fields put it.
    trackedtime::Slice entered = *slice;
    entered.start = editor.start;
    entered.stop = editor.stop;
    myReader.enteredTimes(entered);
    return {};
}

// A past slice's editor just opened (the window road) shows a slice the session tracked in this
// run as it ran, and any other as its row reads: a slice lying wholly inside one pass of a
// repeated hour in either pass.
QString TrackedTimeWalkTest::openedAsItRan(const Reading& is)
{
    const auto active = session->ActiveSlice();
    const trackedtime::Slice* slice = active ? is.slice(active->id()) : nullptr;
    const std::optional<qint64> start = shownIn("startTime");
    const std::optional<qint64> stop = shownIn("stopTime");
    // Fields that show no moment are for (m) to tell.
    if (!slice || !slice->stop || !start || !stop)
        return {};
    const QString shown =
        QStringLiteral("%1 to %2").arg(showntime::described(*start), showntime::described(*stop));
    // A slice removed and put back by an undo is a row read anew.
    if (knownToTheSession(*slice) && !myRemovedSpans.contains(slice->id)) {
        if (*start == slice->start && *stop == *slice->stop)
            return {};
        return QStringLiteral(
                   "(m) the editor opens slice %1, which the session tracked from %2 to %3 in this run, "
                   "as %4")
            .arg(QString::number(slice->id), showntime::described(slice->start),
                 showntime::described(*slice->stop), shown);
    }
    for (const Span& reading : trackedtime::readingsOf(*slice)) {
        if (reading.from == *start && reading.to == *stop)
            return {};
    }
    return QStringLiteral("(m) the editor opens slice %1, stored from %2 to %3 (%4 s), as %5")
        .arg(QString::number(slice->id), slice->startText, slice->stopText, slice->elapsed, shown);
}

// (l) Only an undo's refusal is weighed here; what an undo brings back is (g)'s.
QString TrackedTimeWalkTest::undoRefusedWithoutCause(const Reading& is, Step step) const
{
    // A run of turns changes what the next turn meets, and a file that refuses every write
    // refuses an undo for that.
    if (step != Step::Undo)
        return {};
    const auto counts = [](const Span& span) { return span.from < span.to; };
    for (const Turned& turned : myWatch.turns) {
        if (!turned.undo || turned.removal < 0 || turned.result != Turned::Result::Refused)
            continue;
        const trackedtime::Slice removed = myRemovedRows.value(turned.removal);
        const QList<Span> spans = knownToTheSession(removed)
                                      ? QList<Span>{myRemovedSpans.value(turned.removal)}
                                      : trackedtime::readingsOf(removed);
        for (const trackedtime::Slice& other : is.slices) {
            if (other.id == turned.removal)
                continue;
            const bool known = other.id == is.running || other.id == is.suspended || knownToTheSession(other);
            const auto span = spanOf(is, other.id);
            const QList<Span> readings = known && span ? QList<Span>{*span} : trackedtime::readingsOf(other);
            for (const Span& reading : readings) {
                for (const Span& removedSpan : spans) {
                    if (counts(reading) && counts(removedSpan) && reading.from < removedSpan.to &&
                        removedSpan.from < reading.to)
                        return {};
                }
            }
        }
        return QStringLiteral("(l) the undo of the removal of slice %1 (%2 to %3) was refused, though no "
                              "slice tracks a second of it")
            .arg(QString::number(turned.removal),
                 trackedtime::shownOf(myRemovedSpans.value(turned.removal).from),
                 trackedtime::shownOf(myRemovedSpans.value(turned.removal).to));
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
        const int minutes = 1 + pick(myNight ? 40 : 300);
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
        // On to some minutes before the change of the clocks the walk crosses, while it lies ahead;
        // on a night, as often some minutes after it, so that what runs runs across it.
        const qint64 to = myPlace.crossed + 60 * (myNight ? 90 - pick(180) : -pick(90));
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
        cancel();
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
    case Step::CorrectStart:
        correctStart();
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
        const int minutes = 1 + pick(myNight ? 60 : 600);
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

// Cancel, with the button or with Escape. A window opened on a slice that already ran puts back
// what the slice held when it opened, its start with it: a start entered since goes back.
void TrackedTimeWalkTest::cancel()
{
    if (!session->ActiveSlice() || session->ActiveSliceIsOld() || !session->ActiveSliceIsEditable())
        return;
    log(QStringLiteral("Cancel"));
    const std::optional<OpenedOn> opened = myOpenedOn;
    const Reading before = read();
    if (myViaWindow && pick(2) == 0) {
        push("cancelButton");
    } else if (myViaWindow) {
        auto& notes = window->noteEditor()->notesInterface();
        notes.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &notes, Qt::Key_Escape);
    } else if (session->isInterrupted()) {
        session->CancelInterruption();
    } else {
        session->CancelActiveSlice();
    }
    notePutBack(opened, before);
}

// A window opened on a slice that already ran, cancelled, puts back what the slice held when it
// opened, its start with it: a start entered since goes back.
void TrackedTimeWalkTest::notePutBack(const std::optional<OpenedOn>& opened, const Reading& before)
{
    const auto active = session->ActiveSlice();
    if (!opened || !active || active->id() != opened->id || session->ActiveSliceIsEditable() ||
        session->ActiveSliceIsOld())
        return;
    myReader.enteredStart(opened->id, opened->startText, opened->start);
    const trackedtime::Slice* was = before.slice(opened->id);
    if (was && was->start < opened->start)
        myGivenUp.append({was->start, opened->start, {}});
    else if (was && opened->start < was->start)
        myEnteredSpans.append({opened->start, was->start, {}});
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
        const auto began = qScopeGuard([this] { noteInterruptionBegun(); });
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

// The slice an interruption begins with: the one it suspends ends where that one starts, while
// that one is there.
void TrackedTimeWalkTest::noteInterruptionBegun()
{
    if (session->isInterrupted() && session->ActiveSlice() && !myInterruptionFirst)
        myInterruptionFirst = session->ActiveSlice()->id();
}

void TrackedTimeWalkTest::screenSaver()
{
    const int minutes = 1 + pick(90);
    log(QStringLiteral("screen saver for %1 min").arg(minutes));
    myWaited = true;
    session->ScreenSaverMonitor().activeChanged(true);
    settle();
    noteInterruptionBegun();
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
    // What runs is cancelled, not removed: a window opened on it puts back what it held then.
    const std::optional<OpenedOn> opened = session->Runs(id) ? myOpenedOn : std::nullopt;
    const Reading before = read();
    const auto putBack = qScopeGuard([this, &opened, &before] { notePutBack(opened, before); });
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

// The free time next to a moment of a slice, up to the nearest span of another slice (one that
// counts nothing still stands at its moment) and within reach: before it, or after it up to
// now. The slice the step ignores is no neighbour.
std::pair<qint64, qint64> freeTimeBy(const Reading& now, int id, qint64 moment, bool after, int ignoring)
{
    constexpr qint64 kReach = 6 * 3600;
    qint64 from = after ? moment + 1 : moment - kReach;
    qint64 to = after ? std::min(now.now, moment + kReach) : moment - 1;
    for (const trackedtime::Slice& other : now.slices) {
        if (other.id == id || other.id == ignoring)
            continue;
        const qint64 end =
            other.id == now.suspended ? std::min(now.suspendedEnd, now.now) : other.stop.value_or(now.now);
        const Span span{other.start, std::max(end, other.start), {}};
        if (after && (span.from >= moment || span.to > moment))
            to = std::min(to, std::max(span.from, moment));
        if (!after && (span.to <= moment || span.from < moment))
            from = std::max(from, std::min(span.to, moment));
    }
    return {from, to};
}

// The moments an entry's changes replaced, oldest first: the moment shown, and for the arrows the
// one each click showed but the last, as each click is a change of its own.
QList<qint64> replacedBy(qint64 shown, const Entry& entry)
{
    QList<qint64> replaced{shown};
    if (entry.typed)
        return replaced;
    qint64 at = shown - shown % 60;
    for (const auto& [clicks, step] :
         {std::pair{entry.hourClicks, 3600}, std::pair{entry.minuteClicks, 60}}) {
        for (int i = 0; i < std::abs(clicks); ++i) {
            at += clicks > 0 ? step : -step;
            replaced.append(at);
        }
    }
    replaced.removeLast();
    return replaced;
}

// A past slice's start or stop entered anew in the old-slice editor, typed or arrowed, or the
// field's last change undone, moved on into time no other slice tracks or back into the slice's
// own, and kept on its day, as the editor takes it: anywhere the clocks show, in the hours they
// repeat and next to those they skip too. The editor open on a past slice stays open for several
// steps as often as not, its times moved back and forth.
void TrackedTimeWalkTest::typeTime()
{
    const QList<int> stopped = sliceIDs(true);
    if (stopped.isEmpty())
        return;
    const auto active = session->ActiveSlice();
    const int picked = stopped[pick(stopped.size())];
    const bool keepOpen =
        active && session->ActiveSliceIsOld() && stopped.contains(active->id()) && pickInEditor(4) != 0;
    const int id = keepOpen ? active->id() : picked;
    const bool stop = pick(2) == 0;
    const bool typed = pick(2) == 0;
    // On the window road, as often as once in four, the field's last change undone instead.
    const bool undo = myViaWindow && pickInEditor(4) == 0;
    const auto readsAsKnown = [this, id] {
        const Reading now = read();
        const trackedtime::Slice* slice = now.slice(id);
        if (!slice || !slice->stop || !slice->fault.isEmpty())
            return false;
        // The window road reads what the editor shows once it is open.
        if (myViaWindow)
            return true;
        const QList<Span> readings = trackedtime::readingsOf(*slice);
        return !readings.isEmpty() && readings.first().from == slice->start &&
               readings.first().to == *slice->stop;
    };
    // A slice the session knows nothing of is read as its row alone reads: one lying wholly
    // inside one pass of a repeated hour as the first pass, whichever it ran in. The user would
    // see another time than the one they mean.
    if (!readsAsKnown())
        return;
    if (!session->ActiveSlice() || session->ActiveSlice()->id() != id) {
        log(QStringLiteral("open past slice %1").arg(id));
        openPast(id);
        if (myViaWindow && session->ActiveSliceIsOld() && session->ActiveSlice()->id() == id) {
            myBroken = openedAsItRan(read());
            if (!myBroken.isEmpty())
                return;
        }
    }
    if (!session->ActiveSliceIsOld() || session->ActiveSlice()->id() != id)
        return;
    const Reading now = read();
    const trackedtime::Slice& slice = *now.slice(id);
    // The times as the user sees them: in the fields on the window road, where they must show
    // the slice as the walk knows it ran (see readsAsKnown).
    qint64 start = slice.start;
    qint64 end = *slice.stop;
    OVTimeField* field = nullptr;
    if (myViaWindow) {
        const std::optional<qint64> startShown = shownIn("startTime");
        const std::optional<qint64> endShown = shownIn("stopTime");
        field =
            window->findChild<OVTimeField*>(stop ? QStringLiteral("stopTime") : QStringLiteral("startTime"));
        // A field that shows no moment is (m)'s to tell.
        if (!field || !startShown || !endShown || *startShown != slice.start || *endShown != *slice.stop)
            return;
        start = *startShown;
        end = *endShown;
    }
    const qint64 replaced = stop ? end : start;
    // Into free time, or back into the slice's own: the editor keeps a slice a minute long at
    // least.
    const qint64 from = stop ? start + 60 : freeTimeBy(now, id, replaced, false, -1).first;
    const qint64 to = stop ? freeTimeBy(now, id, replaced, true, -1).second : end - 60;
    std::optional<qint64> moment;
    if (undo) {
        moment = undoInField(*field, editorOn(id, true).replaced[stop], from, to);
        if (!moment)
            return;
    } else {
        // So does each time an arrow's click shows on the way.
        const std::optional<Entry> entry =
            planEntry(replaced, from, to, typed, [start, end, stop](qint64 moment) {
                return stop ? moment >= start + 60 : moment <= end - 60;
            });
        if (!entry)
            return;
        log(QStringLiteral("slice %1: %2 %3")
                .arg(id)
                .arg(stop ? QStringLiteral("stop") : QStringLiteral("start"), describe(*entry)));
        if (myViaWindow) {
            moment = enteredAsShown(*field, *entry, replaced, editorOn(id, true).replaced[stop]);
            if (!moment)
                return;
        } else {
            // What the editor hands over: the moment it chose, one the wall time typed names.
            moment = entry->moments[entry->typed ? pickInEditor(entry->moments.size()) : 0];
            const auto record = storedSlice(id);
            const QDateTime when = platform::DateText::heldMoment(*moment * 1000);
            if (stop)
                record->setStop_time(when);
            else
                record->setStart_time(when);
            record->save();
        }
    }
    if (myViaWindow)
        editorOn(id, true).changed = true;
    myTyped.append(id);
    trackedtime::Slice entered = slice;
    entered.start = stop ? start : *moment;
    entered.stop = stop ? *moment : end;
    entered.startText = trackedtime::textOf(entered.start);
    entered.stopText = trackedtime::textOf(*entered.stop);
    entered.elapsed = QString::number(*entered.stop - entered.start);
    myReader.enteredTimes(entered);
    myEntries.append({id, false, entered.start, *entered.stop});
    // What it grew by is newly tracked; what it gave up, no loss.
    const bool grew = stop ? *moment > end : *moment < start;
    if (grew)
        myEnteredSpans.append(stop ? Span{end, *moment, {}} : Span{*moment, start, {}});
    else
        myGivenUp.append(stop ? Span{*moment, end, {}} : Span{start, *moment, {}});
}

// The start of what runs corrected: in the window open on it (the new slice's, the
// interruption's, or the one Edit Current Slice opens), typed or arrowed or its last change
// undone, or written as a list writes it, as a wall time. Moved back into time no other slice
// tracks, or on into the time it ran (which it gives up, or which the slice an interruption
// suspended tracks on to), on its day, never before the slice an interruption suspended began.
void TrackedTimeWalkTest::correctStart()
{
    const auto active = session->ActiveSlice();
    if (!active || session->ActiveSliceIsOld())
        return;
    const int id = active->id();
    const bool asList = !myViaWindow && pick(2) == 0;
    const bool typed = asList || pick(2) == 0;
    // On the window road, as often as once in four, the field's last change undone instead.
    const bool undo = myViaWindow && pickInEditor(4) == 0;
    if (!asList && !session->ActiveSliceIsEditable()) {
        // Edit Current Slice is offered for what runs outside an interruption.
        if (session->isInterrupted())
            return;
        log(QStringLiteral("Edit Current Slice"));
        if (myViaWindow) {
            activate();
            choose("EditSlice");
        } else {
            session->setActiveSliceIsEditable(true);
        }
        settle();
        if (!session->ActiveSliceIsEditable() || !session->ActiveSlice() ||
            session->ActiveSlice()->id() != id)
            return;
        // A Cancel puts back the start it holds now.
        noteWindowOpening(read());
    }
    const Reading now = read();
    const trackedtime::Slice* slice = now.slice(id);
    if (!slice || now.running != id)
        return;
    qint64 start = slice->start;
    OVTimeField* field = nullptr;
    if (myViaWindow) {
        activate();
        field = window->findChild<OVTimeField*>(QStringLiteral("startTime"));
        const std::optional<qint64> shown = shownIn("startTime");
        // A field that shows no moment is (m)'s to tell.
        if (!field || !shown)
            return;
        start = *shown;
    }
    // The slice an interruption suspended ends where the interruption's first slice begins: it
    // gives way to that slice's start.
    const bool firstPart = now.suspended >= 0 && myInterruptionFirst == id;
    qint64 from = freeTimeBy(now, id, start, false, firstPart ? now.suspended : -1).first;
    // The window takes no start after now, nor one before the slice an interruption suspended.
    const trackedtime::Slice* suspended = now.slice(now.suspended);
    const qint64 earliest = suspended ? suspended->start : 0;
    from = std::max(from, earliest);
    std::optional<qint64> moment;
    if (undo) {
        moment = undoInField(*field, editorOn(id, false).replaced[false], from, now.now);
        if (!moment)
            return;
    } else {
        const std::optional<Entry> entry = planEntry(
            start, from, now.now, typed,
            [earliest, &now](qint64 moment) { return moment >= earliest && moment <= now.now; }, !asList);
        if (!entry)
            return;
        log(QStringLiteral("start of slice %1: %2%3")
                .arg(id)
                .arg(describe(*entry), asList ? QStringLiteral(" as a list writes it") : QString()));
        if (myViaWindow) {
            moment = enteredAsShown(*field, *entry, start, editorOn(id, false).replaced[false]);
            if (!moment)
                return;
        } else if (asList) {
            const auto copy = storedSlice(id);
            copy->setField(QStringLiteral("start_time"),
                           trackedtime::textOf(entry->moments.first()).left(11) +
                               QStringLiteral("%1:%2:00")
                                   .arg(entry->hour, 2, 10, QLatin1Char('0'))
                                   .arg(entry->minute, 2, 10, QLatin1Char('0')));
            copy->save();
            // The session reads the wall time in one of the moments it names, and counts from it.
            moment = session->ActiveSliceStart().toSecsSinceEpoch();
            if (!entry->moments.contains(*moment)) {
                myBroken = QStringLiteral("(k) slice %1: its start written as %2, the session counts from %3")
                               .arg(QString::number(id), describe(*entry), trackedtime::shownOf(*moment));
                return;
            }
        } else {
            // What the editor hands over: the moment it chose, one the wall time typed names.
            moment = entry->moments[entry->typed ? pickInEditor(entry->moments.size()) : 0];
            active->setStart_time(platform::DateText::heldMoment(*moment * 1000));
            active->save();
        }
    }
    myReader.enteredStart(id, trackedtime::textOf(*moment), *moment);
    myEntries.append({id, true, *moment, 0});
    if (trackedtime::offsetAt(start) != trackedtime::offsetAt(now.now))
        ++figures.correctedAcrossAChange;
    if (*moment < start)
        myEnteredSpans.append({*moment, start, {}});
    else if (firstPart)
        myEnteredSpans.append({start, *moment, {}});
    else
        myGivenUp.append({start, *moment, {}});
}

std::optional<Entry> TrackedTimeWalkTest::planEntry(qint64 shown, qint64 from, qint64 to, bool typed,
                                                    const std::function<bool(qint64)>& accepts, bool skipped)
{
    // The field's day, as its clock shows it: no entry leaves it.
    const qint64 dayWall = trackedtime::wallOf(shown) - trackedtime::wallOf(shown) % 86400;
    const auto onTheDay = [dayWall](qint64 moment) {
        const qint64 wall = trackedtime::wallOf(moment);
        return wall >= dayWall && wall < dayWall + 86400;
    };
    QList<Entry> entries;
    if (typed) {
        // Which of the moments a wall time names the field takes is its own rule: each of them
        // must lie where the walk may put the time.
        for (qint64 wall = dayWall; wall < dayWall + 86400; wall += 60) {
            const QList<qint64> named = trackedtime::passesOfWall(wall, skipped);
            const bool fits = std::all_of(named.cbegin(), named.cend(), [&](qint64 moment) {
                return moment >= from && moment <= to && onTheDay(moment) && accepts(moment);
            });
            if (!named.isEmpty() && fits && !named.contains(shown))
                entries.append(
                    {true, int((wall - dayWall) / 3600), int((wall - dayWall) / 60 % 60), 0, 0, named});
        }
    } else {
        // The arrows step from the minute shown, its seconds dropped; a few hours' clicks at most,
        // the minutes' clicks the fewer way (an hour too far, then minutes back, where that is
        // fewer), each time a click shows taken by the window and on the field's day.
        constexpr qint64 kClicksReach = 3 * 3600;
        const qint64 base = shown - shown % 60;
        const auto takesEach = [&](const Entry& entry) {
            qint64 shownThen = base;
            for (const auto& [clicks, step] :
                 {std::pair{entry.hourClicks, 3600}, std::pair{entry.minuteClicks, 60}}) {
                for (int i = 0; i < std::abs(clicks); ++i) {
                    shownThen += clicks > 0 ? step : -step;
                    if (!onTheDay(shownThen) || !accepts(shownThen))
                        return false;
                }
            }
            return true;
        };
        const qint64 first = std::max(from, base - kClicksReach);
        for (qint64 moment = first + (60 - first % 60) % 60; moment <= std::min(to, base + kClicksReach);
             moment += 60) {
            if (moment == base || !onTheDay(moment))
                continue;
            const qint64 minutes = (moment - base) / 60;
            const qint64 nearestHours = (minutes + (minutes < 0 ? -30 : 30)) / 60;
            for (const qint64 hours : {nearestHours, minutes / 60}) {
                const Entry entry{false, 0, 0, int(hours), int(minutes - 60 * hours), {moment}};
                if (takesEach(entry)) {
                    entries.append(entry);
                    break;
                }
            }
        }
    }
    if (entries.isEmpty())
        return std::nullopt;
    // As often as not, where there is one, an entry within an hour of a change of the clocks.
    QList<Entry> nearAChange;
    for (const Entry& entry : entries) {
        const qint64 moment = entry.moments.constFirst();
        if (trackedtime::offsetAt(moment - 3600) != trackedtime::offsetAt(moment + 3600))
            nearAChange.append(entry);
    }
    const QList<Entry>& chosen = !nearAChange.isEmpty() && pick(2) == 0 ? nearAChange : entries;
    Entry entry = chosen[pick(chosen.size())];
    // In an hour the clocks repeat, as often as not, the hour's arrow once: the same wall time in
    // the other pass, which only the clock's name tells apart.
    const qint64 base = shown - shown % 60;
    for (const Entry& other : entries) {
        if (!other.typed && other.minuteClicks == 0 && std::abs(other.hourClicks) == 1 &&
            trackedtime::wallOf(other.moments.constFirst()) == trackedtime::wallOf(base) &&
            pickInEditor(2) == 0)
            entry = other;
    }
    ++figures.entered;
    if (nearAChange.contains(entry))
        ++figures.enteredNearAChange;
    return entry;
}

std::optional<qint64> TrackedTimeWalkTest::shownIn(const char* name) const
{
    auto* field = window->findChild<OVTimeField*>(QLatin1String(name));
    return field ? showntime::read(*field).moment : std::nullopt;
}

// (k) The moment the field shows once the entry is made: a typed time one of the moments its
// wall time names, an arrowed one the moment its clicks reach. Each of those the window takes,
// and the field shows nothing else: none, and the rule broken, where it does. The moments the
// entry's changes replaced go on the field's list for its Undo.
std::optional<qint64> TrackedTimeWalkTest::enteredAsShown(OVTimeField& field, const Entry& entry,
                                                          qint64 before, QList<qint64>& replaced)
{
    enterInField(field, entry);
    settle();
    const showntime::Reading shown = showntime::read(field);
    if (shown.moment && entry.moments.contains(*shown.moment)) {
        log(QStringLiteral("  the field shows %1").arg(showntime::described(*shown.moment)));
        replaced += replacedBy(before, entry);
        return shown.moment;
    }
    QStringList named;
    for (const qint64 moment : entry.moments)
        named << showntime::described(moment);
    myBroken =
        QStringLiteral("(k) %1 in the field %2: it shows \"%3\" \"%4\"%5, where %6 %7")
            .arg(describe(entry), field.objectName(), shown.text, shown.clock,
                 shown.moment ? QStringLiteral(" (%1)").arg(showntime::described(*shown.moment))
                              : QStringLiteral(": ") + shown.fault,
                 entry.typed ? QStringLiteral("the time typed names") : QStringLiteral("the clicks reach"),
                 named.join(QStringLiteral(" or ")));
    return std::nullopt;
}

// The field's Undo (Ctrl+Z, the keyboard in the field) of the walk's last change in it: the
// field shows again the moment that change replaced, where that lies between from and to. The
// moment it shows, or none where there was no change to undo or the field broke the rule.
std::optional<qint64> TrackedTimeWalkTest::undoInField(OVTimeField& field, QList<qint64>& replaced,
                                                       qint64 from, qint64 to)
{
    if (replaced.isEmpty() || replaced.last() < from || replaced.last() > to ||
        !field.allowsTextCommand(QStringLiteral("EditUndo")))
        return std::nullopt;
    const qint64 back = replaced.takeLast();
    log(QStringLiteral("%1: Ctrl+Z, back to %2").arg(field.objectName(), showntime::described(back)));
    ++figures.fieldUndos;
    field.timefield->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field.timefield, Qt::Key_Z, Qt::ControlModifier);
    settle();
    const showntime::Reading shown = showntime::read(field);
    if (shown.moment == back)
        return back;
    myBroken = QStringLiteral(
                   "(k) the Undo in the field %1 shows \"%2\" \"%3\", not the %4 the last change replaced")
                   .arg(field.objectName(), shown.text, shown.clock, showntime::described(back));
    return std::nullopt;
}

// A time typed as the field takes a time typed, or the arrows clicked as the user clicks them:
// the minutes chosen with a click, the hours with Shift-Tab from there.
void TrackedTimeWalkTest::enterInField(OVTimeField& field, const Entry& entry)
{
    if (entry.typed) {
        const OVTimeFormats& formats = *field.formats();
        if (formats.militaryTime)
            field.setDate(entry.hour, entry.minute, QString());
        else
            field.setDate(entry.hour % 12 == 0 ? 12 : entry.hour % 12, entry.minute,
                          entry.hour < 12 ? formats.AMString : formats.PMString);
        return;
    }
    for (const auto& [hours, clicks] :
         {std::pair{true, entry.hourClicks}, std::pair{false, entry.minuteClicks}}) {
        if (clicks == 0)
            continue;
        timefieldtest::clickMinutes(field);
        if (hours)
            QTest::keyClick(field.timefield, Qt::Key_Backtab, Qt::ShiftModifier);
        for (int i = 0; i < std::abs(clicks); ++i)
            QTest::mouseClick(clicks > 0 ? field.upArrow() : field.downArrow(), Qt::LeftButton);
    }
}

QString TrackedTimeWalkTest::describe(const Entry& entry) const
{
    if (entry.typed)
        return QStringLiteral("typed %1:%2")
            .arg(entry.hour, 2, 10, QLatin1Char('0'))
            .arg(entry.minute, 2, 10, QLatin1Char('0'));
    return QStringLiteral("arrowed %1 h %2 min").arg(entry.hourClicks).arg(entry.minuteClicks);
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
    // The nights: 1000000 and 1000028 Berlin's autumn, 1000001 and 1000013 its spring, 1000002
    // and 1000014 New York's autumn, 1000063 Moscow's hour repeated with one DST flag.
    for (const unsigned seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 711001, 1000001, 1000014, 1000028, 1000063})
        walks.push_back({false, seed});
    for (const unsigned seed : {14, 16, 18, 19, 21, 1000000, 1000002, 1000013})
        walks.push_back({true, seed});
    // Nights of editing: 2000016 moves a past slice's start and stop into the second pass of
    // Berlin's repeated hour, 2000088 the start of what runs into the first pass by the hour's
    // arrow, 2000264 a past slice's start on by an hour and back a few minutes, and 2000427
    // cancels Edit Current Slice after its start went through the other pass of the start it
    // opened on (Moscow's hour repeated with one DST flag), then opens it again.
    for (const unsigned seed : {2000016, 2000088, 2000264, 2000427})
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

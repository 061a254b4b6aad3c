#pragma once

#include "core/OVBroadcasterInterface.h"
#include "core/OVListenerInterface.h"
#include "records/OVUnattendedWrite.h"
#include "tracking/HMLeftRunningSlices.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMSliceCopy.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/SliceTimes.h"
#include "tracking/hmTagStatusManager.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Timer;
}

class HMActiveSliceTimer;
class HMScreenSaverMonitor;
class HMSleepMonitor;
class HMTag;
class HMTimeSliceRecord;
class HMTimeTagRecord;
class MidnightTimer;

// The one object that runs time tracking (Models::Session). It owns the active time slice
// (the row being tracked now, or a past slice opened for editing), decides when a change of
// tags changes that slice in place and when it stops it and continues in a new one, and
// tells every view about each change on the event bus, with itself as the source:
//
//   "ActiveSliceChanged"     ("value": the slice or nil)  at every set of ActiveSlice
//   "ActiveSliceIsEditable"  ("value": Boolean)           when the editable flag changes
//   "ActiveSliceIsOld"       ("value": Boolean)           at every set of ActiveSliceIsOld
//   "ActiveSliceTagsChanged" ("on"/"off": the tag, only for a single change in place;
//                             "TimeSlice": the active slice)  after a change of its tags,
//                             and once an operation leaves another slice active, or none
//   "EditorTimerRestarted"   (nothing)                    at every restart of the window
//
// A new slice stays editable for 30 seconds after its last change, so that quick clicks
// shape one slice; a slice the window started that is still empty (no tags, no note) when the
// window closes is deleted. A slice that already ran is never dropped so: the window opened on
// it again (by the menu, a list, the midnight split) is cancelled by putting back what the
// slice held when it opened, and the slice runs on. Events go
// out synchronously, in the middle of each operation, so listeners see every intermediate
// state. A view of the active slice's tags needs no other event: when an operation leaves
// another slice active than the one the views last heard the tags of (a stop, a new slice, a
// slice dropped or deleted), the session tells them once the operation ends, whoever called
// it.
//
// The window's seconds are the wall clock's: an action that comes after the clock passed them
// (set forward, or woken) finds the window closed, before its timer's tick.
//
// Each operation that writes is one unit: one transaction, committed when the operation
// ends (one sync to disk per user action) and rolled back when it fails, so no action is
// ever half stored. After a rollback the session takes back the state it had before the
// action, read again from the file, and tells its listeners. A slice whose row was deleted
// by someone else (a list) counts as stopped: the session forgets it, logs a status entry
// and goes on.
//
// A running slice's elapsed time counts from the moment it began, which the session's copy of the
// slice holds as an instant (HMTimeSliceRecord::moments) from when it is first known, on every
// road that stops the slice: a start read back as text names the first pass of the hour repeated
// when summer time ends, and another moment once the zone has changed. A start an editor gives
// the copy is the instant the editor chose; one changed elsewhere is read on the clock of the
// start it replaces, never after then (see HMTimeSliceRecord::reload). The session also keeps the
// instant under each stored start its slices have had, so that a copy read afresh from a row, and
// a start put back, find the pass they were held in.
//
// While a slice runs, the run marks itself alive every few seconds (HMSessionHooks::
// markAlive); after a kill or a crash, StopSlicesLeftRunning gives the slices that run left
// without a stop that last mark as their stop, and the slice an interruption suspended the
// moment the interruption began, as a quit would.
//
// State lives in memory only and starts idle at every launch. Everything runs on the main
// thread; every failure passes to the caller.
class HMSession final : public hmTagStatusManager,
                        public OVBroadcasterInterface,
                        public OVListenerInterface,
                        public std::enable_shared_from_this<HMSession> {
public:
    // The events go out and are told apart by these names only, so a misspelt name does not compile.
    static constexpr QLatin1String kActiveSliceChanged{"ActiveSliceChanged"};
    static constexpr QLatin1String kActiveSliceIsEditable{"ActiveSliceIsEditable"};
    static constexpr QLatin1String kActiveSliceIsOld{"ActiveSliceIsOld"};
    static constexpr QLatin1String kActiveSliceTagsChanged{"ActiveSliceTagsChanged"};
    static constexpr QLatin1String kEditorTimerRestarted{"EditorTimerRestarted"};
    // Their named values, read and written under these keys only.
    static constexpr QLatin1String kValueParameter{"value"};
    static constexpr QLatin1String kOnParameter{"on"};
    static constexpr QLatin1String kOffParameter{"off"};
    static constexpr QLatin1String kTimeSliceParameter{"TimeSlice"};

    // Makes the screen-saver and sleep monitors and lets them listen (on the buses of
    // platform::DBusBuses), makes the midnight timer and listens to it, registers the
    // session on the bus and becomes the editor of time slices opened from a list.
    HMSession();
    ~HMSession() override;
    HMSession(const HMSession&) = delete;
    HMSession& operator=(const HMSession&) = delete;

    // ---- the tag switch (hmTagStatusManager) ----

    // Switches the tag on or off in the active slice. When no slice is editable, the running
    // slice (if any) is stopped now and tracking continues in a new slice holding its tags.
    void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) override;
    // Whether the tag is on in the active slice; false when idle.
    bool TagStatus(const std::shared_ptr<HMTag>& tag) override;
    // What a switch made now acts on: a past slice under edit, by its id, or else what runs,
    // whichever slice that is when the switch is taken back or made again.
    std::shared_ptr<hmTagStatusManager> switchedNow() override;

    // The tag switch of one stored slice: the session's own switch while it edits that slice,
    // else the slice's own link, written in one unit. A slice whose row is gone raises OVError
    // and nothing is written.
    void setSliceTagStatus(int sliceID, const std::shared_ptr<HMTag>& tag, bool on);
    bool sliceTagStatus(int sliceID, const std::shared_ptr<HMTag>& tag);

    // ---- what runs, for the undo of a tag switch ----

    using Tags = QList<std::shared_ptr<HMTag>>;

    bool RunningTagStatus(const std::shared_ptr<HMTag>& tag);
    // Switches tags of what runs now, in one unit, each as a click on it would: off first,
    // then on; a tag that already has its status is left alone. A tag whose row is gone is
    // refused by name (OVError) before anything changes. Refuses (OVNotNow, nothing changed)
    // when a switch would fall on a past slice under edit.
    void SwitchTagsNow(const Tags& on, const Tags& off);

    // ---- operations ----

    // The active slice's time_tags rows. Raises NilObjectException when idle.
    QList<std::shared_ptr<HMTimeTagRecord>> ActiveTags();
    // Switches off each tag of the active slice, one switch at a time. Raises
    // NilObjectException when idle.
    void AllTagsOff();
    // Sends "ActiveSliceTagsChanged"; without a tag it means "the whole set may have changed".
    void broadcastTagStatusChange(const std::shared_ptr<HMTag>& tag, bool on);
    // Takes back what changed since the editable window opened, and nothing more. A slice
    // that window started loses its tags and goes, unless it holds a note: then it stops
    // now. A slice that already ran when the window opened on it gets back the start, tags
    // and note it had then, and runs on. Without an editable window, the running slice stops
    // now and the empty follow-up goes. Refuses (OVException) an old slice under edit.
    void CancelActiveSlice();
    // Deletes every slice of the interruption (one holding a note stays, without tags, ending
    // where it began); the suspended slice runs on from its own start. Where the interruption's
    // slices no longer track all its time (one removed or dropped, a midnight split), they take
    // the suspended slice's tags instead, and it ends where the interruption began: no second
    // untracked is tracked by a cancel. Raises NilObjectException when no interruption runs.
    void CancelInterruption();
    // The suspended slice ends where the interruption began, the interruption slice ends
    // now, and a new slice with the suspended slice's tags starts now, closed at once.
    // Raises NilObjectException when no interruption runs, or (after storing the suspended
    // slice's stop) when no slice is active.
    void FinishInterruption();
    // Makes old-slice editing of the slice (a list opened its row): asks whether a running
    // slice may be stopped first (one its window started and left empty goes), and does
    // nothing unless the answer is OK.
    void EditSlice(const std::shared_ptr<HMTimeSliceRecord>& slice);
    // The 30 seconds of the editable window count again from now.
    void RestartEditorTimer();
    // Suspends the running slice without a stop and starts a slice holding the tag kept for
    // interruptions (HMTagsTable::InterruptionTag, when there is one). Does nothing unless
    // CanInterrupt.
    void StartInterruption();
    // A new stored slice starting now becomes the active, editable slice.
    void StartNewSlice();
    // What runs stops (a past slice under edit keeps its own stop; one its window started and
    // left empty goes) and a new slice starts now, as one unit.
    void StopAndStartNewSlice();
    // Whether the slice of that id is the one being tracked now (not a past slice under edit,
    // nor the slice an interruption suspended).
    bool Runs(int sliceID) const;
    // Whether the slice of that id is the active one or the one an interruption suspended.
    bool holds(int id) const;
    // Cancels what runs, as its editor's Cancel does: an interruption is cancelled (its slices
    // go, the suspended slice runs on over its time); otherwise a slice past its editable
    // window stops now and is kept, and one its window started goes with its tags (kept,
    // stopped, when it holds a note). Raises NilObjectException when nothing runs.
    void CancelWhatRuns();
    // Removes a stored slice (any but the one being tracked) with its tags and notes, as one
    // unit, and answers the copy that brings it back, taken as the slice stands now; the copy of
    // its absence when it is gone already. A past slice under edit ends its editing first; the
    // slice an interruption suspended ends where the interruption began first, and the
    // interruption goes on as an ordinary slice. Refuses (OVError) the slice being tracked.
    HMSliceCopy RemoveStoredSlice(int sliceID);
    // Brings a removed slice back under its id, as one unit; answers false, writing nothing, when
    // a slice of that id is there already. Refuses (OVNotNow, nothing written) when a second of
    // its span is tracked by another slice now, naming that slice and its times: a slice put back
    // never counts a second twice.
    bool PutBackRemoved(const HMSliceCopy& copy);
    // The refusal of a change of what runs while a past slice is under edit.
    static QString kPastSliceUnderEdit();
    // The refusal of a put-back over time tracked since: \1 the removed slice, \2 the slice that
    // tracks some of its time, each named by kSliceNamed (\1 its id, \2 its tags or kNoTags, \3
    // and \4 its times, the stop kNowText while it runs).
    static QString kSpanTrackedSince();
    // The same where the stored times of either slice can be read two ways (the clocks showed
    // them twice) and one reading puts them over each other.
    static QString kSpanMayBeTracked();
    static QString kSliceNamed();
    static QString kNoTags();
    static QString kNowText();
    // Switches on in the active slice every tag the given slice holds now (a recent tag set),
    // as one action; tags already on stay on. When no slice is editable, the running one (if
    // any) stops now and the tags go on in a new slice.
    void SwitchOnTagsOf(const std::shared_ptr<HMTimeSliceRecord>& slice);
    // Stops and stores the active slice at the given time; with an invalid date, now, or for
    // an old slice its own stored stop. Does nothing when idle.
    void StopActiveSlice(const QDateTime& stop = QDateTime());
    // Tracking ends, as at quit or sleep: an interruption is finished, then the active slice's
    // window closes (a slice it started that is still empty goes) and what is left is stopped
    // (an old slice keeps its own stop). Does nothing when idle.
    void StopTracking();
    // The same for a quit that nobody may wait on (a termination signal, the desktop session
    // ending), however often the quit asks: refused at once while another program holds the
    // file, the first refusal told in the words of any change the file refuses and the later
    // ones only logged. What could not stop stays running in the file, and its alive mark with
    // it, for the next launch to end where this run was last known to run. Raises nothing.
    void StopTrackingAtForcedQuit();
    // Ends what a run that was killed or crashed left running (HMLeftRunningSlices), as one
    // unit; the slices this session holds stay as they are, and so do those of another copy,
    // which still runs or ended too (runsElsewhere).
    void StopSlicesLeftRunning(const HMLeftRunningSlices::Run& run,
                               const std::function<bool(int id)>& runsElsewhere = {});

    // How often a running slice marks the run alive.
    static constexpr int kAliveMarkSeconds = 5;

    // ---- properties ----

    std::shared_ptr<HMTimeSliceRecord> ActiveSlice() const { return myActiveSlice; }
    void setActiveSlice(const std::shared_ptr<HMTimeSliceRecord>& slice);
    // A slice is active and the editable flag is set.
    bool ActiveSliceIsEditable() const;
    void setActiveSliceIsEditable(bool editable);
    bool ActiveSliceIsOld() const { return myActiveSliceIsOld; }
    // The active slice is one its open editable window started: its Cancel, or the window
    // closing while it holds neither tags nor a note, drops it.
    bool ActiveSliceIsNew() const { return startedInWindow() && ActiveSliceIsEditable(); }
    void setActiveSliceIsOld(bool old);
    std::shared_ptr<HMTimeSliceRecord> PreInterruptionSlice() const { return myPreInterruptionSlice; }
    bool isInterrupted() const { return myPreInterruptionSlice != nullptr; }
    // When the current interruption began, where the slice it suspends will end; invalid when
    // no interruption runs.
    QDateTime InterruptionStart();
    // A slice is running (not a past one under edit): the run marks itself alive.
    bool isTracking() const;
    // The moment the running active slice began; invalid while idle or while a past slice is
    // under edit. What its elapsed time counts from (see below).
    QDateTime ActiveSliceStart();
    // The moment the slice the interruption suspended began; invalid when none is suspended.
    QDateTime PreInterruptionSliceStart();
    bool CanInterrupt() const;
    // The editor timer, made (and so ticking) when there is none.
    HMActiveSliceTimer& ActiveSliceTimer();
    // Whether an editor timer exists now; nothing is made.
    bool hasActiveSliceTimer() const { return myActiveSliceTimer != nullptr; }
    ::MidnightTimer& MidnightTimer() { return *myMidnightTimer; }
    HMScreenSaverMonitor& ScreenSaverMonitor() { return *myScreenSaverMonitor; }
    HMSleepMonitor& SleepMonitor() { return *mySleepMonitor; }

    // ---- the event bus ----

    // The midnight timer's trigger splits the running slice; a slice of the session deleted
    // by someone else is forgotten; every other event is ignored.
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;
    // Replays "ActiveSliceIsEditable" and "ActiveSliceChanged" to the new listener alone.
    void listenerAdded(OVListenerInterface* listener) override;
    QString getBroadcasterName() const override { return {}; }

private:
    struct State {
        std::shared_ptr<HMTimeSliceRecord> active;
        bool editable = false;
        bool old = false;
        std::shared_ptr<HMTimeSliceRecord> suspended;
        QDateTime began;
        int firstID = -1;
        QList<std::shared_ptr<HMTimeSliceRecord>> parts;
        int startedInWindow = -1;
        std::optional<HMSliceCopy> openedOn;
        QDateTime openedOnStart;
    };

    // Runs the body as one unit (see above). Units nest: only the outermost commits.
    template <typename Body> void asUnit(Body&& body);
    State state() const;
    void restoreAfterRollback(const State& before);
    // A slice of the session whose row is gone counts as stopped.
    void forgetVanishedSlices();
    // The moments the session knows for a stored slice whose row holds these times: one it
    // runs (until now, or where the interruption that suspended it began), or one it tracked and
    // stopped in this run while its row holds the times it wrote; nothing where the file alone
    // must tell (see HMSpanTracker).
    std::optional<SliceTimes::Moments> knownMoments(const HMTimeSlicesTable::StoredTimes& slice);
    // The start the slice holds, under the text its row holds: a copy read afresh from the row
    // takes it (HMTimeSliceRecord::setKnownMoments), in whichever pass the session holds it.
    void know(HMTimeSliceRecord& slice);
    // The same with the start held at that instant, which its row shows.
    void know(HMTimeSliceRecord& slice, const QDateTime& start);
    // The instants the session knows for a row holding these times: the start it held for that
    // stored start, and the stop its stored length tells from there; nothing otherwise.
    std::optional<SliceTimes::Moments> knownOf(int id, const QVariant& start, const QVariant& stop,
                                               const QVariant& elapsed) const;
    // A slice as the user knows it: its id, its tags and its times (kSliceNamed).
    static QString sliceNamed(int id, const QString& tags, const QDateTime& start, const QString& stop);
    void listenToSlices();
    // The alive mark runs exactly while a slice runs, and knows when the running slices began.
    void updateAliveMark();
    void noteRunningStarts();
    // The moment the slice began, as its record holds it. Invalid for a start that cannot be read.
    static QDateTime heldStart(HMTimeSliceRecord& slice);
    // Stops the running slice at the moment stop and saves it, counting its elapsed time from
    // its held start.
    void stopRunningSlice(HMTimeSliceRecord& slice, const QDateTime& stop);

    // The operations, inside a unit.
    void switchTag(const std::shared_ptr<HMTag>& tag, bool on);
    void allTagsOffInUnit();
    // The interruption slice stops now and the suspended slice's tags go on in a new slice,
    // closed at once.
    void finishInterruptionInUnit(const std::shared_ptr<HMTimeSliceRecord>& suspended);
    // What the session holds of an interruption that has ended.
    void forgetInterruption();
    // An interruption left without a slice ends: the suspended slice stops where it began.
    void endInterruptionWithoutSlice();
    // Ends the suspension: the suspended slice stops where the interruption began. Answers
    // the suspended slice.
    std::shared_ptr<HMTimeSliceRecord> endSuspension();
    // A new slice becomes the active one, its window open; it starts at the moment given, or
    // at the action's moment.
    void startNewSliceInUnit(const QDateTime& start = QDateTime());
    // The active slice stops at the moment given, or at the action's moment; a running slice
    // that began on an earlier day is split at the day's first moment first.
    void stopActiveSliceInUnit(const QDateTime& stop);
    // The same without the split: the split's own stop.
    void stopActiveSliceWithoutSplit(const QDateTime& stop);
    // What runs stops now, its window closed first: a slice the window started and left empty
    // goes, as at the window's own closing. A midnight split stops without it: the day's
    // slice goes on in the same window.
    void endActiveSliceInUnit();
    void setEditableFlag(bool editable);
    // The window closes, as its timer closes it, once the wall clock is past its 30 seconds,
    // before the action finds it open.
    void closeWindowThatRanOut();
    // The editable window opens on the active slice: one it did not start itself is kept as it
    // stands now, for Cancel to put back.
    void windowOpens();
    // The window opened on a slice that already ran: Cancel puts back what it holds now.
    void openedOnRunningSlice();
    bool startedInWindow() const;
    // Forgets what the window opened on, unless it is the slice of that id.
    void forgetOpening(int keptID = -1);
    // Takes a part of a cancelled interruption back: its tags go, and the slice too unless it
    // holds a note; a noted one ends where it began.
    void takeBackPart(int sliceID);
    // Whether the interruption's slices, as stored now, track every second from its beginning
    // until now.
    bool partsTrackTheWholeInterruption(const QList<std::shared_ptr<HMTimeSliceRecord>>& parts);
    // The cancel of an interruption that left seconds untracked: the suspended slice ends where
    // the interruption began, every slice of the interruption takes the suspended slice's tags
    // in place of its own, and they go on in a new slice now.
    void giveThePartsTheSuspendedTags(const QList<std::shared_ptr<HMTimeSliceRecord>>& parts);
    void cancelActiveSliceInUnit();
    void cancelInterruptionInUnit();
    // A stored slice goes, as a list removes it; answers the copy that brings it back.
    HMSliceCopy deleteStoredSlice(int sliceID);
    // The tag switch of what runs, refused while a past slice is under edit.
    void switchTagOfWhatRuns(const std::shared_ptr<HMTag>& tag, bool on);
    void itsMidnight();
    // The midnight split tried again at every tick of the retry timer until it lands.
    void retryMidnight();
    // Where the running slice's day ends when it runs until the moment at: the first moment of
    // the next day that has one after the slice began, when it began on an earlier day than
    // at's. Invalid when the slice owes no split.
    QDateTime owedSplit(HMTimeSliceRecord& slice, const QDateTime& at);
    // Splits the active slice at every day change it crossed until at and that is not split
    // yet (several after a long sleep or refused splits): no stored slice spans a midnight.
    // Answers whether it split.
    bool splitOwedDays(const QDateTime& at);
    // Stops the active slice the second before the first change of day given, stores the whole
    // days between the changes with its tags, and continues them in a new slice from the last
    // change (00:00:00 wherever the day has a midnight).
    void splitActiveSliceAt(const QList<QDateTime>& dayChanges);
    // The moment of the action under way, read once and kept to its end: one action's stop
    // and start are the same second, however long the action takes.
    QDateTime actionMoment();
    void broadcast(const OVEvent& event);
    // Sends "ActiveSliceTagsChanged" without a tag unless the listeners last heard the tags
    // of the slice that is active now.
    void tellTagsUnlessHeard();
    std::shared_ptr<HMTimeSliceRecord> activeSliceOrRaise(const char* operation) const;

    std::unique_ptr<HMScreenSaverMonitor> myScreenSaverMonitor;
    std::unique_ptr<HMSleepMonitor> mySleepMonitor;
    std::unique_ptr<::MidnightTimer> myMidnightTimer;
    std::unique_ptr<HMActiveSliceTimer> myActiveSliceTimer;
    std::unique_ptr<platform::Timer> myAliveTimer;
    // Ticks while a midnight split the file refused waits to be made.
    std::unique_ptr<platform::Timer> myMidnightRetry;
    // What the timers write, each refused at once while another program holds the file and
    // told once until it lands: the midnight split, and the close of the editable window, which
    // its next timer tries again.
    OVUnattendedWrite myMidnightSplit{QStringLiteral("HMSession.itsMidnight")};
    OVUnattendedWrite myWindowClose{QStringLiteral("HMSession.closeWindow")};
    // The stop of a forced quit, which the main window and the application's Close both ask for.
    OVUnattendedWrite myForcedQuitStop{QStringLiteral("HMSession.StopTracking")};

    std::shared_ptr<HMTimeSliceRecord> myActiveSlice;
    bool myActiveSliceIsEditable = false;
    bool myActiveSliceIsOld = false;
    std::shared_ptr<HMTimeSliceRecord> myPreInterruptionSlice;
    // When the current interruption began (the suspended slice ends there), and the id of its
    // first slice: the slices made while it lasts come from there on.
    QDateTime myInterruptionBegan;
    int myInterruptionFirstID = -1;
    // The slices of the current interruption that stopped while it lasted (at the midnight
    // split, a new slice, a switch past the window): a cancel takes them back with it.
    QList<std::shared_ptr<HMTimeSliceRecord>> myInterruptionParts;
    // When the running slices began, as last told to the run's alive mark.
    HMSessionHooks::RunningStarts myNotedStarts;
    qint64 myNotedDropsIfEmpty = -1;
    // The instant each slice of the session began, by slice id and under each stored start it
    // has had: a copy read afresh, and a start put back (a Cancel), find the pass it was held in.
    QHash<int, QHash<QString, QDateTime>> myKnownStarts;
    // The active slice when the editable window started it itself: that window's Cancel and
    // close may drop it (-1: none).
    int myStartedInWindow = -1;
    // What the active slice held when the editable window opened on it after it had run, and the
    // moment it began: a start put back may be another pass of a wall time held since.
    std::optional<HMSliceCopy> myOpenedOn;
    QDateTime myOpenedOnStart;
    // The slice whose whole set of tags the listeners last heard (-1: none active).
    int myHeardSliceID = -1;
    // Units running now; only the outermost commits.
    int myUnitDepth = 0;
    // The moment of the outermost unit, once read (see actionMoment).
    QDateTime myActionMoment;
    // The time-slices model once the session listens to it.
    OVBroadcasterInterface* mySlicesModel = nullptr;
};

#pragma once

#include "tracking/HMSessionHooks.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class HMTimeSliceRecord;

// What a run that was killed or crashed left: each stored slice left without a stop by that
// run ends at the run's last alive mark where that lies between the slice's start and the time
// of the mark's file, which the run set with every mark, else (a damaged line) at that file
// time; never before its own start nor after now (a mark set ahead). A status entry names it
// and says why it ends there; an empty one is deleted where
// a quit would have deleted it (one its own editable window started and held open, as the run
// noted), and stopped like any other where a quit would have kept it. A slice followed by a later one the run
// left running was suspended by an interruption: it ends where the interruption began, as at a quit, whatever
// parts the interruption had since (a new slice, the midnight split, a switch past the window
// stop its first one, which may even have been removed). That is the moment the run noted for
// it (see HMSessionHooks::noteRunningStarts); for a run of an earlier version, which noted none,
// the earliest start among the slices it made after the suspended one, up to the next one left
// running, but for those that track nothing (what a cancelled interruption left for its note).
//
// That run's slices are those with an id above lastSliceBefore, the last one the file held at
// its launch, and for a run that left only its launch time (an earlier version's mark), those
// that began at or after it; knowing neither, those not older than a stopped slice. A slice
// whose start the run noted (startedAt, see HMSessionHooks::noteRunningStarts) counts the time
// it ran from that moment, whatever the clocks or the zone did since, unless no clock could
// have shown its stored start then or the run was not yet known to run then; its stop is then
// told on the clock its start was told on. A slice whose stored start cannot be read (and
// which the ids do not tell older) ends at the last mark, or now without one, with no elapsed
// time, and a warning says why.
class HMLeftRunningSlices final {
public:
    // What the launch knows of the run that ended without quitting.
    struct Run {
        // Its last alive mark; invalid when none can be read.
        QDateTime lastAlive;
        // The time of its mark's file, set with every mark: no mark lies after it. Invalid when
        // unknown: then only now bounds the last mark.
        QDateTime lastFileTime;
        // The last slice id the file held at its launch; -1 when unknown.
        qint64 lastSliceBefore = -1;
        // Its launch; invalid when unknown.
        QDateTime launched;
        // The moments its running slices began, as it noted them.
        HMSessionHooks::RunningStarts startedAt;
        // The slices a quit would have deleted had they been empty (see HMSessionHooks::
        // noteRunningStarts); nothing when the run did not tell (an earlier version, which
        // noted no interruption's beginning either): then every empty one is.
        std::optional<QSet<qint64>> dropsIfEmpty;
        // The slices it ends that another run which ended too may as well have made, which
        // nothing tells apart: it ends them as the one of those runs last known to run the
        // earliest, and their status entries say so.
        QSet<qint64> mayBeAnothers;
        // The slices it made, where they were told before this copy could stop any (the repair
        // owed to a run of an earlier version, which noted none): then no other slice is its,
        // whatever this copy stopped since.
        std::optional<QSet<qint64>> made;
    };

    explicit HMLeftRunningSlices(Run run);

    // Ends the run's slices, inside the caller's unit of work; those that held names (the
    // slices the session holds now, and those of other copies) stay as they are, and tell
    // nothing of where an interruption of the run began.
    void stop(const std::function<bool(int id)>& held);

    // Whether the slice may be the run's: one it made, where those are told, else by the ids or
    // the launch (see above).
    bool mayHaveMade(HMTimeSliceRecord& slice) const;
    // Until when the run was last known to run: its last mark, but never after the time it
    // last gave its mark's file, nor after now; now when no mark can be read.
    const QDateTime& lastKnownAlive() const { return myLatest; }

private:
    // A slice the run left running, with the moment it began; invalid when its stored start
    // cannot be read.
    struct LeftRunning {
        std::shared_ptr<HMTimeSliceRecord> slice;
        QDateTime start;
    };

    // Why a slice left running ends where it does, as its status entry tells.
    enum class Ending { LastKnownToRun, InterruptionBegan };

    // The moment the slice began: the one its run noted, unless the run's clock did not show
    // the stored start at that moment (its start was changed after the note, or the mark is
    // damaged; a mark of an earlier version tells no offset: then unless no clock could have
    // shown it) or the run was not yet known to run then; else its stored start read here.
    QDateTime believedStart(qint64 id, const QVariant& storedValue) const;
    // Where the interruption that suspended the slice of that id began, the next slice the run
    // left running being of nextID (see above), the running slices that held names being none
    // of its; invalid when nothing tells.
    QDateTime interruptionBegan(int suspendedID, int nextID, const std::function<bool(int id)>& held) const;
    // Stores the stop of a slice the run left running, which began at the moment start, or
    // deletes it when it is empty. A day change it ran across unsplit is split as the run
    // would have split it: each day's time in a slice of its own with the same tags.
    void stopSlice(std::shared_ptr<HMTimeSliceRecord> slice, QDateTime start, QDateTime stop,
                   Ending ending) const;
    // Stores the stop shown (a moment on the clock that told the start) and what the slice ran
    // from start.
    static void endAt(HMTimeSliceRecord& slice, const QDateTime& start, const QDateTime& shown);
    // The same for one whose stored start (the text started) cannot be read.
    static void stopSliceWithoutStart(HMTimeSliceRecord& slice, const QString& started, const QString& name,
                                      const QDateTime& stop);

    Run myRun;
    // No stop lies after this: the mark's file time, but never after this launch's now.
    QDateTime myBound;
    // Where the run was last known alive: the last mark, but never after the bound.
    QDateTime myLatest;
};

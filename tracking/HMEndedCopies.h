#pragma once

#include "records/OVUnattendedWrite.h"
#include "tracking/HMOwedNotes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace platform {
class Timer;
}

// The copies that ran on this data folder and ended without quitting (killed, crashed, a
// power cut), found by their alive marks (HMAliveMark) that nobody holds any more, whether
// they ended before this copy's launch or while it ran beside them.
//
// Each of those copies ends the slices it left without a stop at its own last mark (HMSession::
// StopSlicesLeftRunning), and its mark goes: no slice is lengthened by another copy's mark, nor
// ended by another copy's slice as if an interruption had begun there. A copy's slices are those
// its mark notes, and those made after its launch that no copy noted; one that more than one
// ended copy may have made so ends at the earliest last mark among them. Looked at when asked
// (at launch) and every few seconds after, on the clock's timer.
//
// A copy that may still run stops nothing but the look at what it may track: its running
// slices look just like an ended one's in the file. The slices a mark notes are its copy's; any
// other one made after a running copy's launch may be that copy's. While one of those may as
// well be an ended copy's, the ended copies' slices wait, marks and all, for that copy to end.
//
// One mark that cannot be used stops nothing either: one that is no regular file is nobody's
// and is kept aside at once; one this copy may not open (another user's) or cannot claim (a
// failed rename, an immutable file, a full disk) is judged by the process its name carries, and
// once its slices are in order it is kept aside, since it cannot be removed; each is told with
// its path and cause.
//
// Each look first lands the notes that copies' users typed and the file refused as those copies
// quit (HMOwedNotes), whether or not they ended badly.
class HMEndedCopies final {
public:
    // What a look found.
    enum class Look {
        // No mark of another copy: a run of an earlier version, which made none, may have left
        // slices running.
        NoOtherCopy,
        // What the copies that ended left is in order (by this look or by another copy's); the
        // copies that may still run are left as they are.
        InOrder,
        // A slice left without a stop may be a running copy's as well as an ended one's: what
        // the ended copies left waits for the next look.
        Waiting,
    };

    // The marks beside the tracker, but for this copy's own.
    HMEndedCopies(QString trackerPath, QString ownMark);
    ~HMEndedCopies();
    HMEndedCopies(const HMEndedCopies&) = delete;
    HMEndedCopies& operator=(const HMEndedCopies&) = delete;

    // Puts in order what ended copies left. Raises when the file refuses the stops; the marks
    // then stay for the next look.
    Look putInOrder();
    // The launch's look, made at once. Where no other copy left a mark and the last run on the
    // folder was not quit, that run was of an earlier version, which made none: its slices end
    // at the tracker's time. What the file refuses now waits for the next look of watch, and
    // that repair, once owed, for a look that finds no other copy, in this run or a later one.
    void lookAtLaunch(bool lastRunEndedBadly);
    // Looks again every few seconds from now.
    void watch();
    // The notes typed that copies could not store as they quit, which each look lands first: a
    // slice written in is never taken for an empty one left running.
    HMOwedNotes& owedNotes() { return myOwedNotes; }

    static constexpr int kLookSeconds = 5;

private:
    // Puts in order what ended copies left, and what an earlier version's run left while it is
    // owed. Refused at once while another program holds the data file; a refusal is told once
    // until a look succeeds again.
    void lookAgain();
    // The repair owed to the run of an earlier version: when that run was last alive, and the
    // slices it left running, once they are told.
    struct OwedRepair {
        QDateTime lastAlive;
        std::optional<QSet<qint64>> slices;
    };

    // Holds the repair owed to the run of an earlier version last alive then, in a note beside
    // the tracker that the next launch reads where this run cannot make it.
    void owe(const QDateTime& lastAlive);
    // Writes the note of the repair owed; a failure is told, and this run holds it all the same.
    void note(const OwedRepair& repair);
    // The repair owed to an earlier version's run, as the note or this run holds it.
    std::optional<OwedRepair> owed();
    // Makes the repair owed, if any, and lets go of it once it is made.
    void makeOwedRepair();
    QString owedNotePath() const;
    // Renames the mark aside, for the cause given, and tells the user.
    void keepAside(const QString& mark, const QString& cause);
    // Logs the message unless it was the last one logged about that mark.
    void tellOnce(const QString& mark, const QString& message, int level);

    QString myTrackerPath;
    QString myOwnMark;
    QHash<QString, QString> myTold;
    HMOwedNotes myOwedNotes;
    std::unique_ptr<platform::Timer> myTimer;
    // The tracker's time, where the launch found the last run not quit: owed to that run when
    // the first look that goes through finds no other copy's mark.
    std::optional<QDateTime> myTrackerTime;
    // The repair owed to the run of an earlier version whose slices are still to be ended, also
    // where the note could not be written.
    std::optional<OwedRepair> myEarlierRunOwed;
    OVUnattendedWrite myLook{QStringLiteral("HMEndedCopies.lookAgain")};
};

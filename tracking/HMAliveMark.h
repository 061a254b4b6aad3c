#pragma once

#include "tracking/HMSessionHooks.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class LockFile;
}

// The alive mark of one copy of the program: a file of its own beside the crash tracker,
// held with a lock for as long as the copy runs, into whose first line the copy writes the
// clock's now every few seconds while a slice runs, and which it gives that time as well. A
// dozen bytes rewritten in place and never synced cost about as much as a stat. The line,
// not the file's time, tells until when the copy ran: a copy of the home that keeps no file
// times moves every file's time on.
//
// Copies that share a data folder share the tracker, so each needs a mark of its own: a copy
// that dies while another runs leaves its own last mark, and nobody holds it any more. The
// name carries the copy's launch time and the last slice id the data file held then, so that
// the slices that copy left running can be told apart from older ones: they have greater
// ids. Their start times cannot tell it, since the clock may have been set back, or the
// slice begun in the hour repeated when summer time ends. Nor can they tell how long such a
// slice ran: the mark holds, as lines of "<slice id> <seconds since the epoch> <seconds its
// clock ran ahead of UTC>", the moments at which the slices the copy tracks began. Marks made
// by earlier versions carry only the launch time, or lines without the offset, and no moment
// of their own alive.
class HMAliveMark final {
public:
    // Makes and holds the mark of a copy launched now, set to the clock's now, after the
    // slices the data file holds now. Raises IOException when it cannot be made, and the
    // file's error when the slices cannot be read.
    explicit HMAliveMark(const QString& trackerPath);
    // Lets go of the mark; the file stays, as a copy that ends without quitting leaves it.
    ~HMAliveMark();
    HMAliveMark(const HMAliveMark&) = delete;
    HMAliveMark& operator=(const HMAliveMark&) = delete;

    // Marks the copy alive now. A failure is logged once, not at every mark, until a mark
    // succeeds again. A mark that is gone is never made again.
    void operator()();
    // Holds the moments at which the running slices began, and the slice a quit would delete
    // when empty (see HMSessionHooks::noteRunningStarts), in place of those held before, and
    // marks the copy alive.
    void holdStarts(const HMSessionHooks::RunningStarts& starts, qint64 dropsIfEmpty);
    // A proper quit: the mark goes.
    void retire();

    const QString& path() const { return myPath; }

    // The marks of every copy on the tracker's folder, this one's among them.
    static QStringList marksBeside(const QString& trackerPath);
    // The launch time a mark's name carries; invalid for a name that carries none.
    static QDateTime launchOf(const QString& markPath);
    // The last slice id the data file held when the mark's copy launched; -1 for a name that
    // carries none.
    static qint64 lastSliceBefore(const QString& markPath);
    // Whether the copy that made the mark may still run, told without opening the mark (for
    // one this copy may not open, of another user): by the process its name carries, which
    // must run now and have begun before the mark last changed.
    static bool copyMayRun(const QString& markPath);
    // Until when the copy was known alive, to the second: the moment its mark holds, or for a
    // mark that holds none (an earlier version's, one this copy may not open) and for the
    // tracker, the file's modification time; invalid when neither can be read.
    static QDateTime lastMark(const QString& path);
    // The file's modification time, to the second: the copy sets it with every moment it
    // writes into its mark, so no moment the mark holds lies after it. Invalid when it cannot
    // be read.
    static QDateTime fileTime(const QString& path);
    // The moments at which the mark's copy noted its running slices began; none when it
    // noted none (an earlier version) or the mark cannot be read. A line cut short by a kill
    // in the middle of a write is left out, and so is a moment before the copy's launch that
    // the line tells without its offset (an earlier version's). A moment is told at the offset
    // its copy showed it at (UTC+offset), where the line says.
    static HMSessionHooks::RunningStarts startsIn(const QString& markPath);

    // All that a mark tells, its file read once: what the readers above tell one by one.
    struct Reading {
        QDateTime launched;
        qint64 lastSliceBefore = -1;
        QDateTime lastAlive;
        QDateTime fileTime;
        HMSessionHooks::RunningStarts starts;
        // The slice the mark's copy would have deleted at a quit had it been empty: -1 for none;
        // nothing when the mark does not tell (an earlier version's, or one that cannot be read).
        std::optional<qint64> dropsIfEmpty;
    };
    static Reading read(const QString& markPath);

private:
    void reportFailure(const QString& cause);

    QString myPath;
    std::unique_ptr<platform::LockFile> myLock;
    bool myFailing = false;
};

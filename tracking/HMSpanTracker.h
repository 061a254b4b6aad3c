#pragma once

#include "tracking/HMTimeSlicesTable.h"
#include "tracking/SliceTimes.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <optional>

class HMSliceCopy;

// The search an undo of a removal makes before the slice comes back: the first stored slice that
// tracks a second of the removed slice's span now, so that no second is counted twice.
//
// Where the file cannot say which pass of a repeated hour a stored time names, each reading of
// the span is searched, and of every slice near it (SliceTimes::readings). What the session
// knows as moments (the slices it runs, and those it tracked and stopped in this run, while
// their stored times are those it wrote) it hands over, and that is read before the file's
// readings: a slice the session tracked in one pass is no slice of the other.
class HMSpanTracker final {
public:
    // The moments the session knows for a slice whose stored times are these: a running one's
    // stop is where it tracks until (now, or where the interruption that suspended it began).
    // Nothing where the file alone must tell.
    using Known =
        std::function<std::optional<SliceTimes::Moments>(const HMTimeSlicesTable::StoredTimes& slice)>;

    struct Found {
        int id = -1;
        // The reading of its times that tracks some of the span; its stop invalid while it runs
        // (unless the session knows where it tracks until).
        SliceTimes::Moments reading;
        // Whether its row holds a stop.
        bool stopped = false;
        // In some readings only: the times of either can be read two ways.
        bool inSomeReadingsOnly = false;
    };

    // Slices without a stop that the session does not know track until now.
    HMSpanTracker(Known known, QDateTime now);

    // Every reading of the removed slice's span: the one the session knows, else the file's.
    QList<SliceTimes::Moments> spanOf(const HMSliceCopy& copy) const;
    // The first slice but the copy's own that tracks a second of its span; nothing for a span
    // that cannot be read or counts no second.
    std::optional<Found> trackerOf(const HMSliceCopy& copy) const;

private:
    // What the session knows of the slice, else every reading its row allows.
    QList<SliceTimes::Moments> readingsOf(const HMTimeSlicesTable::StoredTimes& slice) const;

    Known myKnown;
    QDateTime myNow;
};

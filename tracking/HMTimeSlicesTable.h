#pragma once

#include "tracking/HMTable.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

class HMTimeSliceRecord;
class OVDatabase;
namespace platform {
class SQLiteDatabase;
}

// The table "time_slices": one span of tracked time per row.
//   start_time    "datetime"  'YYYY-MM-DD HH:MM:SS'
//   stop_time     "datetime"  the text NULL until the slice is first stopped
//   elapsed_time  "integer"   stop minus start in whole seconds; NULL until the first stop
class HMTimeSlicesTable final : public HMTable {
public:
    HMTimeSlicesTable();

    // The count slices with the latest start times, latest first; the running one among them.
    virtual QList<std::shared_ptr<HMTimeSliceRecord>> RecentTimeSlices(int count);

    // One of the latest slices with the labels of its stored tags, in the order of the tags'
    // ids; a slice without tags has none.
    struct LabelledSlice {
        int id = -1;
        QStringList labels;
    };
    // The same slices as RecentTimeSlices, in the same order, with their labels: one query.
    QList<LabelledSlice> RecentSliceLabels(int count);

    // Whether a row with that id is stored now. Raises when the file cannot be read, so an
    // unreadable file never passes for a deleted row.
    bool HasSlice(int id);
    // The slice of that id read afresh from the file, or null when its row is gone.
    std::shared_ptr<HMTimeSliceRecord> StoredSlice(int id);
    // The slices whose row holds no stop time, earliest start first.
    QList<std::shared_ptr<HMTimeSliceRecord>> SlicesWithoutStop();
    // The slices with an id above afterID, up to upToID, by id: those made after the one and
    // up to the other.
    QList<std::shared_ptr<HMTimeSliceRecord>> SlicesBetween(int afterID, int upToID);
    // Whether some slice's stored stop text sorts before the stored time's text (a slice never
    // stopped holds the text NULL, which sorts after every date-time text).
    bool StoppedBefore(const QString& storedTime);
    // Whether some slice that started after the time has been stopped.
    bool StoppedSliceStartedAfter(const QDateTime& when);
    // The stored times of a slice, as the file holds them.
    struct StoredTimes {
        int id = -1;
        QVariant start;
        QVariant stop;
        QVariant elapsed;
    };
    // The slices whose stored times may lie within the span from start to stop: those whose
    // stored start and stop texts fall within the margin either side of it, every slice
    // without a stop, and those whose times are of another form than the stored one, where the
    // start's text may name a moment before the stop and the stop's one after the start, give
    // or take a few days for their offsets (a stop the program may not read leaves a slice
    // tracking); earliest start first, for the caller to read exactly. A stored text orders as
    // its moment only within the offset's move (the clocks may show an hour twice): a margin of
    // that many seconds finds them all, a day's wherever the clocks go, and none is needed over
    // days on which the local clock keeps one offset.
    QList<StoredTimes> TimesNear(const QDateTime& start, const QDateTime& stop, qint64 marginSeconds = 86400);
    // The condition, on the columns of time_slices, of the slices whose start lies from `from` on
    // and whose stop up to `until` (no limit where either is invalid), as the local clock shows
    // them: a row of the stored form by its texts, from the first text from `from` on (LocalDay::
    // firstTextFrom) and up to `until`'s own; a row of another form, which another program wrote
    // (an offset, a 'T'), by the moments the program reads its texts as, in the stored form, so
    // that a start at 19:00 on the day before at UTC-12 is one of a day in Europe/Berlin; a text
    // the program does not read, as it stands. The rows of other forms are read by their index
    // within a few days of the limits, and the others by their start's.
    static QString RangeCondition(OVDatabase& database, const QDateTime& from, const QDateTime& until);
    // Defines the function RangeCondition reads the rows of other forms by on the connection:
    // stored_form(time), the text in the stored form of the moment the program reads a time of
    // another form as; NULL for a time of the stored form, and for what the program does not read
    // as a moment.
    static void defineSqlFunctions(platform::SQLiteDatabase& connection);
    // The greatest slice id stored now; 0 without slices. Ids only grow (the key is
    // AUTOINCREMENT), so every slice made later has a greater one, whatever the clock says.
    int LastSliceId();
    // The greatest id any slice has had, stored now or removed since: a slice brought back
    // under its id has one no greater, a slice made later a greater one.
    int LastIdHandedOut();

protected:
    void makeFieldSettings() override;
    // A slice without a row whose start time is now; not saved.
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

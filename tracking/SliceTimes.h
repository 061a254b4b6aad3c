#pragma once

#include "platform/DateText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class HMTimeSliceRecord;

namespace platform {
class SQLiteDatabase;
}

// The one reader of a slice's stored times, so that every window shows and counts a slice
// alike: the report's list, the printed time sheet and the export, the tag list's totals and
// last uses, the slice editors and today's list. A slice whose stored start or stop is no date
// (a row another program wrote), or whose stored elapsed time is no number of seconds (a
// word, nothing at all beside a stop, the exponent form of a huge number, more seconds than
// any count holds) or a negative one, shows no time of its own and counts nothing in a total:
// adding it would make every total wrong without a word, leaving it out would hide the row the
// user has to mend. The user is told how many such slices a window shows.
namespace SliceTimes {

// A stored date: none (the text NULL of a running slice's stop, or the empty text), a date, or
// text that is no date.
struct Date {
    // Invalid for none and for text that is no date.
    QDateTime when;
    bool unreadable = false;
};

// The value of a stored date column as the file gives it back (text), or as a change of the
// slice hands it over (a date, which a list's cell holds in the ISO form).
Date readDate(const QVariant& stored);
// The same value as the file holds it: a held date in the stored form, else the text itself.
QString storedText(const QVariant& stored);

enum class Fault { None = 0, Unreadable = 1, Negative = 2 };

// What a slice shows and counts.
struct Count {
    Fault fault = Fault::None;
    // The whole seconds it counts in a total: its stored elapsed time, or 0 with a fault.
    qint64 seconds = 0;
    // Neither a stop nor an elapsed time yet: the slice runs, and shows no time of its own.
    bool running = false;
};

// From the stored start, stop and elapsed time. A slice without a stop and without an
// elapsed time is running: it counts nothing, and that is no fault.
Count count(const QVariant& start, const QVariant& stop, const QVariant& elapsed);
Count count(HMTimeSliceRecord& slice);

// A slice's times read once, for what it shows and what it counts.
struct Times {
    Date start;
    Date stop;
    Count counted;
};
Times read(const QVariant& start, const QVariant& stop, const QVariant& elapsed);
Times read(HMTimeSliceRecord& slice);

// The moments a stored date names by the rule (see platform::DateText::Resolution): a text that
// carries its offset names that moment alone, a held date the moments its wall time on the local
// clock names. None for none and for what cannot be read.
QList<QDateTime> readAs(const QVariant& stored, const platform::DateText::Resolution& how);
// Every moment a stored date names, earliest first: both passes of a stored text the clocks show
// twice, in whatever form it was stored; a held date is its own moment. None for none and for
// what cannot be read.
QList<QDateTime> passes(const QVariant& stored);

// Whether the stored date names the moment, in any pass: a held date its own moment alone.
bool names(const QVariant& stored, const QDateTime& moment);

// The moments a slice's start and stop name. A stored time the clocks show twice is taken in the
// pass that the slice's stored elapsed time tells (from 02:30 in the first pass to 02:10 in the
// second is 2400 seconds), else in its first; a held date is its own moment. Invalid for none
// and for what cannot be read. Where the two times are changed, the elapsed time is worked out
// from these, never again from wall texts that read two ways.
using Moments = platform::DateText::Span;
Moments moments(const QVariant& start, const QVariant& stop, const QVariant& elapsed);
// The moments the slice holds (HMTimeSliceRecord::moments).
Moments moments(HMTimeSliceRecord& slice);
// Every reading of a slice's start and stop that its row allows, the one moments takes first:
// of the passes of times the clocks show twice, the pairs the stored elapsed time tells, which
// are two for a slice lying wholly inside one pass of a repeated hour; every pair where it tells
// none. One pair elsewhere; a time that is none or cannot be read is invalid in each.
QList<Moments> readings(const QVariant& start, const QVariant& stop, const QVariant& elapsed);

// The reader for SQL text on the data file's connection, so that what the file adds up counts
// a slice as every window does. The aggregate slice_times(id, start, stop, elapsed) reads the
// slices of a group once, a slice the group names twice counting once (as a report counts a
// slice linked twice to a tag) and a row whose slice id is NULL being no slice; three functions take
// what a statement shows from its answer:
//   last_use(slice_times(...)): the latest stop that reads as a date, as the file holds it in
//     the stored form (another text that reads, in the stored form of its moment); NULL when
//     none reads;
//   counted_total(slice_times(...)): the whole seconds the slices count, added exactly; NULL
//     without slices; a total too large to be a time (Total::whole) as its decimal digits;
//   uncounted_slices(slice_times(...)): the slices that count nothing, each as its id, a colon
//     and its fault (1 unreadable, 2 negative), separated by spaces; NULL when none.
// The engine adds up one aggregate written alike in several places of a statement only once.
void defineSqlFunctions(platform::SQLiteDatabase& connection);

// Whole seconds of many slices, added and taken away exactly, however large the times a
// damaged file holds.
class Total {
public:
    void add(qint64 seconds) { mySeconds += seconds; }
    void add(const Total& other) { mySeconds += other.mySeconds; }
    void remove(qint64 seconds) { mySeconds -= seconds; }
    double seconds() const { return static_cast<double>(mySeconds); }
    // The total as a count of seconds, as a slice's own is: none from 2^63 s on, a span no
    // clock gives, which only damaged times add up to; a window shows no time for it and
    // tells the user (tellTooLarge).
    std::optional<qint64> whole() const;
    // Exactly, in decimal digits.
    QString text() const;

private:
    __int128 mySeconds = 0;
};

// The slices with each fault, for one message.
struct Tally {
    qsizetype unreadable = 0;
    qsizetype negative = 0;

    void add(Fault fault);
    bool any() const { return unreadable > 0 || negative > 0; }
    bool operator==(const Tally&) const = default;
};

// The slices that texts of uncounted_slices name, each counted once however many name it.
Tally uncountedIn(const QStringList& texts);

// Tells the user, through the log, in one warning that the error window shows, how many slices
// of the report show no time and why; nothing when there are none.
void tell(const QString& reportName, const Tally& tally);
// The same for slices another window shows, in its message: \1 the number of such slices,
// \2 those whose stored times cannot be read, \3 those with a negative elapsed time.
void tellOf(const QString& message, const Tally& tally);
// Tells the user, in the message, which totals are too large to show: \1 their names.
void tellTooLarge(const QString& message, const QStringList& names);

QString kNotCounted();
// The messages of the tag list and of the slice editor.
QString kNotCountedInTags();
QString kNotCountedInEditor();
QString kTooLargeInTags();

} // namespace SliceTimes

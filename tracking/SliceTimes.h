#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class HMTimeSliceRecord;

// The stored times of a slice as every report reads them, so that the list on screen, the
// printed time sheet and the export show and count a slice alike. A slice whose stored start or
// stop is no date (a row another program wrote), or whose stored elapsed time is negative or
// more seconds than any count holds, shows no time of its own and counts nothing in a total:
// adding it would make every total wrong without a word, leaving it out would hide the row the
// user has to mend. The user is told how many such slices a report holds.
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

enum class Fault { None, Unreadable, Negative };

// What a slice shows and counts.
struct Count {
    Fault fault = Fault::None;
    // The whole seconds it counts in a total: its stored elapsed time, or 0 with a fault.
    qint64 seconds = 0;
};

// From the stored start, stop and elapsed time.
Count count(const QVariant& start, const QVariant& stop, const QVariant& elapsed);
Count count(HMTimeSliceRecord& slice);

// Whole seconds of many slices, added and taken away exactly, however large the times a
// damaged file holds.
class Total {
public:
    void add(qint64 seconds) { mySeconds += seconds; }
    void add(const Total& other) { mySeconds += other.mySeconds; }
    void remove(qint64 seconds) { mySeconds -= seconds; }
    double seconds() const { return static_cast<double>(mySeconds); }

private:
    __int128 mySeconds = 0;
};

// The slices with each fault, for one message.
struct Tally {
    qsizetype unreadable = 0;
    qsizetype negative = 0;

    void add(Fault fault);
    bool any() const { return unreadable > 0 || negative > 0; }
};

// Tells the user, through the log, in one warning that the error window shows, how many slices
// of the report show no time and why; nothing when there are none.
void tell(const QString& reportName, const Tally& tally);

QString kNotCounted();

} // namespace SliceTimes

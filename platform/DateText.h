#pragma once

#include "platform/RuntimeException.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

// Raised when a text cannot be read as a date of the expected form.
class UnsupportedFormatException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString typeName() const override { return QStringLiteral("UnsupportedFormatException"); }
};

// The framework's date facilities over QDateTime, in local time. The display texts follow
// the formats of the default QLocale, which is the system's unless the program sets another.
namespace DateText {

// The current date and time, as the installed clock tells it.
QDateTime now();

// The long date with the names of day and month abbreviated ("Thu, Mar 5, 2009").
QString abbreviatedDate(const QDateTime& date);
QString shortDate(const QDateTime& date);
// A date typed by the user, read in the system's short date format (with a two- or four-digit
// year), as yyyy-M-d, and with the month's name in the system's long and abbreviated forms or
// in either order of day and month, with or without the weekday ("Mar 15, 2008",
// "15 March 2008"); the start of that day, or nothing for text that is no date (31/02/2009).
std::optional<QDateTime> parseDate(const QString& text);
// The long date with the names written out ("Thursday, March 5, 2009").
QString longDate(const QDateTime& date);
QString shortTime(const QDateTime& date);
// Hours, minutes and seconds without the time zone ("2:07:09 PM").
QString longTime(const QDateTime& date);

// The stored form of dates: 'YYYY-MM-DD HH:MM:SS'.
QString sqlDateTime(const QDateTime& date);
// Reads 'YYYY-MM-DD HH:MM:SS', or 'YYYY-MM-DD' for the first moment of that day; any other
// text raises UnsupportedFormatException. The moment is told by the text alone (localMoment).
QDateTime fromSqlDateTime(const QString& text);
// The day such a text names, as it names it: a reading the clocks skip lies on a later day as a
// moment, and on this one as a day. Invalid for any other text.
QDate sqlDay(const QString& text);
// The moment a wall-clock reading of local time names, told by the reading alone, whatever the
// process converted before: a reading the clocks show twice (the hour repeated when they go
// back) is its first pass; one they skip reads as far past the jump as it lies past the last
// reading before it (02:30 is 03:30 where 02:00 is followed by 03:00), so every reading gives
// a moment. Invalid for an invalid day or time.
QDateTime localMoment(const QDate& day, const QTime& time);
// Every moment the reading names, earliest first: both passes where the clocks show it twice,
// else localMoment's one. Empty for an invalid day or time.
QList<QDateTime> localMoments(const QDate& day, const QTime& time);
// Seconds east of UTC of the local clock at the moment (whole seconds since the Unix epoch), by
// the rules of the zone the C library was last set to: every conversion of Qt's sets it from
// the environment, and ::tzset() does. The zone's rule, not a guess: Qt's local dates in Qt 6.4
// work a moment out again from their wall time, which in some zones gives the other pass.
// Several times cheaper than a conversion of Qt's.
qint64 offsetAt(qint64 moment);
// The moment (milliseconds since the Unix epoch) as a date of local time, in the zone last set
// (as offsetAt). Qt 6.4 works a local date's moment out again from its wall time and whether
// summer time is on, which in a repeated hour of a zone that changed its offset outright gives
// either pass, by the C library's guess: there the date is held at its offset, with the same
// wall time.
QDateTime heldMoment(qint64 msecs);
// The same moment held as heldMoment holds it: for a date Qt made in local time from a moment
// (a file's time, a conversion), which in such an hour names either pass.
QDateTime held(const QDateTime& moment);
// The moment seconds later (earlier for a negative count), held as heldMoment holds it. Qt 6.4
// adds to a local date by working its wall time out again, which in such an hour gives either
// pass: every moment worked out from another goes through here.
QDateTime addSeconds(const QDateTime& moment, qint64 seconds);
// A wall-clock reading in whole seconds, counted as if the clock were UTC's.
qint64 wallSeconds(const QDate& day, const QTime& time);
// Whether the text is the stored form 'YYYY-MM-DD HH:MM:SS' of a day and a time of day that
// exist: such a text always reads as a moment, told without making one.
bool isStoredForm(QStringView text);

// 1 for Sunday to 7 for Saturday.
int dayOfWeek(const QDateTime& date);
// Seconds since the Unix epoch with fractions; only differences carry meaning.
double totalSeconds(const QDateTime& date);
QDateTime fromTotalSeconds(double seconds);

} // namespace DateText

} // namespace platform

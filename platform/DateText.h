#pragma once

#include "platform/RuntimeException.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace platform {

// Raised when a text cannot be read as a date of the expected form.
class UnsupportedFormatException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString typeName() const override { return QStringLiteral("UnsupportedFormatException"); }
};

// The framework's date facilities over QDateTime, in local time. The display texts follow
// the formats of the default QLocale, which is the system's unless the program sets another, and
// show a moment on the local clock whatever offset it carries (one read from a text another
// program stored in UTC).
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
// text raises UnsupportedFormatException. The moment is told by the text alone (relativeToBefore).
QDateTime fromSqlDateTime(const QString& text);
// The day such a text names, as it names it: a reading the clocks skip lies on a later day as a
// moment, and on this one as a day. Invalid for any other text.
QDate sqlDay(const QString& text);
// How a wall-clock reading of local time names a moment where the clocks show it twice (the
// hour repeated when they go back) or not at all (the hour they skip when they go forward). Every
// road that reads a wall time, stored or typed, takes its moment through resolve with one of
// these, named after the choices of Qt's later QDateTime::TransitionResolution; none guesses on
// its own. Away from a change of the clocks each names the one moment the reading shows.
class Resolution final {
public:
    // Every moment the reading names, earliest first: both passes of a repeated hour; for a
    // skipped reading the one relativeToBefore names.
    static Resolution everyPass();
    // At the offset the clocks showed before their change: the first pass of a repeated hour, and
    // a skipped reading as far past the jump as it lies past the last reading before it (02:30 is
    // 03:30 where 02:00 is followed by 03:00).
    static Resolution relativeToBefore();
    // At the offset the clocks showed at the moment replaced (what the reading takes the place
    // of: a time shown in a field, a start held for a slice), where that names a moment not after
    // the bound notAfter; else the latest moment the reading names that is not after the bound;
    // else the earliest. A skipped reading is read at that offset too, as on the clock the user
    // was reading. Without a moment replaced, the latest not after the bound; without a bound,
    // nothing is after it.
    static Resolution relativeTo(const QDateTime& replaced, const QDateTime& notAfter = QDateTime());

private:
    enum class Rule { EveryPass, RelativeToBefore, RelativeTo };
    Resolution(Rule rule, QDateTime replaced, QDateTime notAfter);

    Rule myRule;
    QDateTime myReplaced;
    QDateTime myNotAfter;

    friend QList<QDateTime> resolve(const QDate& day, const QTime& time, const Resolution& how);
};
// The moments the reading names by the rule, each held (see heldMoment): several only for
// everyPass. Empty for an invalid day or time.
QList<QDateTime> resolve(const QDate& day, const QTime& time, const Resolution& how);
// The first of them; invalid for an invalid day or time.
QDateTime resolveOne(const QDate& day, const QTime& time, const Resolution& how);

// A span between two moments, as a slice's start and stop.
struct Span {
    QDateTime start;
    QDateTime stop;
};
// The readings of a span whose two ends were read as every moment they name (an invalid moment
// standing for an end that is none): the pairs that lie the given whole seconds apart, which a
// stored length tells (from 02:30 in the first pass to 02:10 in the second is 2400 seconds);
// every pair where none does or no length is known. Two for a span lying wholly inside one pass
// of a repeated hour, where the length cannot tell the pass.
QList<Span> resolveSpan(const QList<QDateTime>& starts, const QList<QDateTime>& stops,
                        std::optional<double> seconds);
// Whether the moment's wall reading is one the clocks show twice.
bool inRepeatedHour(const QDateTime& moment);
// The name of the local clock at the moment, as the zone's rules give it ("CET", "CEST", or its
// offset, "+04", where the zone has no letters): what tells the passes of a repeated hour apart.
// Where both passes bear the same name (Moscow's "MSK" before and after its change of 2014), the
// offset of the moment's ("+04", "+03").
QString zoneAbbreviation(const QDateTime& moment);
// What a stored text names, in any form the program reads: the stored form and the other shapes
// fromSqlDateTime takes, and the ISO forms other programs write ('T' for the blank, fractions of
// a second, no seconds, a 'Z' or 'z', or an offset). A text that carries its offset names that moment
// (atOffset); any other names a wall reading for resolve to read (a day alone: time invalid).
// All invalid for text that is no date.
struct TextReading {
    QDateTime atOffset;
    QDate day;
    QTime time;
};
TextReading readText(const QString& text);
// The moment a stored text names, in any form readText reads: at its own offset where it carries
// one, else its wall reading in the first pass (relativeToBefore), a day alone at its first
// moment. Invalid for text that is no date.
QDateTime readMoment(const QString& text);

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
// How the local clock shows a wall reading (whole seconds, as wallSeconds counts them), by the
// zone's rules: the one engine under resolve and under LocalDay's limits of a day. No offset
// reaches further than a day, and the clocks never change twice within two days: the offsets
// a day before the reading and a day after it are those of the clock before and after any
// change that touches it.
struct WallReading {
    // One offset from a day before the reading to a day after it: one moment shows it.
    bool calm = false;
    // The moments that show it, earliest first: both passes where the clocks repeat it, none
    // where they skip it.
    QVarLengthArray<qint64, 2> moments;
    // The moment it names on the clock before the change and on the clock after it (the same
    // where calm). Where the clocks skip or repeat the reading, their change lies between the two.
    qint64 onClockBefore = 0;
    qint64 onClockAfter = 0;
};
WallReading readWall(qint64 wall);
// Where the clocks skip or repeat the reading, the first moment on the clock after their change:
// where they jump past it, or go back over it.
qint64 changeAround(const WallReading& reading);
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

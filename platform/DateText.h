#pragma once

#include "platform/RuntimeException.h"

#include <QDateTime>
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
// text raises UnsupportedFormatException. A time the local clocks skip reads as the moment as
// far past the jump as it lies past the last time before it (02:30 is 03:30 where 02:00 is
// followed by 03:00), so every stored date-time gives a moment.
QDateTime fromSqlDateTime(const QString& text);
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

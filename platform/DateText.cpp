#include "platform/DateText.h"

#include "platform/Clock.h"
#include "platform/LocalDay.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <optional>

namespace platform::DateText {

namespace {

const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kSqlDateFormat = QStringLiteral("yyyy-MM-dd");

// Rewrites each run of one format letter outside quoted text, so that a locale's own format
// can be trimmed to the form we need while keeping its order and separators.
QString rewriteFormat(const QString& format,
                      const std::function<QString(QChar letter, qsizetype count)>& rewrite)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            result += format.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        result += rewrite(c, run);
        i += run;
    }
    return result;
}

} // namespace

QDateTime now()
{
    return Clock::current().now();
}

QString abbreviatedFormat(const QLocale& locale)
{
    return rewriteFormat(locale.dateFormat(QLocale::LongFormat), [](QChar c, qsizetype n) {
        if ((c == u'd' || c == u'M') && n >= 4)
            return QString(3, c);
        return QString(n, c);
    });
}

namespace {

// The moment as the local clock shows it: one in UTC (a text another program stored so) would
// show UTC's wall time. A date told at an offset shows its own wall time: that is how a moment of
// a repeated hour is held, and how a day the clocks skip whole is shown as that day.
QDateTime onLocalClock(const QDateTime& date)
{
    if (!date.isValid() || (date.timeSpec() != Qt::UTC && date.timeSpec() != Qt::TimeZone))
        return date;
    return held(date);
}

} // namespace

QString abbreviatedDate(const QDateTime& date)
{
    const QLocale locale;
    return locale.toString(onLocalClock(date).date(), abbreviatedFormat(locale));
}

namespace {

// Commas and runs of blanks carry no meaning in a date whose month is written as a name, and
// people leave them out or put them in at will: such texts and formats are compared without.
QString loosened(const QString& text)
{
    QString result = text;
    result.remove(u',');
    return result.simplified();
}

QString withoutWeekday(const QString& format)
{
    return rewriteFormat(
        format, [](QChar c, qsizetype n) { return c == u'd' && n >= 3 ? QString() : QString(n, c); });
}

// The forms written with the month's name, to be matched against loosened text: the locale's
// long and abbreviated dates, with and without the weekday, then both orders of day and
// month, as a month's name can never be taken for the day.
QStringList monthNameFormats(const QLocale& locale)
{
    QStringList formats;
    for (const QString& format : {locale.dateFormat(QLocale::LongFormat), abbreviatedFormat(locale)})
        formats << loosened(format) << loosened(withoutWeekday(format));
    for (const QString& month : {QStringLiteral("MMMM"), QStringLiteral("MMM")}) {
        for (const QString& weekday : {QString(), QStringLiteral("dddd "), QStringLiteral("ddd ")}) {
            formats << weekday + QStringLiteral("d ") + month + QStringLiteral(" yyyy");
            formats << weekday + month + QStringLiteral(" d yyyy");
        }
    }
    formats.removeDuplicates();
    return formats;
}

// The loosened text without the weekday's name it begins with, long or abbreviated, in the
// locale's words; the text itself where it begins with none.
QString withoutWeekdayName(const QString& loose, const QLocale& locale)
{
    for (int day = 1; day <= 7; ++day) {
        for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString name = loosened(locale.dayName(day, form));
            if (!name.isEmpty() && loose.size() > name.size() && loose.at(name.size()) == u' ' &&
                loose.startsWith(name, Qt::CaseInsensitive))
                return loose.mid(name.size() + 1);
        }
    }
    return loose;
}

} // namespace

std::optional<QDateTime> parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const bool twoDigitYear = !shortFormat.contains(QLatin1String("yyyy"));
    const QString shortLongYear = rewriteFormat(
        shortFormat, [](QChar c, qsizetype n) { return c == u'y' ? QStringLiteral("yyyy") : QString(n, c); });
    // Read on the text as typed; "yyyy-M-d" takes months and days with or without their
    // leading zero.
    const QStringList asTyped{shortFormat, shortLongYear, QStringLiteral("yyyy-M-d")};
    for (qsizetype i = 0; i < asTyped.size(); ++i) {
        QDate date = locale.toDate(trimmed, asTyped.at(i));
        if (!date.isValid())
            continue;
        // A two-digit year is read into the century around now: "08" is 2008, not 1908.
        if (i == 0 && twoDigitYear && date.year() < 1950)
            date = date.addYears(100);
        return LocalDay::first(date);
    }
    const QString loose = loosened(trimmed);
    for (const QString& format : monthNameFormats(locale)) {
        const QDate date = locale.toDate(loose, format);
        if (date.isValid())
            return LocalDay::first(date);
    }
    // A weekday that is not the date's: the day, month and year say which date it is, and a
    // day typed over a date's own (25 made 22 in "Sun, 25 Oct 2026") leaves the weekday behind.
    const QString dated = withoutWeekdayName(loose, locale);
    if (dated != loose) {
        for (const QString& format : monthNameFormats(locale)) {
            const QDate date = locale.toDate(dated, format);
            if (date.isValid())
                return LocalDay::first(date);
        }
    }
    return std::nullopt;
}

QString shortDate(const QDateTime& date)
{
    return QLocale().toString(onLocalClock(date).date(), QLocale::ShortFormat);
}

QString longDate(const QDateTime& date)
{
    return QLocale().toString(onLocalClock(date).date(), QLocale::LongFormat);
}

QString shortTime(const QDateTime& date)
{
    return QLocale().toString(onLocalClock(date).time(), QLocale::ShortFormat);
}

QString longTime(const QDateTime& date)
{
    const QLocale locale;
    const QString format = rewriteFormat(locale.timeFormat(QLocale::LongFormat), [](QChar c, qsizetype n) {
        return c == u't' ? QString() : QString(n, c);
    });
    return locale.toString(onLocalClock(date).time(), format.simplified());
}

QString sqlDateTime(const QDateTime& date)
{
    return date.toString(kSqlFormat);
}

namespace {

constexpr qint64 kDaySeconds = 86'400;

} // namespace

namespace {

std::tm partsAt(qint64 moment)
{
    const std::time_t asTime = static_cast<std::time_t>(moment);
    std::tm parts{};
    ::localtime_r(&asTime, &parts);
    return parts;
}

} // namespace

qint64 offsetAt(qint64 moment)
{
    return partsAt(moment).tm_gmtoff;
}

qint64 wallSeconds(const QDate& day, const QTime& time)
{
    constexpr qint64 kEpochDay = 2'440'588; // 1970-01-01
    return (day.toJulianDay() - kEpochDay) * kDaySeconds + time.msecsSinceStartOfDay() / 1000;
}

QDateTime heldMoment(qint64 msecs)
{
    const qint64 moment = msecs >= 0 ? msecs / 1000 : -((999 - msecs) / 1000);
    const std::tm parts = partsAt(moment);
    const qint64 wall = moment + parts.tm_gmtoff;
    // Another pass of the same wall time, told from this one only by its offset.
    for (const qint64 offset : {offsetAt(wall - kDaySeconds), offsetAt(wall + kDaySeconds)}) {
        if (offset == parts.tm_gmtoff)
            continue;
        const std::tm other = partsAt(wall - offset);
        if (other.tm_gmtoff == offset && other.tm_isdst == parts.tm_isdst)
            return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, int(parts.tm_gmtoff));
    }
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

QDateTime held(const QDateTime& moment)
{
    return moment.isValid() ? heldMoment(moment.toMSecsSinceEpoch()) : QDateTime();
}

QDateTime addSeconds(const QDateTime& moment, qint64 seconds)
{
    return moment.isValid() ? heldMoment(moment.toMSecsSinceEpoch() + seconds * 1000) : QDateTime();
}

Resolution::Resolution(Rule rule, QDateTime replaced, QDateTime notAfter)
    : myRule(rule), myReplaced(std::move(replaced)), myNotAfter(std::move(notAfter))
{
}

Resolution Resolution::everyPass()
{
    return {Rule::EveryPass, {}, {}};
}

Resolution Resolution::relativeToBefore()
{
    return {Rule::RelativeToBefore, {}, {}};
}

Resolution Resolution::relativeTo(const QDateTime& replaced, const QDateTime& notAfter)
{
    return {Rule::RelativeTo, replaced, notAfter};
}

WallReading readWall(qint64 wall)
{
    const qint64 before = offsetAt(wall - kDaySeconds);
    const qint64 after = offsetAt(wall + kDaySeconds);
    WallReading found;
    found.calm = before == after;
    found.onClockBefore = wall - before;
    found.onClockAfter = wall - after;
    if (found.calm) {
        found.moments.append(found.onClockBefore);
        return found;
    }
    for (const qint64 moment : {found.onClockAfter, found.onClockBefore}) {
        if (offsetAt(moment) == wall - moment)
            found.moments.append(moment);
    }
    if (found.moments.size() > 1 && found.moments[0] > found.moments[1])
        std::swap(found.moments[0], found.moments[1]);
    return found;
}

qint64 changeAround(const WallReading& reading)
{
    // The clock before the change shows its offset up to the change, and never after it.
    qint64 before = std::min(reading.onClockBefore, reading.onClockAfter);
    qint64 after = std::max(reading.onClockBefore, reading.onClockAfter);
    const qint64 offset = offsetAt(before);
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        (offsetAt(middle) == offset ? before : after) = middle;
    }
    return after;
}

namespace {

// The candidate relativeTo picks; see Resolution.
qint64 picked(const QVarLengthArray<qint64, 2>& all, qint64 wall, const QDateTime& replaced,
              const QDateTime& notAfter)
{
    const auto allowed = [&notAfter](qint64 moment) {
        return !notAfter.isValid() || moment <= notAfter.toSecsSinceEpoch();
    };
    if (replaced.isValid()) {
        const qint64 atItsOffset = wall - offsetAt(replaced.toSecsSinceEpoch());
        if (all.contains(atItsOffset) && allowed(atItsOffset))
            return atItsOffset;
    }
    for (auto moment = all.crbegin(); moment != all.crend(); ++moment) {
        if (allowed(*moment))
            return *moment;
    }
    return all.front();
}

} // namespace

QList<QDateTime> resolve(const QDate& day, const QTime& time, const Resolution& how)
{
    if (!day.isValid() || !time.isValid())
        return {};
    const qint64 wall = wallSeconds(day, time);
    // Qt's reading sets the zone that the probes read: first. Where it stands it costs least;
    // elsewhere it follows the guess the C library kept from the process's last conversion, and
    // so gives either pass of a repeated hour.
    const QDateTime guessed(day, time);
    const WallReading found = readWall(wall);
    if (found.calm && guessed.isValid())
        return {guessed};
    const auto held = [&time](qint64 moment) { return heldMoment(moment * 1000 + time.msec()); };
    const bool skipped = found.moments.isEmpty();
    switch (how.myRule) {
    case Resolution::Rule::EveryPass:
        if (!skipped) {
            QList<QDateTime> moments;
            for (const qint64 moment : found.moments)
                moments.append(held(moment));
            return moments;
        }
        return {held(found.onClockBefore)};
    case Resolution::Rule::RelativeToBefore:
        return {held(skipped ? found.onClockBefore : found.moments.front())};
    case Resolution::Rule::RelativeTo:
        // A skipped reading is read on either clock, neither of which shows it.
        return {held(
            picked(skipped ? QVarLengthArray<qint64, 2>{std::min(found.onClockBefore, found.onClockAfter),
                                                        std::max(found.onClockBefore, found.onClockAfter)}
                           : found.moments,
                   wall, how.myReplaced, how.myNotAfter))};
    }
    return {};
}

QDateTime resolveOne(const QDate& day, const QTime& time, const Resolution& how)
{
    const QList<QDateTime> moments = resolve(day, time, how);
    return moments.isEmpty() ? QDateTime() : moments.constFirst();
}

QList<Span> resolveSpan(const QList<QDateTime>& starts, const QList<QDateTime>& stops,
                        std::optional<double> seconds)
{
    QList<Span> all;
    for (const QDateTime& from : starts.isEmpty() ? QList<QDateTime>{QDateTime()} : starts) {
        for (const QDateTime& to : stops.isEmpty() ? QList<QDateTime>{QDateTime()} : stops)
            all.append({from, to});
    }
    if (all.size() < 2 || !seconds)
        return all;
    QList<Span> told;
    for (const Span& each : std::as_const(all)) {
        if (each.start.isValid() && each.stop.isValid() &&
            double(each.stop.toSecsSinceEpoch() - each.start.toSecsSinceEpoch()) == *seconds)
            told.append(each);
    }
    return told.isEmpty() ? all : told;
}

bool inRepeatedHour(const QDateTime& moment)
{
    if (!moment.isValid())
        return false;
    const qint64 seconds = moment.toSecsSinceEpoch();
    return readWall(seconds + offsetAt(seconds)).moments.size() > 1;
}

namespace {

QString zoneNameAt(qint64 moment)
{
    const std::tm parts = partsAt(moment);
    return parts.tm_zone ? QString::fromLocal8Bit(parts.tm_zone) : QString();
}

// The offset as a zone without letters names its clock: "+04", "-0930".
QString offsetName(qint64 offset)
{
    const qint64 minutes = std::abs(offset) / 60;
    QString name = (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                   QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    if (minutes % 60 != 0)
        name += QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return name;
}

} // namespace

QString zoneAbbreviation(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const qint64 seconds = moment.toSecsSinceEpoch();
    const QString name = zoneNameAt(seconds);
    // Where the zone's clocks went back without a change of name (its standard offset moved),
    // the name tells the passes of the repeated hour apart no more than the wall time does: the
    // offset does.
    for (const qint64 other : readWall(seconds + offsetAt(seconds)).moments) {
        if (other != seconds && zoneNameAt(other) == name)
            return offsetName(offsetAt(seconds));
    }
    return name;
}

namespace {

// The number the digits text[from, from + count) make; -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The day and the time of day of a text in the stored form 'YYYY-MM-DD HH:MM:SS', read digit
// by digit; both invalid for any other text and for a day or a time that does not exist.
// Qt's reading by the format costs some twenty times more, and a report reads two of them for
// every slice it shows, counts or writes.
struct StoredForm {
    QDate day;
    QTime time;
};

StoredForm storedForm(QStringView text)
{
    static constexpr char16_t shape[] = u"0000-00-00 00:00:00";
    if (text.size() != qsizetype(std::size(shape)) - 1)
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape[i] != u'0' && text[i] != shape[i])
            return {};
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int dayOfMonth = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0 ||
        !QDate::isValid(year, month, dayOfMonth) || !QTime::isValid(hour, minute, second))
        return {};
    return {QDate(year, month, dayOfMonth), QTime(hour, minute, second)};
}

// The day and time of a text of the stored form's shape that Qt's reading of the format takes
// but for a time the clocks skip, which it refuses.
StoredForm spacedForm(const QString& text)
{
    if (text.size() != kSqlFormat.size() || text.at(10) != u' ')
        return {};
    const QDate day = QDate::fromString(text.left(10), kSqlDateFormat);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !time.isValid())
        return {};
    return {day, time};
}

} // namespace

namespace {

// The day and time of day a stored text names: the form the program stores, read by its
// digits; every other text Qt's reading of the format takes, by that reading's day and time; a
// day alone, without a time. Both invalid for text that is none of these.
StoredForm namedIn(const QString& text)
{
    if (const StoredForm stored = storedForm(text); stored.day.isValid())
        return stored;
    // The ISO forms' 'T' stands where none of these has anything but a digit, a dash, a blank
    // or a colon: their readings, Qt's slowest, are spared a text another program stores by
    // the thousand.
    if (text.size() > 10 && (text.at(10) == u'T' || text.at(10) == u't'))
        return {};
    if (const QDateTime read = QDateTime::fromString(text, kSqlFormat); read.isValid())
        return {read.date(), read.time()};
    if (const StoredForm skipped = spacedForm(text); skipped.day.isValid())
        return skipped;
    return {QDate::fromString(text, kSqlDateFormat), QTime()};
}

} // namespace

QDateTime fromSqlDateTime(const QString& text)
{
    // Either way the moment is told by the text alone.
    const StoredForm named = namedIn(text);
    if (!named.day.isValid())
        throw UnsupportedFormatException(QStringLiteral("\"%1\" is not an SQL date-time.").arg(text));
    return named.time.isValid() ? resolveOne(named.day, named.time, Resolution::relativeToBefore())
                                : LocalDay::first(named.day);
}

namespace {

// Whether the text ends in an offset after a time of day: 'Z' (or 'z', as the ISO forms' own
// profile for the internet allows), or a sign and hours with or without minutes.
bool endsInOffset(QStringView text)
{
    if (text.endsWith(u'Z') || text.endsWith(u'z'))
        return true;
    for (const qsizetype length : {6, 5, 3}) {
        if (text.size() <= 11 + length)
            continue;
        const QStringView tail = text.right(length);
        const bool sign = tail[0] == u'+' || tail[0] == u'-';
        const bool digits =
            std::all_of(tail.begin() + 1, tail.end(), [](QChar c) { return c.isDigit() || c == u':'; });
        if (sign && digits && (length != 6 || tail[3] == u':'))
            return true;
    }
    return false;
}

// Qt's reading of the ISO forms, which wants the 'T' and the 'Z' in capitals.
QDateTime isoReading(QString text)
{
    if (text.size() > 10 && (text.at(10) == u' ' || text.at(10) == u't'))
        text[10] = u'T';
    if (text.endsWith(u'z'))
        text.back() = u'Z';
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

TextReading readText(const QString& text)
{
    if (const StoredForm named = namedIn(text); named.day.isValid())
        return {{}, named.day, named.time};
    if (text.size() <= kSqlDateFormat.size() || (text[10] != u'T' && text[10] != u't' && text[10] != u' '))
        return {};
    if (endsInOffset(text))
        return {isoReading(text), {}, {}};
    // Read as if at UTC, which has no hour to skip or repeat: its day and time are the wall's.
    const QDateTime wall = isoReading(text + u'Z');
    return wall.isValid() ? TextReading{{}, wall.date(), wall.time()} : TextReading{};
}

QDateTime readMoment(const QString& text)
{
    const TextReading read = readText(text);
    if (read.atOffset.isValid())
        return held(read.atOffset);
    if (!read.day.isValid())
        return {};
    return read.time.isValid() ? resolveOne(read.day, read.time, Resolution::relativeToBefore())
                               : LocalDay::first(read.day);
}

QDate sqlDay(const QString& text)
{
    return namedIn(text).day;
}

bool isStoredForm(QStringView text)
{
    return storedForm(text).day.isValid();
}

int dayOfWeek(const QDateTime& date)
{
    // Qt counts from Monday (1) to Sunday (7).
    return onLocalClock(date).date().dayOfWeek() % 7 + 1;
}

double totalSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromTotalSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0));
}

} // namespace platform::DateText

#pragma once

#include "TrackedTime.h"
#include "controls/OVTimeFormats.h"
#include "editors/OVTimeField.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QString>
#include <ctime>
#include <optional>

// What a time field shows, read as its user reads it: the wall time of its text on the field's
// day, and where the clocks show that wall time twice, the name of the clock beside it. The
// moment is worked out with the C library's rules of the zone (trying the offsets the clocks keep
// a day before and a day after), never with the program's own reader: a field must name the
// moment the user reads in it, and the file must hold that moment, whatever rule chose it.
namespace showntime {

// The name of the local clock at the moment ("CET", "EST", "+05"), by the C library's rules.
inline QString clockNameAt(qint64 moment)
{
    const std::time_t at = std::time_t(moment);
    std::tm local{};
    ::localtime_r(&at, &local);
    return QString::fromLatin1(local.tm_zone);
}

// The clock's offset at the moment as a zone without letters names it ("+04", "-0930"): what a
// field shows where both passes of a repeated hour bear one name.
inline QString offsetNameAt(qint64 moment)
{
    const qint64 offset = trackedtime::offsetAt(moment);
    const qint64 minutes = std::abs(offset) / 60;
    QString name = QString(offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                   QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    if (minutes % 60 != 0)
        name += QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return name;
}

// Whether a clock shown beside a time names the clock at the moment: by its name, or by its offset.
inline bool namesClockAt(const QString& clock, qint64 moment)
{
    return clockNameAt(moment) == clock || offsetNameAt(moment) == clock;
}

// A moment as the user reads it on a field, its wall time and its clock, with the clock's offset
// where the name alone may not tell it (Moscow's MSK before and after its change of 2014).
inline QString described(qint64 moment)
{
    const qint64 offset = trackedtime::offsetAt(moment);
    return trackedtime::textOf(moment) + QLatin1Char(' ') + clockNameAt(moment) +
           QStringLiteral(" (%1%2:%3)")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
}

struct Reading {
    // The moment the field shows; unset where it shows none, or none the user could tell.
    std::optional<qint64> moment;
    // The text and the clock's name as shown.
    QString text;
    QString clock;
    // Why no moment could be read, where there is a text.
    QString fault;
};

// The hours, minutes and (where the system's format shows them) seconds of a field's text, on
// the 24-hour clock; none for a text that is no time.
struct WallTime {
    int hours = 0;
    int minutes = 0;
    std::optional<int> seconds;
};

inline std::optional<WallTime> wallTimeOf(const QString& shown, const OVTimeFormats& formats)
{
    const QString text = OVTimeFormats::withPlainBlanks(shown).trimmed();
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,2})\\D(\\d{2})(?:\\D(\\d{2}))?"));
    const QRegularExpressionMatch match = parts.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    WallTime wall{match.captured(1).toInt(), match.captured(2).toInt(), std::nullopt};
    if (!match.captured(3).isEmpty())
        wall.seconds = match.captured(3).toInt();
    if (!formats.militaryTime) {
        const bool afternoon =
            !formats.PMString.isEmpty() && text.endsWith(formats.PMString, Qt::CaseInsensitive);
        wall.hours = wall.hours % 12 + (afternoon ? 12 : 0);
    }
    return wall;
}

// The moment the field shows. Its day, and the seconds its text may not show, are those of the
// value it holds (both passes of a repeated hour share them); the hours and minutes are its
// text's, the pass its clock's name.
inline Reading read(OVTimeField& field)
{
    Reading reading;
    reading.text = field.timefield->text();
    reading.clock = field.clock()->text();
    const QDateTime value = field.OVValue().toDateTime();
    if (reading.text.isEmpty() || !value.isValid())
        return reading;
    const std::optional<WallTime> wall = wallTimeOf(reading.text, *field.formats());
    if (!wall) {
        reading.fault = QStringLiteral("\"%1\" is no time").arg(reading.text);
        return reading;
    }
    const qint64 held = value.toSecsSinceEpoch();
    const qint64 heldWall = trackedtime::wallOf(held);
    const qint64 day = heldWall - (heldWall % 86400 + 86400) % 86400;
    const qint64 seconds = wall->seconds.value_or(int((heldWall % 60 + 60) % 60));
    const qint64 shownWall = day + wall->hours * 3600 + wall->minutes * 60 + seconds;
    QList<qint64> named = trackedtime::passesOfWall(shownWall);
    if (named.isEmpty()) {
        reading.fault = QStringLiteral("%1 is a time the clocks skip").arg(reading.text);
        return reading;
    }
    if (!reading.clock.isEmpty())
        named.removeIf([&reading](qint64 moment) { return !namesClockAt(reading.clock, moment); });
    else if (named.size() > 1) {
        reading.fault =
            QStringLiteral("%1 is shown twice by the clocks, and the field names no clock").arg(reading.text);
        return reading;
    }
    if (named.isEmpty()) {
        reading.fault = QStringLiteral("%1 %2 names no moment").arg(reading.text, reading.clock);
        return reading;
    }
    if (named.size() > 1) {
        reading.fault =
            QStringLiteral("%1 %2 names both passes: the user cannot tell which the field holds (%3)")
                .arg(reading.text, reading.clock, described(held));
        return reading;
    }
    reading.moment = named.constFirst();
    return reading;
}

} // namespace showntime

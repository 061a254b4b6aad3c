#pragma once

#include "support/LocalZone.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace testsupport {

// A change of a zone's clocks that repeats an hour (or more): the offset goes down.
struct RepeatedHour {
    QByteArray zone;
    // The first second of the second pass, in seconds since the epoch.
    qint64 change = 0;
    // Seconds east of UTC before and after it.
    qint64 before = 0;
    qint64 after = 0;

    qint64 repeated() const { return before - after; }
};

// The wall time of a moment as the data file stores it, by the C library's rules of the zone set:
// not the program's reader.
inline QString wallText(qint64 moment)
{
    const std::time_t asTime = static_cast<std::time_t>(moment);
    std::tm parts{};
    ::localtime_r(&asTime, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return QString::fromLatin1(text);
}

inline void PrintTo(const RepeatedHour& hour, std::ostream* out)
{
    *out << hour.zone.constData() << " at " << hour.change << " from " << hour.before << " to " << hour.after;
}

// A test's name for the zone-day of a change: the zone and its day in UTC, in letters, digits and
// underscores.
inline std::string zoneDayName(const testing::TestParamInfo<RepeatedHour>& info)
{
    QString name =
        QString::fromLatin1(info.param.zone) + QLatin1Char('_') +
        QDateTime::fromSecsSinceEpoch(info.param.change, Qt::UTC).toString(QStringLiteral("yyyyMMdd"));
    for (QChar& c : name) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return name.toStdString();
}

namespace detail {

// The transitions of one compiled zone file (its 64-bit part), each as the moment it takes
// effect and the offset and DST flag from then on, preceded by the first type's offset.
struct ZoneChange {
    qint64 at = 0;
    qint64 offset = 0;
    bool dst = false;
};

inline qint64 bigEndian32(const char* bytes)
{
    return qint32(qFromBigEndian<quint32>(bytes));
}

inline QList<ZoneChange> zoneChanges(const QByteArray& file)
{
    constexpr qsizetype kHeader = 44;
    if (file.size() < kHeader || !file.startsWith("TZif"))
        return {};
    // The counts: UT/local indicators, standard/wall indicators, leap seconds, transitions,
    // types, abbreviation bytes.
    const auto counts = [&file](qsizetype at) {
        QList<qint64> six;
        for (int i = 0; i < 6; ++i)
            six.append(bigEndian32(file.constData() + at + 20 + 4 * i));
        return six;
    };
    qsizetype at = 0;
    QList<qint64> n = counts(at);
    qsizetype timeSize = 4;
    if (file.at(4) >= '2') {
        // Past the first, 32-bit, part to the second header.
        at = kHeader + n[3] * 5 + n[4] * 6 + n[5] + n[2] * 8 + n[1] + n[0];
        if (file.size() < at + kHeader)
            return {};
        n = counts(at);
        timeSize = 8;
    }
    at += kHeader;
    const qint64 transitions = n[3];
    const qint64 types = n[4];
    if (types <= 0 || file.size() < at + transitions * (timeSize + 1) + types * 6)
        return {};
    const qsizetype typesAt = at + transitions * (timeSize + 1);
    const auto typeAt = [&](qint64 index, qint64 moment) {
        const char* type = file.constData() + typesAt + 6 * std::clamp<qint64>(index, 0, types - 1);
        return ZoneChange{moment, bigEndian32(type), type[4] != 0};
    };
    QList<ZoneChange> changes{typeAt(0, std::numeric_limits<qint64>::min())};
    for (qint64 i = 0; i < transitions; ++i) {
        const char* time = file.constData() + at + i * timeSize;
        const qint64 moment = timeSize == 8 ? qint64(qFromBigEndian<quint64>(time)) : bigEndian32(time);
        const auto index = static_cast<unsigned char>(file.at(at + transitions * timeSize + i));
        changes.append(typeAt(index, moment));
    }
    return changes;
}

} // namespace detail

// Every change with the same DST flag on both passes between from and to (seconds since the
// epoch) in the zone files of this machine, read from the files themselves: the offset goes down
// while summer time neither begins nor ends, so nothing but the offset tells the passes apart.
// A zone linked under several names is taken once. The rules a file gives for the years after
// its last transition only switch summer time on and off.
inline QList<RepeatedHour> repeatedHoursOfOneFlag(qint64 from, qint64 to)
{
    const QString root = qEnvironmentVariableIsSet("TZDIR") ? qEnvironmentVariable("TZDIR")
                                                            : QStringLiteral("/usr/share/zoneinfo");
    QList<RepeatedHour> found;
    QSet<QByteArray> read;
    QStringList names;
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        names.append(files.next().mid(root.size() + 1));
    // In order, so that of a zone's names the same one is taken on every machine.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("posix/")) || name.startsWith(QLatin1String("right/")))
            continue;
        QFile file(root + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Sized by the file: a buffer of the bound for each of some six hundred files is what
        // costs, under the sanitizers.
        const QByteArray bytes = file.read(std::min<qint64>(file.size(), 1 << 20));
        const QList<detail::ZoneChange> changes = detail::zoneChanges(bytes);
        QList<RepeatedHour> ofZone;
        for (qsizetype i = 1; i < changes.size(); ++i) {
            const detail::ZoneChange& was = changes[i - 1];
            const detail::ZoneChange& is = changes[i];
            if (is.at >= from && is.at < to && is.offset < was.offset && is.dst == was.dst)
                ofZone.append({name.toLatin1(), is.at, was.offset, is.offset});
        }
        // Only the few zones with such a day are told apart by their bytes: every test program
        // of the suite reads the zone files as it starts.
        if (ofZone.isEmpty())
            continue;
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        if (read.contains(digest))
            continue;
        read.insert(digest);
        found.append(ofZone);
    }
    return found;
}

// Every change of the zone's clocks between from and to (seconds since the epoch) that shows
// wall times again, summer time ending or the standard offset moving back alike, by the C
// library's rules of that zone, which it reads from the zone's file: also in the years the file
// gives by a rule rather than by transitions.
inline QList<RepeatedHour> repeatedHoursOf(const char* zone, qint64 from, qint64 to)
{
    const LocalZone inZone(zone);
    const auto offsetAt = [](qint64 moment) {
        const std::time_t asTime = static_cast<std::time_t>(moment);
        std::tm parts{};
        ::localtime_r(&asTime, &parts);
        return qint64(parts.tm_gmtoff);
    };
    // The clocks change at most a few times a year, never twice within an hour.
    constexpr qint64 kProbe = 3600;
    QList<RepeatedHour> found;
    for (qint64 probe = from; probe < to; probe += kProbe) {
        const qint64 before = offsetAt(probe);
        const qint64 after = offsetAt(probe + kProbe);
        if (after >= before)
            continue;
        qint64 earlier = probe;
        qint64 later = probe + kProbe;
        while (later - earlier > 1) {
            const qint64 middle = earlier + (later - earlier) / 2;
            (offsetAt(middle) == before ? earlier : later) = middle;
        }
        found.append({QByteArray(zone), later, before, after});
    }
    return found;
}

// The first second of the year in UTC, in seconds since the epoch.
inline qint64 yearBegins(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

// The ends of summer time in 2026 in Europe (Berlin), North America (New York) and Australia
// (Sydney), as the zones' rules have them.
inline QList<RepeatedHour> summerTimeEnds2026()
{
    QList<RepeatedHour> found;
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney"})
        found += repeatedHoursOf(zone, yearBegins(2026), yearBegins(2027));
    return found;
}

} // namespace testsupport

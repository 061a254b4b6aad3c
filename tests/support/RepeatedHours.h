#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <ctime>
#include <limits>
#include <ostream>

namespace testsupport {

// A change of a zone's clocks that repeats an hour (or more) with the same DST flag on both
// passes: the offset goes down while summer time neither begins nor ends, so nothing but the
// offset tells the passes apart.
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

// Every such change between from and to (seconds since the epoch) in the zone files of this
// machine, read from the files themselves: a zone linked under several names once. The rules
// a file gives for the years after its last transition only switch summer time on and off.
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

} // namespace testsupport

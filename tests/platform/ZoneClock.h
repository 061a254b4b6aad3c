#pragma once

// The clocks of the process's zone as the C library tells them, worked out once for a span of
// years by probing every three hours (no zone changes its clocks twice within that) and narrowing each change
// to its second: the reference that the readings of local time and the limits of days are checked against,
// told without the program's own code.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QTimeZone>
#include <algorithm>
#include <ctime>
#include <optional>

namespace zoneclock {

inline qint64 offsetAt(qint64 moment)
{
    const std::time_t asTime = static_cast<std::time_t>(moment);
    std::tm parts{};
    ::localtime_r(&asTime, &parts);
    return parts.tm_gmtoff;
}

inline qint64 wallOf(const QDate& day, int seconds = 0)
{
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() + seconds;
}

inline QString textOf(qint64 wall)
{
    return QDateTime::fromSecsSinceEpoch(wall, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A stretch of moments [from, to) over which the clock keeps one offset.
struct Stretch {
    qint64 from = 0;
    qint64 to = 0;
    qint64 offset = 0;
};

class Clock {
public:
    // The zone must be set (and ::tzset() called) before.
    Clock(const QDate& firstDay, const QDate& lastDay)
    {
        const qint64 from = wallOf(firstDay) - 2 * 86'400;
        const qint64 to = wallOf(lastDay) + 3 * 86'400;
        Stretch current{from, to, offsetAt(from)};
        for (qint64 at = from; at < to;) {
            const qint64 next = std::min<qint64>(at + 3 * 3'600, to);
            if (offsetAt(next) == current.offset) {
                at = next;
                continue;
            }
            qint64 same = at;
            qint64 other = next;
            while (other - same > 1) {
                const qint64 middle = same + (other - same) / 2;
                (offsetAt(middle) == current.offset ? same : other) = middle;
            }
            current.to = other;
            m_stretches.append(current);
            current = {other, to, offsetAt(other)};
            at = other;
        }
        current.to = to;
        m_stretches.append(current);
    }

    const QList<Stretch>& stretches() const { return m_stretches; }

    // The stretches that hold moments within a day of the wall reading, whatever the offset.
    std::pair<qsizetype, qsizetype> near(qint64 wall) const
    {
        const auto byEnd = [](const Stretch& s, qint64 moment) { return s.to <= moment; };
        const auto from = std::lower_bound(m_stretches.begin(), m_stretches.end(), wall - 86'400, byEnd);
        auto to = from;
        while (to != m_stretches.end() && to->from < wall + 2 * 86'400)
            ++to;
        return {from - m_stretches.begin(), to - m_stretches.begin()};
    }

    // The moments whose wall reading is the given one, earliest first.
    QList<qint64> passes(qint64 wall) const
    {
        QList<qint64> found;
        const auto [from, to] = near(wall);
        for (qsizetype i = from; i < to; ++i) {
            const Stretch& s = m_stretches[i];
            if (wall - s.offset >= s.from && wall - s.offset < s.to)
                found.append(wall - s.offset);
        }
        return found;
    }

    // What reading the wall must give: its first pass, or for a wall the clocks jump over, the
    // moment as far past the jump as the wall lies past the last reading before it.
    qint64 reading(qint64 wall) const
    {
        const QList<qint64> all = passes(wall);
        if (!all.isEmpty())
            return all.first();
        for (qsizetype i = 1; i < m_stretches.size(); ++i) {
            const Stretch& before = m_stretches[i - 1];
            const Stretch& after = m_stretches[i];
            if (before.to + before.offset <= wall && wall < after.from + after.offset)
                return wall - before.offset;
        }
        return wall - m_stretches.first().offset;
    }

    // The earliest and latest moments whose wall lies on the day; none for a day skipped whole.
    std::optional<std::pair<qint64, qint64>> limits(const QDate& day) const
    {
        const qint64 begins = wallOf(day);
        const qint64 ends = wallOf(day.addDays(1));
        std::optional<std::pair<qint64, qint64>> found;
        const auto [near, beyond] = this->near(begins);
        for (qsizetype i = near; i < beyond; ++i) {
            const Stretch& s = m_stretches[i];
            const qint64 from = std::max(s.from + s.offset, begins);
            const qint64 to = std::min(s.to + s.offset, ends);
            if (from >= to)
                continue;
            if (!found)
                found = std::pair{from - s.offset, to - 1 - s.offset};
            found->first = std::min(found->first, from - s.offset);
            found->second = std::max(found->second, to - 1 - s.offset);
        }
        return found;
    }

    // The earliest moment at or after from whose wall lies on the day, if any comes within
    // two days of it.
    std::optional<qint64> firstOnDayFrom(const QDate& day, qint64 from) const
    {
        const qint64 begins = wallOf(day);
        const qint64 ends = wallOf(day.addDays(1));
        std::optional<qint64> found;
        const auto [near, beyond] = this->near(begins);
        for (qsizetype i = near; i < beyond; ++i) {
            const Stretch& s = m_stretches[i];
            const qint64 earliest = std::max({s.from, from, begins - s.offset});
            if (earliest < std::min(s.to, ends - s.offset) && (!found || earliest < *found))
                found = earliest;
        }
        return found;
    }

private:
    QList<Stretch> m_stretches;
};

// Zones whose clocks do each kind of thing: summer time on either side of the equator, an hour
// repeated or skipped at midnight, a fall back to the evening before, from midnight and from a
// minute after it, half-hour and two-hour changes, an offset changed outright, a day skipped
// whole, and a zone that never changes.
inline QList<QByteArray> sampleZones()
{
    return {"Europe/Berlin",       "America/Santiago", "Atlantic/Azores",  "America/Havana",
            "America/Sao_Paulo",   "Africa/Cairo",     "Asia/Tehran",      "Asia/Gaza",
            "Australia/Lord_Howe", "Antarctica/Troll", "Europe/Volgograd", "Pacific/Apia",
            "America/Nuuk",        "Asia/Kolkata",     "America/Goose_Bay"};
}

// Every zone of the system's zone files, links included, as TZ names them.
inline QList<QByteArray> allZones()
{
    const QString root = QStringLiteral("/usr/share/zoneinfo");
    QList<QByteArray> names;
    QDirIterator found(root, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (name.startsWith(QLatin1String("posix/")) || name.startsWith(QLatin1String("right/")) ||
            name == QLatin1String("posixrules") || name == QLatin1String("localtime"))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(4) == "TZif")
            names.append(name.toUtf8());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zoneclock

#pragma once

#include "support/FileRows.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <optional>

// What the data file says of tracked time, read through a connection of its own, and the rules
// it keeps whatever the user did: at most one slice runs (two while an interruption suspends
// one), and it is the one the session holds; no two slices overlap; every stopped slice's
// elapsed time is its stop minus its start; nothing points at a row that is gone. The clock of
// these tests runs in UTC, so a stored time reads one way.
namespace trackedtime {

struct Slice {
    int id = -1;
    qint64 start = 0;
    // Unset while the slice runs.
    std::optional<qint64> stop;
    QString elapsed;
    QStringList tags;
    QString notes;
};

struct Span {
    qint64 from = 0;
    qint64 to = 0;
    QStringList tags;
    bool operator==(const Span&) const = default;
};

inline qint64 secondsOf(const QString& text)
{
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    when.setTimeZone(QTimeZone::utc());
    return when.toSecsSinceEpoch();
}

inline QString textOf(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

inline QList<Slice> readSlices(const QString& path)
{
    QList<Slice> slices;
    const auto rows = testsupport::fileRows(
        path,
        QStringLiteral("select id, start_time, stop_time, elapsed_time, (select group_concat(label, '|') "
                       "from (select tags.label from time_tags join tags on tags.id = time_tags.tag_id "
                       "where time_tags.time_slice_id = time_slices.id order by tags.label)), (select "
                       "group_concat(notes, '|') from time_slice_notes where time_slice_id = "
                       "time_slices.id) from time_slices order by id"));
    for (const QStringList& row : rows) {
        Slice slice;
        slice.id = row[0].toInt();
        slice.start = secondsOf(row[1]);
        if (row[2] != QLatin1String("NULL"))
            slice.stop = secondsOf(row[2]);
        slice.elapsed = row[3];
        if (row[4] != QLatin1String("<SQL NULL>"))
            slice.tags = row[4].split(QLatin1Char('|'));
        if (row[5] != QLatin1String("<SQL NULL>"))
            slice.notes = row[5];
        slices.append(slice);
    }
    return slices;
}

// The spans the slices track until now. A slice an interruption suspends tracks until the
// interruption began (suspendedEnd).
inline QList<Span> trackedSpans(const QList<Slice>& slices, qint64 now, int suspended, qint64 suspendedEnd)
{
    QList<Span> spans;
    for (const Slice& slice : slices) {
        const qint64 end = slice.id == suspended ? std::min(suspendedEnd, now) : slice.stop.value_or(now);
        if (end > slice.start)
            spans.append({slice.start, end, slice.tags});
    }
    return spans;
}

// The spans merged into the seconds they cover, sorted.
inline QList<Span> covered(QList<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    QList<Span> merged;
    for (const Span& span : spans) {
        if (!merged.isEmpty() && span.from <= merged.last().to)
            merged.last().to = std::max(merged.last().to, span.to);
        else
            merged.append({span.from, span.to, {}});
    }
    return merged;
}

// The seconds of the first spans that the second do not cover.
inline QList<Span> uncovered(const QList<Span>& spans, const QList<Span>& by)
{
    QList<Span> left;
    const QList<Span> cover = covered(by);
    for (const Span& span : covered(spans)) {
        qint64 from = span.from;
        for (const Span& c : cover) {
            if (c.to <= from || c.from >= span.to)
                continue;
            if (c.from > from)
                left.append({from, c.from, {}});
            from = std::max(from, c.to);
        }
        if (from < span.to)
            left.append({from, span.to, {}});
    }
    return left;
}

// What each second was tracked under: the tags of every slice over it, seconds without tags
// left out, neighbours with the same tags joined. Two files that say the same of every second
// read the same here, however their slices are cut.
inline QList<Span> timeline(const QList<Span>& spans)
{
    QList<qint64> edges;
    for (const Span& span : spans)
        edges << span.from << span.to;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    QList<Span> line;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        QStringList tags;
        for (const Span& span : spans) {
            if (span.from <= edges[i] && span.to >= edges[i + 1])
                tags += span.tags;
        }
        tags.sort();
        tags.removeDuplicates();
        if (tags.isEmpty())
            continue;
        if (!line.isEmpty() && line.last().to == edges[i] && line.last().tags == tags)
            line.last().to = edges[i + 1];
        else
            line.append({edges[i], edges[i + 1], tags});
    }
    return line;
}

// The first rule the file and the session break, or an empty text.
inline QString brokenRule(const QString& path, HMSession& session, qint64 now)
{
    const QList<Slice> slices = readSlices(path);
    const auto running =
        session.ActiveSlice() && !session.ActiveSliceIsOld() ? session.ActiveSlice() : nullptr;
    const auto suspended = session.PreInterruptionSlice();
    QList<int> unstopped;
    for (const Slice& slice : slices) {
        if (!slice.stop) {
            unstopped.append(slice.id);
            continue;
        }
        const qint64 length = *slice.stop - slice.start;
        if (slice.elapsed != QString::number(length))
            return QStringLiteral("slice %1 ran %2 s but stores %3")
                .arg(slice.id)
                .arg(length)
                .arg(slice.elapsed);
    }
    QList<int> held;
    if (running)
        held.append(running->id());
    if (suspended)
        held.append(suspended->id());
    std::sort(held.begin(), held.end());
    if (unstopped != held) {
        QStringList ids;
        for (const int id : unstopped)
            ids << QString::number(id);
        return QStringLiteral("slices without a stop: %1; the session runs %2 (suspended %3)")
            .arg(ids.join(QLatin1Char(',')))
            .arg(running ? running->id() : -1)
            .arg(suspended ? suspended->id() : -1);
    }
    const QList<Span> spans = trackedSpans(slices, now, suspended ? suspended->id() : -1,
                                           suspended ? session.InterruptionStart().toSecsSinceEpoch() : now);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        for (qsizetype j = i + 1; j < spans.size(); ++j) {
            if (spans[i].from < spans[j].to && spans[j].from < spans[i].to)
                return QStringLiteral("two slices overlap: %1 to %2 and %3 to %4")
                    .arg(textOf(spans[i].from), textOf(spans[i].to), textOf(spans[j].from),
                         textOf(spans[j].to));
        }
    }
    const QStringList dangling{
        QStringLiteral(
            "select count(*) from time_tags where time_slice_id not in (select id from time_slices)"),
        QStringLiteral("select count(*) from time_tags where tag_id not in (select id from tags)"),
        QStringLiteral(
            "select count(*) from time_slice_notes where time_slice_id not in (select id from time_slices)"),
        QStringLiteral("select count(*) from view_items where tag_id not in (select id from tags)"),
    };
    for (const QString& count : dangling) {
        if (testsupport::fileRows(path, count).value(0).value(0) != QLatin1String("0"))
            return QStringLiteral("rows point at nothing: ") + count;
    }
    return {};
}

} // namespace trackedtime

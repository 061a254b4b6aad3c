#pragma once

#include "support/FileRows.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <ctime>
#include <optional>

// What the data file says of tracked time, read through a connection of its own, and the rules
// it keeps whatever the user did: the slices without a stop are exactly those the session runs
// and suspends; no two slices overlap; every stopped slice's elapsed time is its stop minus its
// start; nothing points at a row that is gone.
//
// The file stores local wall time, which in the hour the clocks repeat names two moments. The
// walls are read here with the C library's own rules, not with the program's reader: a fault of
// that reader must not hide a fault of what it reads. A stopped slice is read in the passes its
// stored elapsed time agrees with; where two pairs of passes agree (a slice inside the repeated
// hour), the moment the session held for its start while it ran decides, as the session itself
// counts from it (ActiveSliceStart). A running slice starts where the session holds it to, and
// the slice an interruption suspends ends where the session holds the interruption to begin.
namespace trackedtime {

struct Slice {
    int id = -1;
    qint64 start = 0;
    // Unset while the slice runs.
    std::optional<qint64> stop;
    QString startText;
    QString stopText;
    QString elapsed;
    QStringList tags;
    QString notes;
    // Why its stored times read as no moments that agree with its stored elapsed time; empty
    // when they do.
    QString fault;
};

struct Span {
    qint64 from = 0;
    qint64 to = 0;
    QStringList tags;
    bool operator==(const Span&) const = default;
};

// Seconds east of UTC of the local clock at the moment, by the C library's rules of the zone.
inline qint64 offsetAt(qint64 moment)
{
    const std::time_t at = std::time_t(moment);
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

// The wall-clock reading of a moment, in seconds counted as if the clock were UTC's.
inline qint64 wallOf(qint64 moment)
{
    return moment + offsetAt(moment);
}

// Every moment a wall-clock reading names, earliest first: two in the hour the clocks repeat,
// none where they skip it. With skipped, where they skip it, the moments the clock before the
// jump and the clock after it give instead.
inline QList<qint64> passesOfWall(qint64 wall, bool skipped = false)
{
    // The zones walked change their offset at most once in two days.
    QList<qint64> passes;
    QList<qint64> either;
    for (const qint64 near : {wall - 86400, wall + 86400}) {
        const qint64 candidate = wall - offsetAt(near);
        if (!either.contains(candidate))
            either.append(candidate);
        if (wallOf(candidate) == wall && !passes.contains(candidate))
            passes.append(candidate);
    }
    if (passes.isEmpty() && skipped)
        passes = either;
    std::sort(passes.begin(), passes.end());
    return passes;
}

// Every moment a stored wall time names, earliest first: two in the hour the clocks repeat,
// none where they skip it or the text is no time.
inline QList<qint64> passesOf(const QString& text)
{
    QDateTime wall = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!wall.isValid())
        return {};
    wall.setTimeZone(QTimeZone::utc());
    return passesOfWall(wall.toSecsSinceEpoch());
}

// The wall time of a moment as the file stores it.
inline QString textOf(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds + offsetAt(seconds), QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The same with its offset, where the wall time alone may name another moment.
inline QString shownOf(qint64 seconds)
{
    const qint64 offset = offsetAt(seconds);
    return textOf(seconds) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0')) +
           QStringLiteral(":%1").arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
}

// What the session holds now and the slices as the file has them.
struct Reading {
    QList<Slice> slices;
    qint64 now = 0;
    // The slice tracked now, the one an interruption suspends (ending where the interruption
    // began), and a past slice under edit; -1 for none.
    int running = -1;
    int suspended = -1;
    qint64 suspendedEnd = 0;
    int pastOpen = -1;

    const Slice* slice(int id) const
    {
        for (const Slice& each : slices) {
            if (each.id == id)
                return &each;
        }
        return nullptr;
    }
};

// The slices as the file has them, each with its tags and notes, their times not yet read.
inline QList<Slice> storedSlices(const QString& path)
{
    QList<Slice> slices;
    const QList<QStringList> rows = testsupport::fileRows(
        path, QStringLiteral(
                  "select id, start_time, stop_time, elapsed_time, (select group_concat(label, '|') from "
                  "(select tags.label from time_tags join tags on tags.id = time_tags.tag_id where "
                  "time_tags.time_slice_id = time_slices.id order by tags.label)), (select "
                  "group_concat(notes, '|') from (select notes from time_slice_notes where "
                  "time_slice_id = time_slices.id order by id)) from time_slices order by id"));
    for (const QStringList& row : rows) {
        Slice slice;
        slice.id = row[0].toInt();
        slice.startText = row[1];
        slice.stopText = row[2];
        slice.elapsed = row[3];
        if (row[4] != QLatin1String("<SQL NULL>"))
            slice.tags = row[4].split(QLatin1Char('|'));
        if (row[5] != QLatin1String("<SQL NULL>"))
            slice.notes = row[5];
        slices.append(slice);
    }
    return slices;
}

// Reads the file and the session, keeping the moments the session held for the slices that ran
// so that a slice read later in the repeated hour is put in the pass it ran in. A time the walk
// entered is known by the walk itself: the moment the field showed once it was entered (or the
// one the walk handed over), not the one the program stored, is where the slice starts (and
// stops) while its row holds what was entered, and the session must hold a running start there.
class Reader {
public:
    Reading read(const QString& path, HMSession& session, qint64 now)
    {
        Reading reading;
        reading.now = now;
        const auto active = session.ActiveSlice();
        if (active && !session.ActiveSliceIsOld())
            reading.running = active->id();
        else if (active)
            reading.pastOpen = active->id();
        if (const auto suspended = session.PreInterruptionSlice()) {
            reading.suspended = suspended->id();
            reading.suspendedEnd = session.InterruptionStart().toSecsSinceEpoch();
        }
        reading.slices = storedSlices(path);
        for (Slice& slice : reading.slices) {
            if (slice.id == reading.running)
                holds(slice, session.ActiveSliceStart().toSecsSinceEpoch());
            place(slice);
        }
        return reading;
    }

    // The slices with their times read, without a session: a running slice starts in the first
    // pass of its stored start.
    QList<Slice> slices(const QString& path) const
    {
        QList<Slice> slices = storedSlices(path);
        for (Slice& slice : slices)
            place(slice);
        return slices;
    }

    // A start the walk entered for a slice, or one it knows the program put back: while the
    // slice's row holds the text, it starts at the moment.
    void enteredStart(int id, const QString& text, qint64 moment) { myStarts[id].insert(text, moment); }

    // Times the walk entered for a stopped slice, as its row must hold them, with its moments.
    void enteredTimes(const Slice& slice)
    {
        myEntered.insert(slice.id, slice);
        enteredStart(slice.id, slice.startText, slice.start);
    }

    // The moment the slice's start is known to name while its row holds the text; none where the
    // file alone must tell.
    std::optional<qint64> knownStart(int id, const QString& text) const
    {
        const auto starts = myStarts.constFind(id);
        if (starts == myStarts.cend() || !starts->contains(text))
            return std::nullopt;
        return starts->value(text);
    }

private:
    // What the session holds for the start of a slice that runs: the first moment seen for a
    // text is kept, and one the session holds later for the same text is a fault.
    void holds(Slice& slice, qint64 held)
    {
        QHash<QString, qint64>& starts = myStarts[slice.id];
        const auto known = starts.constFind(slice.startText);
        if (known == starts.cend())
            starts.insert(slice.startText, held);
        else if (*known != held)
            slice.fault = QStringLiteral("the session counts it from %1 where its start %2 names %3")
                              .arg(shownOf(held), slice.startText, shownOf(*known));
    }

    void place(Slice& slice) const
    {
        const auto entered = myEntered.constFind(slice.id);
        if (entered != myEntered.cend() && entered->startText == slice.startText &&
            entered->stopText == slice.stopText && entered->elapsed == slice.elapsed) {
            slice.start = entered->start;
            slice.stop = entered->stop;
            return;
        }
        QList<qint64> starts = passesOf(slice.startText);
        if (const std::optional<qint64> known = knownStart(slice.id, slice.startText)) {
            if (!starts.contains(*known)) {
                if (slice.fault.isEmpty())
                    slice.fault =
                        QStringLiteral(
                            "the session counts it from %1, which its stored start %2 does not name")
                            .arg(shownOf(*known), slice.startText);
                starts.prepend(*known);
            } else {
                starts = {*known};
            }
        }
        if (starts.isEmpty())
            slice.fault = QStringLiteral("its stored start %1 names no moment").arg(slice.startText);
        slice.start = starts.value(0);
        if (slice.stopText == QLatin1String("NULL"))
            return;
        const QList<qint64> stops = passesOf(slice.stopText);
        bool counted = false;
        const qint64 elapsed = slice.elapsed.toLongLong(&counted);
        for (const qint64 from : starts) {
            for (const qint64 to : stops) {
                if (counted && to - from == elapsed) {
                    slice.start = from;
                    slice.stop = to;
                    return;
                }
            }
        }
        if (slice.fault.isEmpty())
            slice.fault = QStringLiteral("it runs from %1 to %2 but stores %3 s")
                              .arg(slice.startText, slice.stopText, slice.elapsed);
        slice.stop = stops.isEmpty() ? slice.start : stops.first();
    }

    // Each slice's starts, by the text its row holds.
    QHash<int, QHash<QString, qint64>> myStarts;
    QHash<int, Slice> myEntered;
};

// Every reading of a stopped slice's times that its row allows, as the program reads a row it
// knows nothing more of: of the passes of its stored times, the pairs its stored elapsed time
// tells; every pair where it tells none.
inline QList<Span> readingsOf(const Slice& slice)
{
    QList<Span> told;
    QList<Span> all;
    bool counted = false;
    const qint64 elapsed = slice.elapsed.toLongLong(&counted);
    for (const qint64 from : passesOf(slice.startText)) {
        for (const qint64 to : passesOf(slice.stopText)) {
            all.append({from, to, {}});
            if (counted && to - from == elapsed)
                told.append({from, to, {}});
        }
    }
    return told.isEmpty() ? all : told;
}

inline QList<Slice> readSlices(const QString& path)
{
    return Reader().slices(path);
}

// The spans the slices track until now. A slice an interruption suspends tracks until the
// interruption began.
inline QList<Span> trackedSpans(const Reading& reading)
{
    QList<Span> spans;
    for (const Slice& slice : reading.slices) {
        const qint64 end = slice.id == reading.suspended ? std::min(reading.suspendedEnd, reading.now)
                                                         : slice.stop.value_or(reading.now);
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

// (a) The slices without a stop are exactly those the session runs and suspends.
inline QString unstoppedRule(const Reading& reading)
{
    QList<int> unstopped;
    for (const Slice& slice : reading.slices) {
        if (!slice.stop)
            unstopped.append(slice.id);
    }
    QList<int> held;
    for (const int id : {reading.running, reading.suspended}) {
        if (id >= 0)
            held.append(id);
    }
    std::sort(held.begin(), held.end());
    if (unstopped == held)
        return {};
    QStringList ids;
    for (const int id : unstopped)
        ids << QString::number(id);
    return QStringLiteral("(a) slices without a stop: %1; the session runs %2 and suspends %3")
        .arg(ids.join(QLatin1Char(',')))
        .arg(reading.running)
        .arg(reading.suspended);
}

// (b) No two tracked spans overlap.
inline QString overlapRule(const Reading& reading)
{
    QList<std::pair<Span, int>> spans;
    for (const Slice& slice : reading.slices) {
        const qint64 end = slice.id == reading.suspended ? std::min(reading.suspendedEnd, reading.now)
                                                         : slice.stop.value_or(reading.now);
        if (end > slice.start)
            spans.append({{slice.start, end, {}}, slice.id});
    }
    std::sort(spans.begin(), spans.end(),
              [](const auto& a, const auto& b) { return a.first.from < b.first.from; });
    // Sorted by start, two spans overlap only if some span starts before the one before it ends.
    for (qsizetype i = 0; i + 1 < spans.size(); ++i) {
        const auto& [first, firstID] = spans[i];
        const auto& [next, nextID] = spans[i + 1];
        if (next.from < first.to)
            return QStringLiteral("(b) slices %1 and %2 overlap: %3 to %4 and %5 to %6")
                .arg(firstID)
                .arg(nextID)
                .arg(shownOf(first.from), shownOf(first.to), shownOf(next.from), shownOf(next.to));
    }
    return {};
}

// (d) Every stopped slice's elapsed time is its stop minus its start.
inline QString elapsedRule(const Reading& reading)
{
    for (const Slice& slice : reading.slices) {
        if (!slice.fault.isEmpty())
            return QStringLiteral("(d) slice %1: %2").arg(QString::number(slice.id), slice.fault);
    }
    return {};
}

// (e) No link, note, board place or report requirement points at a row that is gone.
inline QString danglingRule(const QString& path)
{
    // One statement, read through one connection: the walk asks it after every step.
    static const QString dangling = QStringLiteral(
        "select 'time_tags', id, 'its slice' from time_tags where time_slice_id not in (select id from "
        "time_slices) union all select 'time_tags', id, 'its tag' from time_tags where tag_id not in (select "
        "id from tags) union all select 'time_slice_notes', id, 'its slice' from time_slice_notes where "
        "time_slice_id not in (select id from time_slices) union all select 'view_items', id, 'its tag' from "
        "view_items where tag_id not in (select id from tags) and tag_id != -1 union all select "
        "'view_items', "
        "id, 'its view' from view_items where view_id not in (select id from views) union all select "
        "'report_tags', id, 'its tag' from report_tags where tag_id not in (select id from tags) union all "
        "select 'report_tags', id, 'its report' from report_tags where report_id not in (select id from "
        "reports)");
    const QList<QStringList> rows = testsupport::fileRows(path, dangling);
    if (rows.isEmpty())
        return {};
    return QStringLiteral("(e) %1 row %2 points at %3, which is gone")
        .arg(rows[0][0], rows[0][1], rows[0][2]);
}

// The first of the rules (a), (b), (d) and (e) that the reading breaks, or an empty text.
inline QString brokenRule(const QString& path, const Reading& reading)
{
    for (const QString& broken : {unstoppedRule(reading), overlapRule(reading), elapsedRule(reading)}) {
        if (!broken.isEmpty())
            return broken;
    }
    return danglingRule(path);
}

inline QString brokenRule(const QString& path, HMSession& session, qint64 now)
{
    return brokenRule(path, Reader().read(path, session, now));
}

} // namespace trackedtime

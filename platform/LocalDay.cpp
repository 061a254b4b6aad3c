#include "platform/LocalDay.h"

#include "platform/DateText.h"

#include <QList>
#include <ctime>

namespace platform::LocalDay {

namespace {

constexpr qint64 kDaySeconds = 86'400;
// Changes of the clocks lie months apart, and never closer than some hours: probing every hour
// finds each one.
constexpr qint64 kProbeSeconds = 3'600;

// A stretch of time [from, to) over which the local clock keeps one offset.
struct Stretch {
    qint64 from = 0;
    qint64 to = 0;
    qint64 offset = 0;
};

// The first second in (after, before] whose offset is not the given one; before has another.
qint64 changeIn(qint64 after, qint64 before, qint64 offset)
{
    while (before - after > 1) {
        const qint64 middle = after + (before - after) / 2;
        if (DateText::offsetAt(middle) == offset)
            after = middle;
        else
            before = middle;
    }
    return before;
}

// The stretches of one offset that make up [from, to), in order.
QList<Stretch> stretches(qint64 from, qint64 to)
{
    QList<Stretch> found;
    Stretch current{from, to, DateText::offsetAt(from)};
    for (qint64 probed = from; probed < to;) {
        const qint64 next = std::min(probed + kProbeSeconds, to);
        if (DateText::offsetAt(next) == current.offset) {
            probed = next;
            continue;
        }
        const qint64 change = changeIn(probed, next, current.offset);
        current.to = change;
        found.append(current);
        current = {change, to, DateText::offsetAt(change)};
        probed = change;
    }
    current.to = to;
    found.append(current);
    return found;
}

// The first and last moments, in seconds since the epoch, whose wall reading lies on the day.
// A day the clocks skip whole has none: then the first is where the walls pass the day and the
// last the second before it, a range that holds nothing.
struct Limits {
    qint64 first = 0;
    qint64 last = 0;
    // No change of the clocks near: every wall time of the day is shown once.
    bool calm = false;
};

Limits limitsOf(const QDate& day)
{
    // Qt's conversions set the zone before each; these probes only read it.
    ::tzset();
    const qint64 begins = DateText::wallSeconds(day, QTime(0, 0));
    const qint64 ends = begins + kDaySeconds;
    // A day away no offset reaches the day's walls.
    const qint64 from = begins - kDaySeconds;
    const qint64 to = ends + kDaySeconds;
    const qint64 offset = DateText::offsetAt(from);
    if (offset == DateText::offsetAt(to))
        return {begins - offset, ends - 1 - offset, true};
    const QList<Stretch> all = stretches(from, to);
    std::optional<qint64> first;
    std::optional<qint64> last;
    for (const Stretch& stretch : all) {
        // The stretch's walls that lie on the day.
        const qint64 wallFrom = std::max(stretch.from + stretch.offset, begins);
        const qint64 wallTo = std::min(stretch.to + stretch.offset, ends);
        if (wallFrom >= wallTo)
            continue;
        if (!first)
            first = wallFrom - stretch.offset;
        last = wallTo - 1 - stretch.offset;
    }
    if (first)
        return {*first, *last};
    for (const Stretch& stretch : all) {
        if (stretch.to + stretch.offset > ends) {
            const qint64 passed = std::max(stretch.from, ends - stretch.offset);
            return {passed, passed - 1};
        }
    }
    return {to, to - 1};
}

QDateTime moment(qint64 seconds, bool calm)
{
    return calm ? QDateTime::fromSecsSinceEpoch(seconds) : DateText::heldMoment(seconds * 1000);
}

// A limit of a day the clocks skip whole, told at the offset whose wall shows it at the given
// reading of the day (00:00:00 or 23:59:59): it limits that day, so it shows that day and is
// stored under it, not under the day before or after that the local clock shows then.
QDateTime onSkippedDay(qint64 seconds, const QDate& day, const QTime& reading)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC,
                                         int(DateText::wallSeconds(day, reading) - seconds));
}

} // namespace

QDateTime first(const QDate& day)
{
    if (!day.isValid())
        return {};
    const Limits limits = limitsOf(day);
    if (limits.first > limits.last)
        return onSkippedDay(limits.first, day, QTime(0, 0));
    return moment(limits.first, limits.calm);
}

QDateTime last(const QDate& day)
{
    if (!day.isValid())
        return {};
    const Limits limits = limitsOf(day);
    if (limits.first > limits.last)
        return onSkippedDay(limits.last, day, QTime(23, 59, 59));
    return moment(limits.last, limits.calm);
}

QDateTime firstFrom(const QDate& day, const QDateTime& from)
{
    if (!day.isValid() || !from.isValid())
        return {};
    ::tzset();
    const qint64 begins = DateText::wallSeconds(day, QTime(0, 0));
    const qint64 ends = begins + kDaySeconds;
    // Whole seconds: a moment within the second from began in comes after it.
    const qint64 msecs = from.toMSecsSinceEpoch();
    const qint64 notBefore = msecs / 1000 + (msecs % 1000 > 0 ? 1 : 0);
    const qint64 to = ends + kDaySeconds;
    if (notBefore >= to)
        return {};
    for (const Stretch& stretch : stretches(std::max(notBefore, begins - kDaySeconds), to)) {
        // The stretch's moments whose walls lie on the day.
        const qint64 earliest = std::max(stretch.from, begins - stretch.offset);
        if (earliest < std::min(stretch.to, ends - stretch.offset))
            return DateText::heldMoment(earliest * 1000);
    }
    return {};
}

QDateTime startFromText(const QString& text)
{
    const QDateTime read = DateText::fromSqlDateTime(text);
    const QDateTime dayFirst = first(DateText::sqlDay(text));
    return read <= dayFirst ? dayFirst : read;
}

QDateTime endFromText(const QString& text)
{
    const QDateTime read = DateText::fromSqlDateTime(text);
    const QDateTime dayLast = last(DateText::sqlDay(text));
    return read >= dayLast ? dayLast : read;
}

QString firstTextFrom(const QDateTime& moment)
{
    const QDateTime before = moment.addSecs(-1);
    // The wall time a second before, one second on, on a clock that never jumps.
    return DateText::sqlDateTime(QDateTime(before.date(), before.time(), Qt::UTC).addSecs(1));
}

QDateTime nextDayFrom(const QDateTime& from, const QDateTime& until)
{
    if (!from.isValid() || !until.isValid())
        return {};
    // Where the clocks go back over midnight, until may show the evening before a day that
    // began before it: the day after until's is the last one that can.
    // The days as the local clock shows them, whatever offset the dates were told at.
    const QDate lastDay = DateText::held(until).date().addDays(1);
    for (QDate day = DateText::held(from).date().addDays(1); day <= lastDay; day = day.addDays(1)) {
        const QDateTime begins = firstFrom(day, from);
        if (begins.isValid())
            return begins <= until ? begins : QDateTime();
    }
    return {};
}

QList<QDateTime> dayChanges(const QDateTime& from, const QDateTime& until)
{
    QList<QDateTime> changes;
    // Each change lies on a later day than the one before, so this ends at until's day; one
    // that did not move on would end it too, as nothing could then ever move on.
    for (QDateTime begins = nextDayFrom(from, until); begins.isValid() && begins > from;
         begins = nextDayFrom(begins, until)) {
        if (!changes.isEmpty() && begins <= changes.constLast())
            break;
        changes.append(begins);
    }
    return changes;
}

} // namespace platform::LocalDay

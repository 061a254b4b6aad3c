#include "platform/LocalDay.h"

#include "platform/DateText.h"

#include <QList>
#include <ctime>

namespace platform::LocalDay {

namespace {

constexpr qint64 kDaySeconds = 86'400;

// The wall reading of a moment, in the seconds DateText::wallSeconds counts.
qint64 wallOf(qint64 moment)
{
    return moment + DateText::offsetAt(moment);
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

// A day begins at the first pass of its midnight, or where the clocks jump past its midnight,
// and ends at the last pass of its 23:59:59, or the second before the clocks jump past it: its
// walls run on from the one and up to the other, but for an hour the clocks repeat.
QDateTime first(const QDate& day)
{
    if (!day.isValid())
        return {};
    // Qt's conversions set the zone before each; the readings only read it.
    ::tzset();
    const qint64 begins = DateText::wallSeconds(day, QTime(0, 0));
    const DateText::WallReading midnight = DateText::readWall(begins);
    if (!midnight.moments.isEmpty())
        return moment(midnight.moments.front(), midnight.calm);
    const qint64 jump = DateText::changeAround(midnight);
    if (wallOf(jump) < begins + kDaySeconds)
        return DateText::heldMoment(jump * 1000);
    // A day skipped whole: the moment the walls pass it, an empty range after last's.
    return onSkippedDay(jump, day, QTime(0, 0));
}

QDateTime last(const QDate& day)
{
    if (!day.isValid())
        return {};
    ::tzset();
    const qint64 begins = DateText::wallSeconds(day, QTime(0, 0));
    const DateText::WallReading lastSecond = DateText::readWall(begins + kDaySeconds - 1);
    if (!lastSecond.moments.isEmpty())
        return moment(lastSecond.moments.back(), lastSecond.calm);
    const qint64 beforeJump = DateText::changeAround(lastSecond) - 1;
    if (wallOf(beforeJump) >= begins)
        return DateText::heldMoment(beforeJump * 1000);
    return onSkippedDay(beforeJump, day, QTime(23, 59, 59));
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
    const auto onDay = [begins, ends](qint64 at) {
        const qint64 wall = wallOf(at);
        return wall >= begins && wall < ends;
    };
    if (onDay(notBefore))
        return DateText::heldMoment(notBefore * 1000);
    // The walls come onto the day from the day before at a pass of its midnight, or where the
    // clocks jump past it; after the day began, only where they go back over its end.
    const DateText::WallReading midnight = DateText::readWall(begins);
    for (const qint64 pass : midnight.moments) {
        if (pass >= notBefore)
            return DateText::heldMoment(pass * 1000);
    }
    if (midnight.moments.isEmpty()) {
        const qint64 jump = DateText::changeAround(midnight);
        if (jump >= notBefore && onDay(jump))
            return DateText::heldMoment(jump * 1000);
    }
    const DateText::WallReading lastSecond = DateText::readWall(ends - 1);
    if (lastSecond.moments.size() > 1 && notBefore <= lastSecond.moments.back()) {
        const qint64 back = DateText::changeAround(lastSecond);
        if (back >= notBefore && onDay(back))
            return DateText::heldMoment(back * 1000);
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

#include "platform/LocalDay.h"

#include "platform/DateText.h"

namespace platform::LocalDay {

QDateTime first(const QDate& day)
{
    return day.isValid() ? day.startOfDay() : QDateTime();
}

QDateTime last(const QDate& day)
{
    return day.isValid() ? day.addDays(1).startOfDay().addSecs(-1) : QDateTime();
}

QString firstTextFrom(const QDateTime& moment)
{
    const QDateTime before = moment.addSecs(-1);
    // The wall time a second before, one second on, on a clock that never jumps.
    return DateText::sqlDateTime(QDateTime(before.date(), before.time(), Qt::UTC).addSecs(1));
}

} // namespace platform::LocalDay

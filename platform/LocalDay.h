#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace platform {

// The limits of a day of local time, for every place that asks where a day begins or ends: a
// report's range, the date field's end of day, the midnight split, today's list and the test
// for old slices. A day need not run from 00:00:00 to 23:59:59: where the clocks jump over
// midnight it begins at the first time after the jump, where they jump from 23:00 into the next
// day it ends at 22:59:59, and where they go back over midnight it begins at the first pass of
// 00:00:00 and ends at the last of 23:59:59. Asking each place to build 23:59:59 itself gave an
// invalid moment on such a day, and an invalid moment reads as no limit at all.
namespace LocalDay {

// The earliest moment whose local date is the day; invalid for an invalid date. A day the
// clocks skip whole has none: then the moment the walls pass it, after last's, told at the
// offset that shows it at 00:00:00 of the day.
QDateTime first(const QDate& day);
// The latest such moment, a whole second; invalid for an invalid date. For a day the clocks
// skip whole, the second before first's, told at the offset that shows it at 23:59:59 of the
// day: a range from first to last holds nothing, and both show, and are stored as, the day.
QDateTime last(const QDate& day);

// The moment a stored text ('YYYY-MM-DD HH:MM:SS' or a form DateText::fromSqlDateTime reads)
// names as the start, or the end, of a range of days: its reading, held within the day the text
// names. A reading the clocks skip lies past their jump, and for a day skipped whole on the next
// day: as an end it is the day's last moment, so that a range ending on that day holds nothing
// of the days after it. Raises UnsupportedFormatException for text that is no date.
QDateTime startFromText(const QString& text);
QDateTime endFromText(const QString& text);

// The earliest moment at or after from whose local date is the day; invalid when there is
// none. Where the clocks go back over midnight the evening before comes again after the day's
// first moment: a time that began then meets the day at its next first moment.
QDateTime firstFrom(const QDate& day, const QDateTime& from);

// The first moment after from of a later day than from's (a day the clocks skip whole has
// none), when it comes no later than until: where a time that runs from from until until
// crosses its first change of day. Invalid when it crosses none.
QDateTime nextDayFrom(const QDateTime& from, const QDateTime& until);

// Every change of day a time that runs from from until until crosses, in order: where each
// day's part of it begins. Empty when it crosses none.
QList<QDateTime> dayChanges(const QDateTime& from, const QDateTime& until);

// The least stored text ('YYYY-MM-DD HH:MM:SS') that reads as a moment at or after the given
// one. Stored texts are compared as texts, and a text the clocks skip reads past the jump
// (00:20 where midnight jumps to 01:00 reads as 01:20): a range that starts just after a jump
// starts at the jump's first skipped text, or the slices shown at its start would be in no
// report. Elsewhere it is the moment's own text.
QString firstTextFrom(const QDateTime& moment);

} // namespace LocalDay

} // namespace platform

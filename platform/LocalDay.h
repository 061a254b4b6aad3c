#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace platform {

// The limits of a day of local time, for every place that asks where a day begins or ends: a
// report's range, the date field's end of day, the midnight split, today's list and the test
// for old slices. A day need not run from 00:00:00 to 23:59:59: where the clocks jump over
// midnight it begins at the first time after the jump, and where they jump from 23:00 into the
// next day it ends at 22:59:59. Asking each place to build 23:59:59 itself gave an invalid
// moment on such a day, and an invalid moment reads as no limit at all.
namespace LocalDay {

// The first moment of the day; invalid for an invalid date.
QDateTime first(const QDate& day);
// The last whole second before the next day begins; invalid for an invalid date.
QDateTime last(const QDate& day);

// The least stored text ('YYYY-MM-DD HH:MM:SS') that reads as a moment at or after the given
// one. Stored texts are compared as texts, and a text the clocks skip reads past the jump
// (00:20 where midnight jumps to 01:00 reads as 01:20): a range that starts just after a jump
// starts at the jump's first skipped text, or the slices shown at its start would be in no
// report. Elsewhere it is the moment's own text.
QString firstTextFrom(const QDateTime& moment);

} // namespace LocalDay

} // namespace platform

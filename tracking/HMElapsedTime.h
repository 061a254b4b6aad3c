#pragma once

#include <QString>

// Durations as the program shows them: a slice, the report's list, the export and the time
// sheet write them alike; a slice's stored times are read by SliceTimes.
namespace HMElapsedTime {

// Whole hours, ":" and two-digit whole minutes: 3725 seconds give "1:02". Seconds beyond the
// last whole minute are dropped, never rounded; hours do not wrap at 24.
QString ElapsedTimeAsString(double seconds);
// The duration in hours, unrounded: 5400 seconds give 1.5.
double ElapsedTimeInDecimalHours(double seconds);
// A number as "0.0##": rounded at the third decimal, at least one decimal, the locale's
// decimal separator and no grouping (1.5, 1.035, 25.0, 0.017).
QString DecimalText(double value);

} // namespace HMElapsedTime

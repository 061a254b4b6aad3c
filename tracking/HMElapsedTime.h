#pragma once

#include <QString>

// Durations as the program shows and stores them: a slice, the report's list, the export
// and the time sheet read and write them alike.
namespace HMGlobals {

// Whole hours, ":" and two-digit whole minutes: 3725 seconds give "1:02". Seconds beyond the
// last whole minute are dropped, never rounded; hours do not wrap at 24.
QString ElapsedTimeAsString(double seconds);
// The whole seconds of a stored elapsed_time as the data file gives it back (text): a sign
// and the leading number, 0 when there is none. The report's list reads its cells and a slice
// reads its field through this one reader, so a value that no 32-bit number holds (a damaged
// file's 200-year slice) shows alike in the list, the export and the time sheet.
double ElapsedSeconds(const QString& stored);
// The duration in hours, unrounded: 5400 seconds give 1.5.
double ElapsedTimeInDecimalHours(double seconds);

} // namespace HMGlobals

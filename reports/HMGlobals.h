#pragma once

#include <QString>

// Texts the reports and the slice lists share.
namespace HMGlobals {

// Whole hours, ":" and two-digit whole minutes: 3725 seconds give "1:02".
QString ElapsedTimeAsString(double seconds);

} // namespace HMGlobals

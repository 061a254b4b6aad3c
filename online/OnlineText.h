#pragma once

#include <QDateTime>
#include <QString>

// How the online checks read numbers and dates out of the server's texts.
namespace OnlineText {

// The number at the start of the text, as the framework reads numbers: "1.3" is 1.3,
// "1.2.3" is 1.2, "abc" and "" are 0.
double leadingNumber(const QString& text);
// leadingNumber, refused with platform::OutOfBoundsException unless it lies within
// [low, high]: a number the server wrote is checked before anything converts or shows it.
double leadingNumberWithin(const QString& text, double low, double high);
// The SQL date ("2026-03-05") or date and time; a text that is no such date gives the
// time of reading, as an empty one does.
QDateTime sqlDateOrNow(const QString& text);

// The most of a server's text that a window is given: more than any real feature list or
// entry holds, and little enough to wrap and measure at once.
constexpr qsizetype kWindowTextLimit = 10000;
// The text cut to kWindowTextLimit characters, an ellipsis marking the cut.
QString forWindow(const QString& text);

} // namespace OnlineText

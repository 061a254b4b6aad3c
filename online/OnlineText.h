#pragma once

#include <QDateTime>
#include <QString>

// How the online checks read numbers and dates out of the server's texts.
namespace OnlineText {

// The number at the start of the text, as the framework reads numbers: "1.3" is 1.3,
// "1.2.3" is 1.2, "abc" and "" are 0.
double leadingNumber(const QString& text);
// The SQL date ("2026-03-05") or date and time; a text that is no such date gives the
// time of reading, as an empty one does.
QDateTime sqlDateOrNow(const QString& text);

} // namespace OnlineText

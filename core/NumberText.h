#pragma once

#include <QString>

// Numbers read from the start of a stored or typed text, as versions and durations are kept.
namespace NumberText {

// The decimal number at the start of the text (digits with at most one point); 0 when the
// text does not start with one.
double leadingNumber(const QString& text);

} // namespace NumberText

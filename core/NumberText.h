#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Numbers read from the start of a stored or typed text, as versions and durations are kept.
namespace NumberText {

// The decimal number at the start of the text (digits with at most one point); 0 when the
// text does not start with one.
double leadingNumber(const QString& text);

// The text read as a decimal number when it is one and nothing else: an optional minus,
// digits, and at most one point with digits after it, as the data file writes its numbers.
// Nothing for any other text: a word, blanks, a sign of plus, or the exponent form
// ("1.0e+19") in which the engine writes a number too large for its digits, whose mantissa
// alone is no reading of it.
std::optional<double> plainNumber(QStringView text);

} // namespace NumberText

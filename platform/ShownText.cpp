#include "platform/ShownText.h"

#include <QFontMetricsF>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace platform::ShownText {

namespace {

// Letters that are about the narrowest of most fonts. A letter narrower still (one of a
// fallback font, a mark that takes no room, half of a surrogate pair) is allowed for by
// counting each letter as taking half the room of the narrowest of these.
constexpr QStringView kNarrowLetters = u" !',.:;I[]fijlt|";
constexpr double kShare = 0.5;
// A few letters more than the count, so that a short place never cuts a short text.
constexpr double kSpare = 64;

double narrowestLetter(const QFontMetricsF& metrics)
{
    double narrowest = metrics.averageCharWidth();
    for (const QChar letter : kNarrowLetters)
        narrowest = std::min(narrowest, metrics.horizontalAdvance(letter));
    // A font that claims letters of no width must not make the count endless.
    return std::max(narrowest, metrics.height() / 32);
}

} // namespace

QString cut(const QString& text, const QFontMetricsF& metrics, double width, int lines)
{
    const double perLine = std::ceil(std::max(width, 0.0) / (narrowestLetter(metrics) * kShare));
    // Every line also ends in a line break of its own at most, and one line more than shown
    // keeps the last shown line breaking where the whole text would break it: a word cut
    // short might otherwise fit on it.
    const double kept = (std::max(lines, 0) + 1) * (perLine + 1) + kSpare;
    if (!std::isfinite(kept) || kept >= double(text.size()))
        return text;
    qsizetype end = qsizetype(kept);
    if (text.at(end - 1).isHighSurrogate())
        ++end;
    return text.left(end);
}

int linesIn(const QFontMetricsF& metrics, double height)
{
    if (!(height > 0))
        return 0;
    // A line in a fallback font may be lower than one in the font itself; half as high is
    // allowed for.
    const double lineHeight = metrics.height() * kShare;
    constexpr double kMostLines = 1e6;
    return lineHeight > 0 ? int(std::min(std::ceil(height / lineHeight), kMostLines)) : int(kMostLines);
}

} // namespace platform::ShownText

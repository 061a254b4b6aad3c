#include "platform/ShownText.h"

#include <QFontMetricsF>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace platform::ShownText {

namespace {

// Letters that are about the narrowest of most fonts. A letter narrower still (one of a
// fallback font, say) is allowed for by counting each letter as taking half the room of the
// narrowest of these.
constexpr QStringView kNarrowLetters = u" !',.:;I[]fijlt|";
constexpr double kShare = 0.5;
// A few letters more than the count, so that a short place never cuts a short text.
constexpr double kSpare = 64;
// What takes no room is not counted (see takesRoom), so a text could hold any amount of it
// before its first shown letter. The cut keeps no more than this many characters for each
// letter it may count, and this many besides: enough for thousands of marks or zero-width
// characters in a row, or dozens of marks on every letter that shows (the count runs well past
// the last one), while a text of nothing else is still laid out only this far. Marks are
// costly to lay out, some hundredths of a millisecond each.
constexpr double kMostPerLetter = 8;
constexpr double kMostBesides = 8192;

enum class LineBreaks { EndLines, TakeNoRoom };

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Whether the character takes room of its own on a line. Marks sit over or under the letter
// before them; zero-width spaces and joiners, soft hyphens, direction marks, variation selectors
// and other format characters draw nothing; controls draw nothing or jump to a tab stop;
// spaces take room inside a line but none at its end, where they hang past the width. A line
// break ends a wrapped line as a letter would fill it, and in one elided line it takes no room.
bool takesRoom(char32_t c, LineBreaks breaks)
{
    if (isLineBreak(c))
        return breaks == LineBreaks::EndLines;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
        return false;
    default:
        return true;
    }
}

// A letter with its marks, a pair of surrogates or a line break and its CR takes room when
// any character of it does.
bool clusterTakesRoom(QStringView cluster, LineBreaks breaks)
{
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        char32_t c = cluster[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(cluster[i].unicode(), cluster[i + 1].unicode());
            ++i;
        }
        if (takesRoom(c, breaks))
            return true;
    }
    return false;
}

double narrowestLetter(const QFontMetricsF& metrics)
{
    double narrowest = metrics.averageCharWidth();
    for (const QChar letter : kNarrowLetters)
        narrowest = std::min(narrowest, metrics.horizontalAdvance(letter));
    // A font that claims letters of no width must not make the count endless.
    return std::max(narrowest, metrics.height() / 32);
}

// Where the given number of the text's letters that take room end, looking no further than
// limit; -1 when the text up to limit holds fewer.
qsizetype endOfLetters(QStringView text, qsizetype letters, qsizetype limit, LineBreaks breaks)
{
    // Most texts hold about one letter in every character or two: the search starts with that
    // much of the text, and a text that holds fewer gets a longer start, up to the limit.
    qsizetype looked = std::min(limit, 2 * letters);
    for (;;) {
        const QStringView start = text.left(looked);
        // The last cluster of a start shorter than the text may go on past it.
        const bool whole = looked == text.size();
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, start);
        qsizetype counted = 0;
        for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0 && (whole || to < looked);
             from = to, to = clusters.toNextBoundary()) {
            if (clusterTakesRoom(start.sliced(from, to - from), breaks) && ++counted == letters)
                return to;
        }
        if (looked == limit)
            return -1;
        looked = std::min(limit, 4 * looked);
    }
}

QString cutAfter(const QString& text, double letters, LineBreaks breaks)
{
    // Every letter is at least one character: a text no longer than the count is shown whole.
    if (!std::isfinite(letters) || letters >= double(text.size()))
        return text;
    const double most = letters * kMostPerLetter + kMostBesides;
    const qsizetype limit = most >= double(text.size()) ? text.size() : qsizetype(most);
    const qsizetype end = endOfLetters(text, qsizetype(letters), limit, breaks);
    if (end >= 0)
        return text.left(end);
    if (limit == text.size())
        return text;
    qsizetype bounded = limit;
    if (text.at(bounded - 1).isHighSurrogate())
        ++bounded;
    return text.left(bounded);
}

// How many letters fill the lines: every line also ends in a line break of its own at most,
// and one line more than shown keeps the last shown line breaking where the whole text
// would break it: a word cut short might otherwise fit on it.
double lettersIn(const QFontMetricsF& metrics, double width, int lines)
{
    const double perLine = std::ceil(std::max(width, 0.0) / (narrowestLetter(metrics) * kShare));
    return (std::max(lines, 0) + 1) * (perLine + 1) + kSpare;
}

} // namespace

QString cut(const QString& text, const QFontMetricsF& metrics, double width, int lines)
{
    return cutAfter(text, lettersIn(metrics, width, lines), LineBreaks::EndLines);
}

QString cutLine(const QString& text, const QFontMetricsF& metrics, double width)
{
    return cutAfter(text, lettersIn(metrics, width, 1), LineBreaks::TakeNoRoom);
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

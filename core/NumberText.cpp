/*
 * Parses decimals from text: a loose reading of a leading number, and a strict reading of a whole
 * text.
 */
#include "core/NumberText.h"

namespace NumberText {

double leadingNumber(const QString& text)
{
    qsizetype end = 0;
    bool seenPoint = false;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('.') && !seenPoint)
            seenPoint = true;
        else if (!c.isDigit() || c.unicode() > 127)
            break;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    // Text with no leading number, such as "abc", reads as "" and gives 0.
    return ok ? value : 0;
}

std::optional<double> plainNumber(QStringView text)
{
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    qsizetype point = -1;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && point < 0)
            point = i;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits before the point and after it.
    if (point == first || point == text.size() - 1 || text.size() == first)
        return std::nullopt;
    // Whole numbers of up to 18 digits, the usual case, are exact in a 64-bit sum.
    if (point < 0 && text.size() - first <= 18) {
        // Eighteen digits stay below the 64-bit limit, so the sum cannot overflow.
        qint64 whole = 0;
        for (qsizetype i = first; i < text.size(); ++i)
            whole = whole * 10 + (text[i].unicode() - u'0');
        return double(first == 1 ? -whole : whole);
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace NumberText

/*
 * Turns server texts into bounded numbers, dates and window-sized strings.
 */
#include "online/OnlineText.h"

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>

namespace OnlineText {

double leadingNumber(const QString& text)
{
    // Leading blanks, a sign, digits with an optional fraction, then an exponent: " -2.5e3x" reads
    // as -2500.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

double leadingNumberWithin(const QString& text, double low, double high)
{
    const double number = leadingNumber(text);
    // Both bounds are inclusive: with 0 to 10, "10" passes and "10.5" raises.
    if (!(number >= low && number <= high))
        throw platform::OutOfBoundsException(
            QStringLiteral("the number %1 is outside %2 to %3")
                .arg(text.left(40), QString::number(low), QString::number(high)));
    return number;
}

QDateTime sqlDateOrNow(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        try {
            return platform::DateText::fromSqlDateTime(trimmed);
        } catch (const platform::RuntimeException&) {
            // A date the server wrote wrongly is no reason to lose the entry.
        }
    }
    return platform::Clock::current().now();
}

QString forWindow(const QString& text)
{
    if (text.size() <= kWindowTextLimit)
        return text;
    // For 10001 characters, end is 9999 and the ellipsis brings the result to 10000. If character
    // 9998 is a high surrogate, end drops to 9998 and the result has 9999.
    qsizetype end = kWindowTextLimit - 1;
    // Never half of a character that takes two.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace OnlineText

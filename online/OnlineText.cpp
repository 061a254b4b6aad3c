#include "online/OnlineText.h"

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>

namespace OnlineText {

double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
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

} // namespace OnlineText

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
    return ok ? value : 0;
}

} // namespace NumberText

#include "platform/LocalizedText.h"

#include <QCoreApplication>

namespace platform {

QString localized(const char* key, const char* english)
{
    // Translations are Qt catalogues under the context "Hourmark", keyed by the constant's
    // key; a missing entry hands the key back, and then the English text stands.
    const QString translated = QCoreApplication::translate("Hourmark", key);
    if (translated == QLatin1String(key))
        return QString::fromUtf8(english);
    return translated;
}

QString fillBlanks(const QString& templateText, const QStringList& values)
{
    QString result;
    result.reserve(templateText.size());
    for (qsizetype i = 0; i < templateText.size(); ++i) {
        const QChar c = templateText.at(i);
        const char16_t next = i + 1 < templateText.size() ? templateText.at(i + 1).unicode() : u'\0';
        const int number = c == QLatin1Char('\\') && next >= u'1' && next <= u'9' ? next - u'0' : 0;
        if (number >= 1 && number <= values.size()) {
            result += values.at(number - 1);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace platform

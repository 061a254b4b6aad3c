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

} // namespace platform

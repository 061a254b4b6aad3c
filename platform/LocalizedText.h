#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Looks up a localisable constant by its key ("HMTag.kUntitled"); the English text is the
// default when no translation is loaded for the key.
QString localized(const char* key, const char* english);

// The template with each blank "\1" to "\9" replaced by the value of its number, in one pass:
// a value's own text is never taken for a blank (a folder may be called "\2"). A blank
// without a value stays; "\10" is the first value followed by 0.
QString fillBlanks(const QString& templateText, const QStringList& values);

} // namespace platform

#pragma once

#include <QString>

namespace platform {

// Looks up a localisable constant by its key ("HMTag.kUntitled"); the English text is the
// default when no translation is loaded for the key.
QString localized(const char* key, const char* english);

} // namespace platform

#pragma once

#include <QString>

// The decrypting step of a password field's stored value.
namespace TextCipher {

// Password fields are stored as they are, so this answers the text unchanged; the key and
// the mode are kept for the callers' sake and not used.
QString Decrypt(const QString& text, const QString& key, int mode);

} // namespace TextCipher

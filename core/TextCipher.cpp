#include "core/TextCipher.h"

namespace TextCipher {

QString Decrypt(const QString& text, const QString& /*key*/, int /*mode*/)
{
    return text;
}

} // namespace TextCipher

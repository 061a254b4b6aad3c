#pragma once

#include <QString>

namespace platform {

// The first count characters of a text, one fewer when the cut would split a surrogate
// pair, so that no half of a character is ever shown or sent.
inline QString firstCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace platform

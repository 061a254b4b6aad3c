#pragma once

#include <QString>

// A text of exactly the given length, made of the piece said again and again.
inline QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

/*
 * Moves NUL characters out of a text so it can be stored, working on its UTF-8 bytes. Each NUL
 * becomes "x" and its 1-based position goes on a header line after the marker line, and a blank
 * line ends the header. Decoding puts the NULs back only when every listed byte is an "x". For
 * example "a\0b" encodes as the marker, "\n2\n\n", then "axb".
 */
#include "records/OVNullEncoder.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

namespace OVNullEncoder {

namespace {

const QByteArray kMarker = QByteArrayLiteral("OVNULLENCODER_START");

// The decimal number a header line starts with; 0 when it starts with none.
qsizetype leadingNumber(const QByteArray& line)
{
    qsizetype digits = 0;
    // Only the leading digit run counts: "12abc" gives 12, a line without digits gives 0, and a
    // run too long for toLongLong fails to 0; restoreNulls refuses every 0.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    bool ok = false;
    const qsizetype number = line.left(digits).toLongLong(&ok);
    return ok ? number : 0;
}

// The body with its listed NUL positions restored; empty optional when the header does not
// fit the body.
std::optional<QByteArray> restoreNulls(const QByteArray& header, QByteArray body)
{
    // A header that is only the marker lists no NULs, so "OVNULLENCODER_START\n\nabc" decodes to
    // "abc".
    if (header.size() == kMarker.size())
        return body;
    const QByteArrayList lines = header.mid(kMarker.size() + 1).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype position = leadingNumber(line);
        if (position < 1 || position > body.size())
            return std::nullopt;
        char& byte = body[position - 1];
        if (byte != 'x' && byte != 'X')
            return std::nullopt;
        byte = '\0';
    }
    return body;
}

} // namespace

bool containsNull(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

// Compared byte by byte, ignoring the case of ASCII letters only.
bool isNullEncoded(const QString& text)
{
    if (text.size() <= kMarker.size() || text.at(kMarker.size()) != QLatin1Char('\n'))
        return false;
    for (qsizetype i = 0; i < kMarker.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Only a to z are raised to capitals, so any non-ASCII character fails the comparison with
        // the ASCII marker.
        const char16_t lower = c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c;
        if (lower != static_cast<char16_t>(kMarker[i]))
            return false;
    }
    return true;
}

QString nullEncode(const QString& text)
{
    return containsNull(text) || isNullEncoded(text) ? forceNullEncode(text) : text;
}

QString nullDecode(const QString& text)
{
    return isNullEncoded(text) ? forceNullDecode(text) : text;
}

QString forceNullEncode(const QString& text)
{
    QByteArray body = text.toUtf8();
    QByteArray header = kMarker + '\n';
    for (qsizetype at = body.indexOf('\0'); at >= 0; at = body.indexOf('\0', at + 1)) {
        body[at] = 'x';
        header += QByteArray::number(at + 1) + '\n';
    }
    return QString::fromUtf8(header + '\n' + body);
}

QString forceNullDecode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Positions are separated by single line feeds, so the first "\n\n" ends the header.
    const qsizetype separator = bytes.indexOf("\n\n");
    if (separator < 0)
        return text;
    const std::optional<QByteArray> plain = restoreNulls(bytes.left(separator), bytes.mid(separator + 2));
    return plain ? QString::fromUtf8(*plain) : text;
}

} // namespace OVNullEncoder

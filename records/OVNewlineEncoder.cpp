/*
 * Converts texts that hold line feeds to and from a one-line form by working on their UTF-8 bytes.
 * Encoding swaps each '\n' byte for "x" and lists its 1-based position in a header. Decoding
 * splits at the first "--", checks that each listed byte is an "x" and puts the line feed back.
 * The plain and force pairs differ only in whether the marker test decides whether to do the work.
 * For example "a\nb" encodes as "OVNEWLINEENCODER_START-2--axb" and decodes back to "a\nb".
 */
#include "records/OVNewlineEncoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace OVNewlineEncoder {

namespace {

constexpr QByteArrayView kMarker = "OVNEWLINEENCODER_START";
constexpr QByteArrayView kSeparator = "--";

// The '-' after the marker must be exact; only the marker's own bytes are compared without regard
// to case, so "ovnewlineencoder_start-" also counts.
bool startsWithMarker(QByteArrayView bytes)
{
    const qsizetype prefix = kMarker.size() + 1;
    if (bytes.size() < prefix || bytes.at(kMarker.size()) != '-')
        return false;
    return bytes.first(kMarker.size()).compare(kMarker, Qt::CaseInsensitive) == 0;
}

// One position of the header: plain decimal digits naming a byte of the body.
std::optional<qsizetype> parsePosition(QByteArrayView text, qsizetype bodyLength)
{
    // More than 18 digits could overflow the sum below, so such text is refused before it is added
    // up.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qsizetype value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > bodyLength)
        return std::nullopt;
    return value;
}

// The decoded body, or nothing when the bytes are not a well-formed encoding.
std::optional<QByteArray> decodeBytes(const QByteArray& input)
{
    // The marker holds no "--" and positions are separated by single dashes, so the first "--" is
    // where the header ends.
    const qsizetype split = input.indexOf(kSeparator);
    if (split < 0)
        return std::nullopt;
    const QByteArrayView header = QByteArrayView(input).first(split);
    QByteArray body = input.mid(split + kSeparator.size());
    // A header of exactly the marker's length lists no line ends, as in
    // "OVNEWLINEENCODER_START--ab", whose body "ab" comes back as is.
    if (header.size() == kMarker.size())
        return body;
    if (header.size() <= kMarker.size() + 1)
        return std::nullopt;
    const QByteArrayView positions = header.sliced(kMarker.size() + 1);
    qsizetype start = 0;
    // Any piece that is not a position in range, or whose byte is not an 'x', fails the whole
    // decode, and the caller then keeps the text unchanged.
    while (start <= positions.size()) {
        qsizetype end = positions.indexOf('-', start);
        if (end < 0)
            end = positions.size();
        const auto position = parsePosition(positions.sliced(start, end - start), body.size());
        if (!position)
            return std::nullopt;
        // Positions count from 1, hence the -1.
        char& byte = body[*position - 1];
        if (byte != 'x' && byte != 'X')
            return std::nullopt;
        byte = kLineEnd;
        start = end + 1;
    }
    return body;
}

} // namespace

bool containsNewline(const QString& text)
{
    return text.contains(QLatin1Char(kLineEnd));
}

bool isNewlineEncoded(const QString& text)
{
    // Only the first bytes matter; converting a huge value whole just to look at them
    // would be waste.
    return startsWithMarker(text.left(kMarker.size() + 1).toUtf8());
}

QString newlineEncode(const QString& text)
{
    if (containsNewline(text) || isNewlineEncoded(text))
        return forceNewlineEncode(text);
    return text;
}

QString newlineDecode(const QString& text)
{
    return isNewlineEncoded(text) ? forceNewlineDecode(text) : text;
}

QString forceNewlineEncode(const QString& text)
{
    QByteArray body = text.toUtf8();
    QByteArray header = kMarker.toByteArray() + '-';
    // A line feed byte never occurs inside a multi-byte UTF-8 sequence, so this byte scan finds
    // exactly the text's line ends.
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body.at(i) != kLineEnd)
            continue;
        body[i] = 'x';
        header += QByteArray::number(i + 1) + '-';
    }
    // The extra "-" after the last position's own "-" forms the "--" that decodeBytes splits at.
    return QString::fromUtf8(header + '-' + body);
}

QString forceNewlineDecode(const QString& text)
{
    const auto decoded = decodeBytes(text.toUtf8());
    return decoded ? QString::fromUtf8(*decoded) : text;
}

} // namespace OVNewlineEncoder

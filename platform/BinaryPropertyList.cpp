/*
 * Converts a binary property list into the XML encoding. Reader first reads the 32-byte trailer at
 * the end of the data: the byte sizes of offsets and object references, the object count, the top
 * object and where the offset table starts. It then walks the object graph from the top object and
 * writes each object as an XML element through a QXmlStreamWriter. Every bounds, format or limit
 * failure throws the private Malformed type, which toXml turns into nullopt, so no partial
 * document reaches the caller.
 */
#include "platform/BinaryPropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <bit>
#include <cmath>
#include <set>

namespace platform::BinaryPropertyList {

namespace {

// The header is the 8-byte magic that isBinary checks, and the trailer is the last 32 bytes of the
// data.
constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kTrailerSize = 32;
// Deeper nesting, or more objects written than this (shared objects are written at every
// use), is taken for a damaged file rather than followed.
constexpr int kMaxDepth = 512;
// 2^63: the first count of milliseconds that no 64-bit integer holds.
constexpr double kMaxMilliseconds = 9223372036854775808.0;
constexpr quint64 kMaxObjects = 1'000'000;

// Thrown for any malformed input and caught only in toXml.
struct Malformed {};

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    QByteArray convert()
    {
        // With fewer than 40 bytes there is no room for both a header and a trailer.
        if (m_data.size() < kHeaderSize + kTrailerSize)
            throw Malformed{};
        const qsizetype trailer = m_data.size() - kTrailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_refSize = byteAt(trailer + 7);
        m_objectCount = number(trailer + 8, 8);
        const quint64 top = number(trailer + 16, 8);
        m_offsetTable = number(trailer + 24, 8);
        // The size checks come first, so the division below never divides by zero. The top object
        // must exist, and objectCount entries of offsetSize bytes must fit between the table and
        // the trailer. For example, with the trailer at 100, the table at 60 and an offset size of
        // 2, at most 20 objects are allowed.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || top >= m_objectCount ||
            m_offsetTable < kHeaderSize ||
            m_objectCount > (static_cast<quint64>(trailer) - m_offsetTable) / m_offsetSize)
            throw Malformed{};

        QByteArray xml;
        QXmlStreamWriter writer(&xml);
        writer.setAutoFormatting(true);
        // A negative indent indents each level with tabs, here one tab per level.
        writer.setAutoFormattingIndent(-1);
        writer.writeStartDocument();
        writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        writer.writeStartElement(QStringLiteral("plist"));
        writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        // m_writer is set only here, so the writing helpers may run only inside convert.
        m_writer = &writer;
        writeObject(top, 0);
        writer.writeEndDocument();
        return xml;
    }

private:
    quint8 byteAt(quint64 offset) const
    {
        // Every read of the data goes through byteAt or bytes, which throw instead of reading past
        // the end.
        if (offset >= static_cast<quint64>(m_data.size()))
            throw Malformed{};
        return static_cast<quint8>(m_data.at(static_cast<qsizetype>(offset)));
    }

    QByteArray bytes(quint64 offset, quint64 count) const
    {
        // The bound is tested as count > size - offset, so that offset + count cannot overflow.
        if (offset > static_cast<quint64>(m_data.size()) ||
            count > static_cast<quint64>(m_data.size()) - offset)
            throw Malformed{};
        return m_data.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(count));
    }

    // Big-endian unsigned number of 1 to 8 bytes.
    quint64 number(quint64 offset, unsigned size) const
    {
        quint64 value = 0;
        // Each step shifts in one more byte: the bytes 0x01 0x02 give 0x0102, which is 258.
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | byteAt(offset + i);
        return value;
    }

    quint64 objectOffset(quint64 ref) const
    {
        if (ref >= m_objectCount)
            throw Malformed{};
        // The offset table holds one entry of offsetSize bytes per object. For example, with the
        // table at 60 and an offset size of 2, ref 3 reads 2 bytes at 66.
        return number(m_offsetTable + ref * m_offsetSize, m_offsetSize);
    }

    // The length in the marker's low nibble, or in the integer object after it when the
    // nibble is 0xF. Answers the length and moves offset to the first byte of content.
    quint64 length(quint8 marker, quint64& offset) const
    {
        offset += 1;
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        const quint8 intMarker = byteAt(offset);
        // The length must be an integer object (high nibble 1) whose low nibble n gives 2^n bytes,
        // at most 8. For example, marker 0x5F followed by 0x11 0x01 0x2C gives a length of 300,
        // and the content starts 4 bytes after the marker.
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            throw Malformed{};
        const unsigned size = 1u << (intMarker & 0x0F);
        const quint64 value = number(offset + 1, size);
        offset += 1 + size;
        return value;
    }

    void text(const QString& element, const QString& value) { m_writer->writeTextElement(element, value); }

    // m_open holds the refs on the current path from the top object. An object reached through two
    // separate branches is therefore written at each use, and m_written counts every such write
    // across the whole conversion.
    void writeObject(quint64 ref, int depth)
    {
        // A reference back to an object still being written is a cycle, which no valid file
        // holds.
        if (depth > kMaxDepth || ++m_written > kMaxObjects || !m_open.insert(ref).second)
            throw Malformed{};
        quint64 offset = objectOffset(ref);
        const quint8 marker = byteAt(offset);
        // The marker's high nibble picks the type; its low nibble holds a size, a length or a
        // subtype.
        switch (marker >> 4) {
        case 0x0:
            // 0x08 is false and 0x09 is true; any other marker in this row is rejected.
            if (marker == 0x08 || marker == 0x09)
                m_writer->writeEmptyElement(marker == 0x09 ? QStringLiteral("true")
                                                           : QStringLiteral("false"));
            else
                throw Malformed{};
            break;
        case 0x1:
            writeInteger(marker, offset);
            break;
        case 0x2:
            // 17 significant digits are enough to read the same double back.
            text(QStringLiteral("real"), QString::number(real(marker, offset + 1), 'g', 17));
            break;
        case 0x3: {
            if (marker != 0x33)
                throw Malformed{};
            // Seconds since the first moment of 2001 in UTC.
            const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
            // A date is always an 8-byte double, so real is called with the double marker 0x23
            // rather than with the date's own marker.
            const double milliseconds = real(0x23, offset + 1) * 1000.0;
            // Casting NaN or a value beyond 64 bits is undefined; no valid file holds one.
            if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= kMaxMilliseconds)
                throw Malformed{};
            const QDateTime when = epoch.addMSecs(static_cast<qint64>(milliseconds));
            if (!when.isValid())
                throw Malformed{};
            // The date is written in UTC to the whole second, so any fraction of a second is
            // dropped.
            text(QStringLiteral("date"), when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
            break;
        }
        case 0x4: {
            const quint64 count = length(marker, offset);
            text(QStringLiteral("data"), QString::fromLatin1(bytes(offset, count).toBase64()));
            break;
        }
        case 0x5:
        case 0x6:
            text(QStringLiteral("string"), string(marker, offset));
            break;
        // A UID object holds the low nibble plus one bytes and is written as a dict with the key
        // CF$UID and that integer; for example, 0x80 0x05 gives 5.
        case 0x8: {
            m_writer->writeStartElement(QStringLiteral("dict"));
            text(QStringLiteral("key"), QStringLiteral("CF$UID"));
            text(QStringLiteral("integer"), QString::number(number(offset + 1, (marker & 0x0F) + 1u)));
            m_writer->writeEndElement();
            break;
        }
        // Arrays (0xA) and sets (0xC) both become an XML array. After the length come count refs
        // of refSize bytes each.
        case 0xA:
        case 0xC: {
            const quint64 count = length(marker, offset);
            m_writer->writeStartElement(QStringLiteral("array"));
            for (quint64 i = 0; i < count; ++i)
                writeObject(number(offset + i * m_refSize, m_refSize), depth + 1);
            m_writer->writeEndElement();
            break;
        }
        case 0xD: {
            const quint64 count = length(marker, offset);
            m_writer->writeStartElement(QStringLiteral("dict"));
            // A dict holds count key refs followed by count value refs, and key i pairs with value
            // i. For example, with count 2 and refSize 1, the keys are at bytes 0 and 1 after the
            // length and the values at bytes 2 and 3.
            for (quint64 i = 0; i < count; ++i) {
                writeKey(number(offset + i * m_refSize, m_refSize));
                writeObject(number(offset + (count + i) * m_refSize, m_refSize), depth + 1);
            }
            m_writer->writeEndElement();
            break;
        }
        default:
            throw Malformed{};
        }
        m_open.erase(ref);
    }

    void writeKey(quint64 ref)
    {
        // A key must be a string object. Keys skip the depth, count and cycle checks, since a
        // string holds no references.
        const quint64 offset = objectOffset(ref);
        const quint8 marker = byteAt(offset);
        if ((marker >> 4) != 0x5 && (marker >> 4) != 0x6)
            throw Malformed{};
        text(QStringLiteral("key"), string(marker, offset));
    }

    // An ASCII (0x5) or big-endian UTF-16 (0x6) string object.
    QString string(quint8 marker, quint64 offset) const
    {
        const quint64 count = length(marker, offset);
        if ((marker >> 4) == 0x5)
            return QString::fromLatin1(bytes(offset, count));
        // Testing count against the data size first keeps count * 2 from overflowing; bytes then
        // checks the real bound.
        if (count > static_cast<quint64>(m_data.size()))
            throw Malformed{};
        const QByteArray raw = bytes(offset, count * 2);
        QString value;
        value.reserve(static_cast<qsizetype>(count));
        // Each pair of bytes is one UTF-16 code unit, high byte first, so a surrogate pair is
        // appended as two units.
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            value += QChar(
                static_cast<char16_t>((static_cast<quint8>(raw[i]) << 8) | static_cast<quint8>(raw[i + 1])));
        return value;
    }

    void writeInteger(quint8 marker, quint64 offset)
    {
        const unsigned power = marker & 0x0F;
        if (power > 4)
            throw Malformed{};
        // 16-byte integers hold 64-bit values in their low half.
        const unsigned size = power == 4 ? 8u : (1u << power);
        // For a 16-byte integer, the first 8 bytes are skipped; marker 0x14 reads the 8 bytes that
        // start 9 bytes after the marker. Eight 0xFF bytes print as -1, while four 0xFF bytes
        // print as 4294967295.
        const quint64 value = number(offset + 1 + (power == 4 ? 8 : 0), size);
        // Integers of 8 bytes are signed; shorter ones are not.
        text(QStringLiteral("integer"),
             size == 8 ? QString::number(static_cast<qint64>(value)) : QString::number(value));
    }

    double real(quint8 marker, quint64 offset) const
    {
        // Low nibble 2 is a 4-byte float and 3 is an 8-byte double, both big-endian. number
        // assembles the bits and bit_cast reinterprets them.
        switch (marker & 0x0F) {
        case 2:
            return static_cast<double>(std::bit_cast<float>(static_cast<quint32>(number(offset, 4))));
        case 3:
            return std::bit_cast<double>(number(offset, 8));
        default:
            throw Malformed{};
        }
    }

    // Held by reference, so the byte array must outlive the Reader. toXml keeps it alive for the
    // whole conversion.
    const QByteArray& m_data;
    QXmlStreamWriter* m_writer = nullptr;
    std::set<quint64> m_open;
    // Counts every object written, repeats included, and is checked against kMaxObjects.
    quint64 m_written = 0;
    // These four values are read from the trailer in convert and stay zero until then.
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_offsetTable = 0;
};

} // namespace

bool isBinary(const QByteArray& data)
{
    // Checks only the 8-byte magic; toXml validates everything else.
    return data.startsWith("bplist00");
}

std::optional<QByteArray> toXml(const QByteArray& data)
{
    if (!isBinary(data))
        return std::nullopt;
    try {
        return Reader(data).convert();
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace platform::BinaryPropertyList

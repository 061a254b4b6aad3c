/*
 * Tests for the NUL encoder. The encoded form is the marker line, then one line per NUL with its
 * 1-based UTF-8 byte position, an empty line, and the body with each NUL turned into "x". Every
 * text must survive a round trip, including texts that look like encodings. Inconsistent encodings
 * decode to themselves, while forceNullDecode splits header and body at the first empty line.
 */
#include "records/OVNullEncoder.h"

#include <gtest/gtest.h>

using namespace OVNullEncoder;

namespace {

// Builds from an explicit size, because the literals hold NULs that would otherwise end the C
// string early.
QString bytes(const char* text, qsizetype size)
{
    return QString::fromUtf8(text, size);
}

TEST(OVNullEncoder, EncodesNulPositionsInAHeaderAndDecodesBack)
{
    const QString plain = bytes("a\0b\0", 4);
    const QString encoded = nullEncode(plain);
    // Traced: the NULs are bytes 2 and 4, so the header lists 2 and 4 and the body reads "axbx".
    EXPECT_EQ(encoded, QStringLiteral("OVNULLENCODER_START\n2\n4\n\naxbx"));
    EXPECT_FALSE(containsNull(encoded));
    EXPECT_EQ(nullDecode(encoded), plain);
}

TEST(OVNullEncoder, PositionsCountUtf8Bytes)
{
    const QString plain = QStringLiteral("é") + QChar(u'\0') + QStringLiteral("東");
    // "é" takes two UTF-8 bytes, so the NUL is byte 3; "東" follows unchanged.
    EXPECT_EQ(nullEncode(plain), QStringLiteral("OVNULLENCODER_START\n3\n\néx東"));
    EXPECT_EQ(nullDecode(nullEncode(plain)), plain);
}

TEST(OVNullEncoder, EveryTextRoundTrips)
{
    const QString marker = QStringLiteral("OVNULLENCODER_START\n");
    const QList<QString> texts = {
        QString(),
        QStringLiteral("plain text"),
        QStringLiteral("OVNULLENCODER_START"), // the marker without its line feed
        marker + QStringLiteral("looks encoded"),
        QStringLiteral("ovnullencoder_start\nlower case"),
        bytes("\0", 1),
        bytes("\n\nstarts with empty lines\0\n\nand has more\0", 41),
        marker + QStringLiteral("2\n\naxb"), // a valid encoding stored as plain text
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(nullDecode(nullEncode(text)), text);
    }
}

TEST(OVNullEncoder, PlainTextsPassThroughAndLookalikesAreEncoded)
{
    EXPECT_EQ(nullEncode(QStringLiteral("plain")), QStringLiteral("plain"));
    // The marker without its line feed is not an encoding, so it passes unchanged. A lookalike in
    // another case is encoded with an empty header, so decoding gives it back as it was.
    EXPECT_EQ(nullEncode(QStringLiteral("OVNULLENCODER_START")), QStringLiteral("OVNULLENCODER_START"));
    EXPECT_EQ(nullEncode(QStringLiteral("OvNullEncoder_Start\nx")),
              QStringLiteral("OVNULLENCODER_START\n\nOvNullEncoder_Start\nx"));
    EXPECT_FALSE(isNullEncoded(QStringLiteral("OVNULLENCODER_START")));
    // Only ASCII letters fold: a long s is not an s.
    EXPECT_FALSE(isNullEncoded(QStringLiteral("OVNULLENCODER_\u017FTART\n")));
}

TEST(OVNullEncoder, InconsistentEncodingsDecodeToThemselves)
{
    const QString marker = QStringLiteral("OVNULLENCODER_START\n");
    const QList<QString> texts = {
        marker + QStringLiteral("2\naxb"),   // no empty line
        marker + QStringLiteral("4\n\naxb"), // one past the end
        marker + QStringLiteral("1\n\naxb"), // not on an x
        marker + QStringLiteral("0\n\naxb"),
        marker + QStringLiteral("2\n2\n\naxb"), // listed twice
        marker + QStringLiteral("z\n\naxb"),    // no number
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(nullDecode(text), text);
    }
}

TEST(OVNullEncoder, OnlyTheFirstEmptyLineSeparatesHeaderAndBody)
{
    // The header "2" ends at the first empty line; in the body "\nx\n\nx" byte 2 becomes NUL and
    // the later "x" stays.
    EXPECT_EQ(forceNullDecode(QStringLiteral("OVNULLENCODER_START\n2\n\n\nx\n\nx")), bytes("\n\0\n\nx", 5));
    // An empty header lists no positions, so the body after the first empty line is returned
    // whole, including its leading line feed.
    EXPECT_EQ(forceNullDecode(QStringLiteral("OVNULLENCODER_START\n\n\nbody")), QStringLiteral("\nbody"));
}

} // namespace

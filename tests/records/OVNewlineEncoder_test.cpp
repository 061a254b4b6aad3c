/*
 * Round-trip tests for the newline encoder. The encoded form is the marker, then each replaced
 * newline's 1-based UTF-8 byte position after a "-", then "--" and the body with each newline
 * turned into "x". A text without newlines passes unchanged, unless it starts with the marker;
 * then it gets an empty position list so decoding can tell it apart. Encodings that don't match
 * their body decode to themselves.
 */
#include "records/OVNewlineEncoder.h"

#include <gtest/gtest.h>

using namespace OVNewlineEncoder;

namespace {

struct EncodingCase {
    const char* text;
    const char* encoded;
};

// Lets gtest name each parameter by its text instead of dumping its bytes.
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf8(c.text).toStdString() << '"';
}

class NewlineEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(NewlineEncoding, EncodesAndDecodesBack)
{
    const QString text = QString::fromUtf8(GetParam().text);
    const QString encoded = QString::fromUtf8(GetParam().encoded);
    EXPECT_EQ(newlineEncode(text), encoded);
    EXPECT_EQ(newlineDecode(encoded), text);
}

// Traced: in "ab\nc\n" the newlines are bytes 3 and 5, giving "-3-5--" and the body "abxcx".
INSTANTIATE_TEST_SUITE_P(Cases, NewlineEncoding,
                         ::testing::Values(EncodingCase{"ab\nc\n", "OVNEWLINEENCODER_START-3-5--abxcx"},
                                           EncodingCase{"\n", "OVNEWLINEENCODER_START-1--x"},
                                           EncodingCase{"OVNEWLINEENCODER_START-z",
                                                        "OVNEWLINEENCODER_START--OVNEWLINEENCODER_START-z"},
                                           EncodingCase{"plain", "plain"}, EncodingCase{"", ""},
                                           // Positions count UTF-8 bytes: "é" takes two.
                                           EncodingCase{"é\nx", "OVNEWLINEENCODER_START-3--éxx"},
                                           EncodingCase{"a--b\nc", "OVNEWLINEENCODER_START-5--a--bxc"},
                                           EncodingCase{"-a\n", "OVNEWLINEENCODER_START-3---ax"},
                                           EncodingCase{"\n\n", "OVNEWLINEENCODER_START-1-2--xx"}));

TEST(NewlineEncoderTest, MalformedEncodingsDecodeToThemselves)
{
    // The last two cases list position 1 twice and lack the "--" that ends the positions.
    for (const char* text : {"OVNEWLINEENCODER_START-9--ab",  // position beyond the body
                             "OVNEWLINEENCODER_START-1--ab",  // byte at the position is no "x"
                             "OVNEWLINEENCODER_START-0--xb",  // positions start at 1
                             "OVNEWLINEENCODER_START-q--xb",  // not a number
                             "OVNEWLINEENCODER_START-+1--xb", // only digits count
                             "OVNEWLINEENCODER_START-1-1--xb", "OVNEWLINEENCODER_START-1"}) {
        EXPECT_EQ(newlineDecode(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
    }
}

TEST(NewlineEncoderTest, MarkerAndReplacedByteCompareWithoutCase)
{
    EXPECT_TRUE(isNewlineEncoded(QStringLiteral("ovnewlineencoder_start-1--x")));
    // The bare marker, without positions or "--", is not taken as encoded.
    EXPECT_FALSE(isNewlineEncoded(QStringLiteral("OVNEWLINEENCODER_START")));
    // The marker and the replaced "X" are matched regardless of case: position 2 of "aX" becomes a
    // newline.
    EXPECT_EQ(newlineDecode(QStringLiteral("ovnewlineencoder_start-2--aX")), QStringLiteral("a\n"));
    EXPECT_TRUE(containsNewline(QStringLiteral("a\nb")));
    // Only a line feed counts as a newline, not a carriage return.
    EXPECT_FALSE(containsNewline(QStringLiteral("a\rb")));
}

TEST(NewlineEncoderTest, LargeTextRoundTrips)
{
    QString text;
    // 200000 lines give a long position list, so encoding and decoding are checked at scale.
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    const QString encoded = newlineEncode(text);
    EXPECT_FALSE(containsNewline(encoded));
    EXPECT_EQ(newlineDecode(encoded), text);
}

} // namespace

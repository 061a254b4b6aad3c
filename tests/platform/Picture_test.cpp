/*
 * Tests Picture, a colour image paired with an optional grey mask in which black lets the colour
 * show and white hides it. Colour and mask each get their own painter, and drawing one leaves the
 * other alone. Drawing onto a white canvas or reading toImage composites the two. fromImage turns
 * an alpha channel into a mask, and open and fromData decide the format from the bytes and give no
 * value for anything unreadable.
 */
#include "platform/Picture.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageWriter>
#include <gtest/gtest.h>

using platform::Picture;

namespace {

// Paints the picture on an opaque white canvas and drops the alpha byte, so a fully transparent
// pixel reads 0xffffff and an opaque one reads its own colour; the inner scope ends the painter
// before the pixel is read.
QRgb overWhite(const Picture& picture, int x, int y)
{
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter g(&canvas);
        picture.drawOn(g, 0, 0);
    }
    return canvas.pixel(x, y) & 0x00ffffffu;
}

// Encodes the image into memory under the given Qt format name, failing the test if the writer
// refuses it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << " " << qPrintable(writer.errorString());
    return bytes;
}

// A well-formed TIFF header that claims a 30000 by 30000 grey picture and holds no pixels.
QByteArray tiffClaimingHugeSize()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    struct Entry {
        quint16 tag, type;
        quint32 value;
    };
    const Entry entries[] = {{256, 4, 30000}, {257, 4, 30000}, {258, 3, 8},
                             {259, 3, 1},     {262, 3, 1},     {273, 4, 200},
                             {277, 3, 1},     {278, 4, 30000}, {279, 4, 900000000}};
    out << quint16(std::size(entries));
    // Each entry is written as tag, type, a count of one and a four-byte value; a type 3 value is
    // written as 16 bits followed by a zero 16 bits, so every entry takes 12 bytes.
    for (const Entry& e : entries) {
        out << e.tag << e.type << quint32(1);
        if (e.type == 3)
            out << quint16(e.value) << quint16(0);
        else
            out << e.value;
    }
    out << quint32(0);
    // The file comes to 122 bytes of header, entries and end offset plus these 100 zeros, nowhere
    // near the pixels its claimed size would need.
    bytes.append(QByteArray(100, '\0'));
    return bytes;
}

} // namespace

TEST(Picture, NewPictureIsWhiteAndOpaqueUntilItsMaskIsCleared)
{
    Picture picture(4, 3);
    EXPECT_EQ(picture.size(), QSize(4, 3));
    EXPECT_FALSE(picture.hasMask());
    EXPECT_EQ(overWhite(picture, 1, 1), 0xffffffu);
    EXPECT_EQ(picture.toImage().pixel(1, 1), 0xffffffffu);

    // The mask made on demand lets everything through; clearing makes it transparent.
    EXPECT_EQ(qGray(picture.mask().pixel(2, 2)), 0);
    // Clearing columns 0 and 1 makes (0,0) transparent while column 3 stays opaque.
    picture.clearMask(QRect(0, 0, 2, 3));
    EXPECT_EQ(qAlpha(picture.toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.toImage().pixel(3, 0)), 255);
}

TEST(Picture, ColourAndMaskAreDrawnApartAndCompositeThroughGrey)
{
    Picture picture(10, 10);
    {
        auto g = picture.graphics();
        g->fillRect(picture.rect(), QColor(200, 0, 0));
    }
    EXPECT_FALSE(picture.hasMask()) << "colour drawing never makes a mask";
    {
        auto m = picture.maskGraphics();
        m->fillRect(QRect(0, 0, 5, 10), Qt::white);
        m->fillRect(QRect(5, 0, 5, 10), QColor(0x7e, 0x7e, 0x7e));
    }
    EXPECT_EQ(qRed(picture.colour().pixel(0, 0)), 200) << "mask drawing leaves the colours alone";
    EXPECT_EQ(overWhite(picture, 2, 2), 0xffffffu) << "white in the mask is transparent";
    // Worked through: grey 126 hides about 126/255 of the colour, so green 0 over white gives
    // about 126, and red 200 gives about 200 + 55 × 126/255 ≈ 227.
    const QRgb half = overWhite(picture, 7, 7);
    EXPECT_NEAR(qGreen(half), 126, 2) << "grey 126 lets about half through";
    EXPECT_NEAR(qRed(half), 227, 2);
}

TEST(Picture, DrawingAPictureIntoAMaskUsesItsColoursAsGrey)
{
    Picture shape(8, 8);
    {
        auto g = shape.graphics();
        g->fillRect(QRect(0, 0, 4, 8), Qt::black);
    }
    Picture target(8, 8);
    {
        auto g = target.graphics();
        g->fillRect(target.rect(), Qt::blue);
    }
    // The shape's black left half becomes opaque mask and its untouched white right half becomes
    // transparent, so blue shows only on the left.
    shape.drawOn(*target.maskGraphics(), 0, 0);
    EXPECT_EQ(overWhite(target, 1, 4), 0x0000ffu);
    EXPECT_EQ(overWhite(target, 6, 4), 0xffffffu);
}

TEST(Picture, ImagesWithAlphaBringTheirTransparencyAsMask)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    image.setPixel(1, 0, qRgba(10, 20, 30, 0));
    Picture picture = Picture::fromImage(image);
    ASSERT_TRUE(picture.hasMask());
    EXPECT_EQ(qGray(picture.mask().pixel(0, 0)), 0);
    EXPECT_EQ(qGray(picture.mask().pixel(1, 0)), 255);
    EXPECT_EQ(picture.colour().pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_FALSE(Picture::fromImage(QImage(2, 2, QImage::Format_RGB32)).hasMask());
}

TEST(Picture, ContentDecidesTheFormatAndBadFilesGiveNothing)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    const QByteArray tiff = encoded(image, "tiff");
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("picture-files"));
    // Several extensions disagree with the bytes, so a readable case shows the content was
    // examined; the unreadable ones are empty, cut short, plain text, a too-large claim and half a
    // PNG.
    const struct {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"real.tif", tiff, true},
        {"png-bytes.pict", encoded(image, "png"), true},
        {"bmp.bmp", encoded(image, "bmp"), true},
        {"empty.tif", {}, false},
        {"truncated.tif", tiff.left(tiff.size() / 3), false},
        {"text.tif", QByteArray("not a picture at all\n"), false},
        {"huge.tif", tiffClaimingHugeSize(), false},
        {"half-png.gif", encoded(image, "png").left(40), false},
    };
    for (const auto& c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        testsupport::writeFile(path, c.bytes);
        const auto picture = Picture::open(path);
        EXPECT_EQ(picture.has_value(), c.readable) << c.name;
        if (picture) {
            EXPECT_EQ(picture->size(), QSize(6, 4)) << c.name;
        }
        // fromData must agree with open on every case.
        EXPECT_EQ(Picture::fromData(c.bytes).has_value(), c.readable) << c.name;
    }
    EXPECT_FALSE(Picture::open(folder + QStringLiteral("/missing.tif")));
    // A path that does not exist and a folder both give no picture.
    EXPECT_FALSE(Picture::open(folder));
}

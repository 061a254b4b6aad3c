/*
 * Checks the shared picture lookups and the two row painters. The volume and each picture come
 * back as the same object on every call. Each painter covers exactly the given row of a larger
 * canvas, using the stretched list picture or a flat grey depending on the last flag.
 */
#include "controls/HMImages.h"
#include "controls/OVImagesVolume.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A canvas larger than the drawn area, so that drawing outside it shows.
QImage paintRow(const std::function<void(QPainter&)>& paint)
{
    // The canvas is filled with an odd colour so that afterwards every pixel a painter left alone
    // can be counted.
    QImage canvas(220, 30, QImage::Format_RGB32);
    canvas.fill(QColor(1, 2, 3));
    QPainter g(&canvas);
    paint(g);
    return canvas;
}

int countOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

} // namespace

TEST(HMImages, VolumeIsOpenedOnceAndItsPicturesAreShared)
{
    EXPECT_EQ(&HMImages::ImageVolume(), &HMImages::ImageVolume());
    EXPECT_TRUE(HMImages::ImageVolume().isValid());
    EXPECT_EQ(HMImages::Background(), HMImages::Background());
    EXPECT_NE(HMImages::Background()->size(), QSize(16, 16));
    EXPECT_NE(HMImages::ListSelectedBG(), HMImages::ListUnselectedBG());
    EXPECT_EQ(HMImages::pulltab()->size(), QSize(48, 10));
    EXPECT_TRUE(HMImages::pulltab()->hasMask());
}

TEST(HMImages, ListBackgroundIsStretchedOverTheRowOrFlatGrey)
{
    const QRect row(10, 5, 200, 18);
    const QRgb untouched = qRgb(1, 2, 3);
    for (const bool selected : {true, false}) {
        const QImage image =
            paintRow([&](QPainter& g) { HMImages::drawListBackground(g, row, selected, true); });
        // For the 200 by 18 row, 6600 − 3600 = 3000 pixels must keep the fill colour. More means
        // part of the row was missed; fewer means paint spilled outside it.
        EXPECT_EQ(countOf(image, untouched), 220 * 30 - 200 * 18) << "exactly the row is covered";
        const QRgb expected =
            (selected ? HMImages::ListSelectedBG() : HMImages::ListUnselectedBG())->colour().pixel(32, 12);
        // (110, 14) is the row's centre: 10 + 200 / 2 across and 5 + 18 / 2 down.
        EXPECT_EQ(image.pixel(110, 14), expected) << "the picture's middle lands in the row's middle";
    }
    for (const bool selected : {true, false}) {
        const QImage image =
            paintRow([&](QPainter& g) { HMImages::drawListBackground(g, row, selected, false); });
        EXPECT_EQ(countOf(image, qRgb(0xe5, 0xe5, 0xe5)), 200 * 18);
    }
    const QImage work = paintRow([&](QPainter& g) { HMImages::drawWorkBackground(g, row); });
    EXPECT_EQ(countOf(work, untouched), 220 * 30 - 200 * 18);
}

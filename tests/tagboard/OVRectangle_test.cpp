/*
 * Tests OVRectangle's normalised bounds, copying and edge-inclusive intersection, and the band
 * picture OVMarchingAnts draws. bounds lists Left, Top, Right, Bottom, Width, Height for one
 * comparison.
 */
#include "platform/Picture.h"
#include "tagboard/OVMarchingAnts.h"
#include "tagboard/OVRectangle.h"

#include <gtest/gtest.h>

namespace {

QList<int> bounds(const OVRectangle& r)
{
    return {r.Left, r.Top, r.Right, r.Bottom, r.Width, r.Height};
}

} // namespace

TEST(OVRectangle, KeepsItsAnchorAndNormalisesItsBounds)
{
    // From (30, 40) to (10, 5): Left 10, Top 5, Right 30, Bottom 40, so Width 20 and Height 35;
    // Coordinates keep the points as given.
    OVRectangle r(30, 40, 10, 5);
    EXPECT_EQ(bounds(r), (QList<int>{10, 5, 30, 40, 20, 35}));
    EXPECT_EQ(r.Coordinates(), (QList<int>{30, 40, 10, 5}));

    // The anchor (30, 40) stays: with (0, 100) the bounds become 0, 40, 30, 100, size 30 by 60.
    r.SetSecondPoint(0, 100);
    EXPECT_EQ(bounds(r), (QList<int>{0, 40, 30, 100, 30, 60}));

    // The copy's coordinates are r's normalised bounds, so its anchor is (0, 40); a second point
    // (50, 50) then gives width 50, height 10.
    OVRectangle copy(r);
    EXPECT_EQ(copy.Coordinates(), (QList<int>{0, 40, 30, 100}));
    copy.SetSecondPoint(50, 50);
    EXPECT_EQ(bounds(copy), (QList<int>{0, 40, 50, 50, 50, 10}));
}

TEST(OVRectangle, EdgesCountAsInside)
{
    const OVRectangle a(0, 0, 10, 10);
    struct Case {
        OVRectangle other;
        bool intersects;
    };
    // Rectangles sharing only the edge x = 10 or the corner (10, 10) intersect; starting at 11
    // they do not.
    const QList<Case> cases{{{10, 10, 20, 20}, true}, {{10, 0, 20, 10}, true},   {{11, 0, 20, 10}, false},
                            {{0, 11, 10, 20}, false}, {{-5, -5, -1, -1}, false}, {{2, 2, 3, 3}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(a.intersects(c.other), c.intersects) << c.other.Left << "," << c.other.Top;
        EXPECT_EQ(c.other.intersects(a), c.intersects);
    }
    // A band of size 0 at (5, 5) touches a pill (0, 0, 5, 5).
    EXPECT_TRUE(OVRectangle(5, 5, 5, 5).intersects(OVRectangle(0, 0, 5, 5)));
}

TEST(OVMarchingAnts, BandPictureFromPixels)
{
    // A band with no width, or one pixel wide and no height, yields no picture.
    EXPECT_EQ(OVMarchingAnts(5, 5, 5, 5).pic(), nullptr);
    EXPECT_EQ(OVMarchingAnts(5, 5, 6, 5).pic(), nullptr);

    // From (40, 30) to (10, 10) normalises to a 30 by 20 picture; inside it is grey with alpha 255
    // minus 0xCB, and each edge midpoint is white frame.
    OVMarchingAnts band(40, 30, 10, 10); // dragged up and to the left
    EXPECT_EQ(band.Left, 10);
    const auto picture = band.pic();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), QSize(30, 20));
    const QImage image = picture->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(15, 10)), 255 - 0xCB);
    EXPECT_EQ(picture->colour().pixelColor(15, 10), QColor(0x7F, 0x7F, 0x7F));
    for (const QPoint frame : {QPoint(0, 10), QPoint(29, 10), QPoint(15, 0), QPoint(15, 19)})
        EXPECT_EQ(picture->colour().pixelColor(frame), QColor(Qt::white)) << frame.x() << "," << frame.y();

    // One pixel wide: all frame.
    const auto thin = OVMarchingAnts(0, 0, 1, 10).pic();
    // A band one pixel wide has no inside, so every pixel of its column is white.
    ASSERT_TRUE(thin);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(thin->colour().pixelColor(0, y), QColor(Qt::white));
}

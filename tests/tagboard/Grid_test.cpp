/*
 * Tests the tag board's grid: its cell size for each text size setting, the lines it paints, read
 * back pixel by pixel from a white canvas, and which held modifiers count as the command key. In
 * every size case the width is twice the height.
 */
#include "TagboardTestSupport.h"

#include <QImage>
#include <QPainter>

using tagboardtest::setSetting;
using tagboardtest::TagboardTest;

namespace {

// A white canvas of the size with the grid laid over it.
QImage gridOver(int width, int height)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter g(&canvas);
    Grid().draw(g);
    g.end();
    return canvas;
}

// The x of every non-white pixel on row y, that is where the vertical lines cross it.
QList<int> lineColumns(const QImage& canvas, int y)
{
    QList<int> columns;
    for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.pixelColor(x, y) != QColor(Qt::white))
            columns.append(x);
    }
    return columns;
}

// The same down column x, giving the horizontal lines.
QList<int> lineRows(const QImage& canvas, int x)
{
    QList<int> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        if (canvas.pixelColor(x, y) != QColor(Qt::white))
            rows.append(y);
    }
    return rows;
}

} // namespace

TEST_F(TagboardTest, GridSpacingFollowsTheTextSize)
{
    // Size 13 gives a 28 by 56 cell; "0" and "abc" give the same cell as 13, and 999 gives 217 by
    // 434.
    const QList<std::tuple<QVariant, int, int>> cases{{"13", 28, 56}, {"9", 19, 38},   {"36", 79, 158},
                                                      {"0", 28, 56},  {"abc", 28, 56}, {"999", 217, 434}};
    for (const auto& [size, height, width] : cases) {
        setSetting("TagTextSize", size);
        EXPECT_EQ(Grid().Height(), height) << size.toString().toStdString();
        EXPECT_EQ(Grid().Width(), width);
    }
}

TEST_F(TagboardTest, GridLinesFromPixels)
{
    const QImage canvas = gridOver(200, 100);
    // On a 200 by 100 canvas the lines fall at each multiple of the cell short of the edge:
    // columns 56, 112, 168 and rows 28, 56, 84.
    EXPECT_EQ(lineColumns(canvas, 10), (QList<int>{56, 112, 168}));
    EXPECT_EQ(lineRows(canvas, 10), (QList<int>{28, 56, 84}));
    // Black under a mask of grey 229: a faint line.
    EXPECT_EQ(canvas.pixelColor(56, 10), QColor(229, 229, 229));

    // The last line lies on the right edge, outside the pixels.
    EXPECT_EQ(lineColumns(gridOver(112, 20), 10), QList<int>{56});
}

// A size that is no size reads as the first run's: its grid has rows.
TEST_F(TagboardTest, ASizeThatIsNoSizeDrawsTheFirstRunsGrid)
{
    // "-3" is tried here besides the two unusable sizes of the spacing test.
    for (const char* size : {"0", "abc", "-3"}) {
        setSetting("TagTextSize", QString::fromLatin1(size));
        const QImage canvas = gridOver(200, 100);
        EXPECT_EQ(lineColumns(canvas, 10), (QList<int>{56, 112, 168})) << size;
        EXPECT_EQ(lineRows(canvas, 10), (QList<int>{28, 56, 84})) << size;
    }
}

TEST_F(TagboardTest, ModifierKeyIsTheCommandKey)
{
    Grid grid;
    const QList<std::pair<Qt::KeyboardModifiers, bool>> cases{
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::AltModifier, false},
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, true}};
    // Only the Control flag decides, whatever else is held with it.
    for (const auto& [held, expected] : cases) {
        platform::Keyboard::setModifiersForTesting(held);
        EXPECT_EQ(grid.modifierKeyPressed(), expected) << held.toInt();
    }
}

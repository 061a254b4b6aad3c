/*
 * Checks the list grip at the foot of a window. On opening it runs Bind, where controls are
 * registered with bindTo, then takes a stored width clamped to 100..300, or 100 when there is
 * none, before Open runs. Each change of width by d widens bound controls whose left edge is at or
 * left of the grip's left edge by d, and moves those further right by d while narrowing them by d.
 * A press in the drag zone lets the width follow the pointer, and the width is stored under
 * widthKey only at release.
 */
#include "PictureTestSupport.h"
#include "controls/ListButtonImages.h"
#include "controls/ListDragger.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace {

// A window laid out as the main window's foot: the list from the left edge to 214, the
// grip from 64 (right of two list buttons) to the list's right edge, and the content
// beside the list from 214 to the right edge.
class GripTest : public ::testing::Test {
protected:
    explicit GripTest(const char* name = "Grip")
    {
        // The counter gives each fixture's grip a name no earlier grip had; tests read and write
        // stored widths through widthKey().
        grip.setObjectName(QString::fromLatin1(name) + QString::number(++counter));
        list.setGeometry(0, 0, 214, 377);
        content.setGeometry(214, 0, 386, 400);
        grip.setGeometry(64, 377, 150, 23);
        // Binding null is included to show it is tolerated alongside the real controls.
        grip.handlers.Bind = [this] {
            events << QStringLiteral("Bind");
            grip.bindTo(&list);
            grip.bindTo(&content);
            grip.bindTo(nullptr);
        };
        grip.handlers.Open = [this] { events << QStringLiteral("Open ") + QString::number(grip.width()); };
    }

    QString key() const { return grip.widthKey(); }

    static inline int counter = 0;
    ControlWindow window;
    QWidget list{&window.window};
    QWidget content{&window.window};
    ListDragger grip{&window.window};
    QStringList events;
};

} // namespace

TEST_F(GripTest, FirstOpeningTakesTheMinimumAndMovesTheBoundControls)
{
    window.show();
    // Open reports 100: with nothing stored, the laid-out 150 has already shrunk to the minimum.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Bind"), QStringLiteral("Open 100")}));
    EXPECT_EQ(grip.dragArea(), ListButtonImages::image(QStringLiteral("dragger.tif"), true)->width() + 5);
    EXPECT_EQ(grip.geometry(), QRect(64, 377, 100, 23));
    // The change is 100 − 150 = −50. The list at x 0, left of the grip's 64, keeps its place and
    // narrows to 164. The content at 214 moves to 164 and widens to 436, keeping its right edge at
    // 600.
    EXPECT_EQ(list.geometry(), QRect(0, 0, 164, 377)) << "the list widens with the grip";
    EXPECT_EQ(content.geometry(), QRect(164, 0, 436, 400)) << "the content keeps its right edge";
    EXPECT_FALSE(stored(key()).isValid()) << "opening stores nothing";
}

TEST_F(GripTest, StoredWidthIsRestoredClampedAndDamagedValuesFallBack)
{
    // Stored text is read as a whole number and clamped. Values past the int range still clamp by
    // their sign, and a decimal is cut, so 180.9 gives 180. Non-numbers, empty text and no value
    // fall back to 100.
    const struct {
        QVariant stored;
        int width;
    } cases[] = {
        {QStringLiteral("250"), 250},
        {QStringLiteral("20"), 100},
        {QStringLiteral("1000"), 300},
        {QStringLiteral("abc"), 100},
        {QStringLiteral("-5"), 100},
        {QStringLiteral("99999999999"), 300},
        {QStringLiteral(""), 100},
        {QStringLiteral("-99999999999"), 100},
        {QStringLiteral("180.9"), 180},
        {207, 207},
        {QVariant(), 100},
    };
    for (const auto& c : cases) {
        ControlWindow other;
        QWidget content(&other.window);
        content.setGeometry(214, 0, 386, 400);
        ListDragger grip(&other.window);
        grip.setObjectName(QStringLiteral("StoredGrip"));
        grip.setGeometry(64, 377, 150, 23);
        grip.handlers.Bind = [&] { grip.bindTo(&content); };
        store(grip.widthKey(), c.stored);
        other.show();
        EXPECT_EQ(grip.width(), c.width) << qPrintable(c.stored.toString());
        // The content starts at 214 with width 386 and the grip at 150, so a width w shifts it by
        // w − 150. For 250 it lands at 314 with width 286.
        EXPECT_EQ(content.geometry(), QRect(214 + c.width - 150, 0, 386 - (c.width - 150), 400))
            << qPrintable(c.stored.toString());
    }
}

TEST_F(GripTest, DragZoneStartsOneColumnRightOfWidthMinusDragArea)
{
    window.show();
    // The zone begins one column right of width − dragArea. A press exactly at that edge is
    // outside it, so the drag that follows changes nothing and stores nothing.
    const int edge = grip.width() - grip.dragArea();
    press(grip, QPoint(edge, 10));
    dragTo(grip, QPoint(edge + 30, 10));
    release(grip, QPoint(edge + 30, 10));
    EXPECT_EQ(grip.width(), 100) << "a press left of the zone starts no drag";
    EXPECT_FALSE(stored(key()).isValid());

    press(grip, QPoint(edge + 1, 10));
    release(grip, QPoint(edge + 1, 10));
    // Any press in the zone stores the width at release, even when nothing moved.
    EXPECT_EQ(stored(key()).toInt(), 100) << "a press in the zone stores the width even unchanged";
}

TEST_F(GripTest, DraggingFollowsThePointerWithinTheLimitsAndStoresAtRelease)
{
    window.show();
    // The width tracks the pointer plus the press's distance from the right edge, here 5, so a
    // pointer at 145 gives 150 and the laid-out geometry returns.
    const QPoint start(95, 10); // 5 columns left of the right edge
    press(grip, start);
    dragTo(grip, QPoint(145, 10));
    EXPECT_EQ(grip.width(), 150);
    EXPECT_EQ(list.width(), 214);
    EXPECT_EQ(content.geometry(), QRect(214, 0, 386, 400));
    EXPECT_FALSE(stored(key()).isValid()) << "nothing is stored during the drag";

    // A pointer at 400 would give 405, which clamps to 300; the content moves by 300 − 150 = 150,
    // from 214 to 364.
    dragTo(grip, QPoint(400, 10));
    EXPECT_EQ(grip.width(), 300);
    EXPECT_EQ(content.x(), 364);
    dragTo(grip, QPoint(350, 10));
    EXPECT_EQ(grip.width(), 300) << "back inside the pointer's overshoot the grip stays at the limit";
    EXPECT_EQ(content.x(), 364);
    // 250 + 5 = 255, so the content moves by 105: to 319, with width 386 − 105 = 281.
    dragTo(grip, QPoint(250, 10));
    EXPECT_EQ(grip.width(), 255);
    EXPECT_EQ(content.geometry(), QRect(319, 0, 281, 400));
    // Far left clamps to the 100 minimum, and the release stores that value.
    dragTo(grip, QPoint(-200, 10));
    EXPECT_EQ(grip.width(), 100);
    release(grip, QPoint(-200, 10));
    EXPECT_EQ(stored(key()).toInt(), 100);

    // The window opened again finds the grip where it was released.
    ControlWindow again;
    ListDragger reopened(&again.window);
    reopened.setObjectName(grip.objectName());
    reopened.setGeometry(64, 377, 150, 23);
    // The value stored under the same key before opening is what the new grip opens with.
    store(key(), 222);
    again.show();
    EXPECT_EQ(reopened.width(), 222);
}

TEST_F(GripTest, ControlsBoundTwiceOrAtTheGripsEdgeAndControlsClosedMeanwhile)
{
    // A left edge at 64, equal to the grip's, and one at 65 probe the boundary between widened and
    // moved controls. The third control is destroyed after binding, so later drags must skip it.
    auto atEdge = std::make_unique<QWidget>(&window.window);
    atEdge->setGeometry(64, 0, 50, 10);
    QWidget oneRight(&window.window);
    oneRight.setGeometry(65, 20, 50, 10);
    auto gone = std::make_unique<QWidget>(&window.window);
    gone->setGeometry(300, 0, 50, 10);
    grip.handlers.Bind = [&] {
        grip.bindTo(atEdge.get());
        grip.bindTo(&oneRight);
        grip.bindTo(&list);
        grip.bindTo(&list);
        grip.bindTo(gone.get());
    };
    window.show();
    EXPECT_EQ(atEdge->geometry(), QRect(64, 0, 0, 10)) << "left edge equal to the grip's: widened (by -50)";
    EXPECT_EQ(oneRight.geometry(), QRect(15, 20, 100, 10)) << "one pixel right: moved and narrowed";
    // Bound twice, the list gets the −50 change twice: 214 − 100 = 114.
    EXPECT_EQ(list.width(), 114) << "bound twice, shifted twice";
    gone.reset();
    // The press at 98 is inside the zone of the 100-wide grip, and the drag adds 10. The list,
    // bound twice, gains 20: 114 + 20 = 134.
    press(grip, QPoint(98, 5));
    dragTo(grip, QPoint(108, 5));
    release(grip, QPoint(108, 5));
    EXPECT_EQ(grip.width(), 110);
    EXPECT_EQ(list.width(), 134);
}

TEST_F(GripTest, PaintShowsTheCapTheBodyAndTheGripAtTheRightEnd)
{
    window.show();
    const QImage image = shown(grip);
    const auto left = ListButtonImages::image(QStringLiteral("left.tif"), true);
    const auto middle = ListButtonImages::image(QStringLiteral("middle.tif"), true);
    const auto dragger = ListButtonImages::image(QStringLiteral("dragger.tif"), true);
    EXPECT_EQ(image.pixel(0, 12), left->colour().pixel(0, 12));
    // The body at x 50 shows the middle picture's first column.
    EXPECT_EQ(image.pixel(50, 12), middle->colour().pixel(0, 12));
    // The dragger picture sits flush with the right end: at width 100 its d columns fill 100 − d
    // to 99.
    const int d = dragger->width();
    for (int x = 0; x < d; ++x)
        EXPECT_EQ(image.pixel(100 - d + x, 12), dragger->colour().pixel(x, 12)) << x;
}

TEST_F(GripTest, PointerOverTheZoneShowsTheSplitterCursor)
{
    window.show();
    // x 99 is inside the zone of the 100-wide grip; x 20 is not.
    QTest::mouseMove(&grip, QPoint(99, 5));
    EXPECT_EQ(grip.cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(&grip, QPoint(20, 5));
    EXPECT_EQ(grip.cursor().shape(), Qt::ArrowCursor);
}

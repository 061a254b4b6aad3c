/*
 * Checks the progress dial from its geometry up: the border band that OVProgressDialPicture
 * computes, the pixels of the picture composed through its mask, the canvas widget that centres
 * and paints that picture, and the two timed dials that drive a canvas. The picture tests need no
 * window. The DialTest fixture installs a virtual clock before each test and removes it
 * afterwards, so time moves only when a test calls advance. The last test pins what happens when a
 * dial is used before its window has ever been shown.
 */
#include "PictureTestSupport.h"
#include "controls/ActiveTagDial.h"
#include "controls/OVEverySecondDial.h"
#include "controls/OVProgressDialCanvas.h"
#include "controls/OVProgressDialPicture.h"
#include "core/OVEventGlobals.h"
#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace {

// Colours are kept without their alpha byte so they compare directly with what at and shown
// return.
const QRgb kOn = OVProgressDialPicture::defaultOnColor().rgb() & 0xffffff;
const QRgb kOff = OVProgressDialPicture::defaultOffColor().rgb() & 0xffffff;

// The dial's picture composed through its mask: colour where opaque, 0 (transparent) outside.
QImage composed(const OVProgressDialPicture& renderer, double value, double maximum, int second)
{
    return renderer.Picture(value, maximum, second).toImage();
}

// Gives the pixel's colour without alpha where it is fully opaque and 0xff000000 anywhere else; a
// colour with its alpha byte stripped can never equal that value, so a transparent pixel is never
// mistaken for a drawn one.
QRgb at(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 255 ? image.pixel(x, y) & 0xffffff : 0xff000000u;
}

// Qt 6.4 compares two empty lists with a null memcmp, which the sanitizer reports.
std::vector<int> asVector(const QList<int>& points)
{
    return std::vector<int>(points.begin(), points.end());
}

// Republishes the protected getPoints and inherits the constructors, so the test can call the band
// computation directly.
class ProbeGetPoints final : public OVProgressDialPicture {
public:
    using OVProgressDialPicture::getPoints;
    using OVProgressDialPicture::OVProgressDialPicture;
};

} // namespace

// Each list is x, y pairs outlining the unfilled region: from 12 o'clock to the centre, out to the
// border at the value's angle, then clockwise round the square's corners back to the top. At 15 of
// 30 that is (7, 7) to (7, 14) at the bottom, then (0, 14), (0, 0) and (7, 0), which encloses the
// left half. A full or overfull dial has no unfilled region and gives no points.
TEST(OVProgressDialPicture, BandsOfTheBorderForA14PixelDial)
{
    const ProbeGetPoints dial(14);
    const struct {
        double value, maximum;
        QList<int> points;
    } cases[] = {
        {0, 30, {7, 0, 7, 7, 7, 0, 14, 0, 14, 14, 0, 14, 0, 0, 7, 0}},
        {15, 30, {7, 0, 7, 7, 7, 14, 0, 14, 0, 0, 7, 0}},
        {15, 60, {7, 0, 7, 7, 14, 7, 14, 14, 0, 14, 0, 0, 7, 0}},
        {45, 60, {7, 0, 7, 7, 0, 7, 0, 0, 7, 0}},
        {55, 60, {7, 0, 7, 7, 2, 0, 7, 0}},
        {-3, 30, {7, 0, 7, 7, 1, 0, 14, 0, 14, 14, 0, 14, 0, 0, 7, 0}},
        {30, 30, {}},
        {31, 30, {}},
    };
    for (const auto& c : cases) {
        QList<int> points;
        dial.getPoints(points, c.value, c.maximum);
        EXPECT_EQ(asVector(points), asVector(c.points)) << c.value << "/" << c.maximum;
    }
    // getPoints appends to what the list already holds, yet for a full dial the earlier contents
    // are cleared as well.
    QList<int> kept{1, 2};
    dial.getPoints(kept, 15, 30);
    EXPECT_EQ(asVector(kept.mid(0, 4)), (std::vector<int>{1, 2, 7, 0})) << "appends";
    dial.getPoints(kept, 30, 30);
    EXPECT_TRUE(kept.isEmpty()) << "a full dial empties the whole list";
}

TEST(OVProgressDialPicture, WorkedExamplesInPixels)
{
    const OVProgressDialPicture dial(14);
    // A second of -1 draws no needle.
    const QImage half = composed(dial, 15, 30, -1);
    ASSERT_EQ(half.size(), QSize(14, 14));
    EXPECT_EQ(at(half, 0, 0), 0xff000000u) << "transparent outside the disc";
    EXPECT_EQ(at(half, 13, 13), 0xff000000u);
    EXPECT_EQ(at(half, 0, 7), kOn) << "the ring";
    EXPECT_EQ(at(half, 10, 4), kOn) << "right half filled";
    EXPECT_EQ(at(half, 10, 10), kOn);
    EXPECT_EQ(at(half, 3, 4), kOff) << "left half empty";
    EXPECT_EQ(at(half, 3, 10), kOff);
    EXPECT_EQ(at(half, 6, 7), kOff);
    EXPECT_EQ(at(half, 7, 7), kOn);

    const QImage empty = composed(dial, 0, 30, -1);
    const QImage full = composed(dial, 30, 30, -1);
    const QImage beyond = composed(dial, 45, 30, -1);
    // Points in the upper left, upper right, top and bottom of the disc: an empty dial is off at
    // all of them, and a value at or past the maximum fills all of them.
    for (const QPoint p : {QPoint(3, 4), QPoint(10, 4), QPoint(7, 3), QPoint(7, 10)}) {
        EXPECT_EQ(at(empty, p.x(), p.y()), kOff);
        EXPECT_EQ(at(full, p.x(), p.y()), kOn);
        EXPECT_EQ(at(beyond, p.x(), p.y()), kOn);
    }

    // A needle at 15 of 60 over an empty dial: to 3 o'clock in the on colour, with the hub.
    const QImage needle = composed(dial, 0, 60, 15);
    // 15 of 60 is a quarter turn, so the needle runs along row 7 from the hub to the right; (10,
    // 9) just below it stays off.
    for (int x = 8; x <= 12; ++x)
        EXPECT_EQ(at(needle, x, 7), kOn) << x;
    EXPECT_EQ(at(needle, 10, 9), kOff);
    EXPECT_EQ(at(needle, 3, 7), kOff) << "nothing towards 9 o'clock";
    EXPECT_EQ(at(needle, 6, 6), kOn) << "the hub (6, 6, 3, 3)";
    EXPECT_EQ(at(needle, 8, 8), kOn);
    EXPECT_EQ(at(needle, 5, 5), kOff);

    const QImage noNeedle = composed(dial, 0, 60, -1);
    EXPECT_EQ(at(noNeedle, 10, 7), kOff);
    EXPECT_EQ(at(noNeedle, 7, 7), kOff) << "no hub either";
    const QImage up = composed(dial, 0, 60, 0);
    EXPECT_EQ(at(up, 7, 3), kOn) << "a needle at 0 points up";
    // At the maximum the needle points up, in the off colour over a filled wedge.
    const QImage wrapped = composed(dial, 30, 60, 60);
    EXPECT_EQ(at(wrapped, 7, 3), kOff) << "taken as 0, below the value: off colour over the wedge";
    EXPECT_EQ(at(wrapped, 10, 3), kOn);
    // 20 of 60 is a third of a turn, about 4 o'clock, so (10, 9) lies on the needle inside the 40
    // of 60 wedge, while (10, 6) is in the wedge but off the needle.
    const QImage inWedge = composed(dial, 40, 60, 20);
    EXPECT_EQ(at(inWedge, 10, 9), kOff) << "a needle inside the wedge is drawn in the off colour";
    EXPECT_EQ(at(inWedge, 10, 6), kOn);
}

// With a maximum of zero the value and the needle are both ignored, and the picture equals the
// empty dial.
TEST(OVProgressDialPicture, MaximumZeroDrawsAnEmptyDial)
{
    const OVProgressDialPicture dial(14);
    const QImage empty = composed(dial, 0, 30, -1);
    EXPECT_EQ(composed(dial, 5, 0, -1), empty);
    EXPECT_EQ(composed(dial, 0, 0, 0), empty);
    EXPECT_EQ(composed(dial, -5, 0, 3), empty);
    // In the mask, black marks where the dial is drawn and white where it is cut away: the centre
    // is black, the corner white.
    const platform::Picture mask = dial.Mask();
    EXPECT_EQ(mask.colour().pixel(7, 7) & 0xffffff, 0u);
    EXPECT_EQ(mask.colour().pixel(0, 0) & 0xffffff, 0xffffffu);
}

namespace {

// Runs each test against a VirtualClock installed as the platform clock, with a 200 by 100 window
// to hold the controls.
class DialTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::install(clock); }
    void TearDown() override { platform::Clock::install(nullptr); }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    ControlWindow window{QSize(200, 100)};
};

} // namespace

// A 20 by 14 canvas draws its 14-pixel dial at x (20 - 14) / 2 = 3, and a 14 by 20 one at y 3. A
// fresh canvas has no needle (-1), value 0 and maximum 0.
TEST_F(DialTest, CanvasCentresItsDialAlongTheLongerSide)
{
    OVProgressDialCanvas wide(&window.window);
    wide.setGeometry(10, 10, 20, 14);
    OVProgressDialCanvas tall(&window.window);
    tall.setGeometry(40, 10, 14, 20);
    window.show();
    EXPECT_EQ(wide.secondValue(), -1);
    EXPECT_EQ(wide.value(), 0);
    EXPECT_EQ(wide.maximum(), 0);
    wide.setMaximum(30);
    wide.setValue(30);
    tall.setMaximum(30);
    tall.setValue(30);
    const QImage w = shown(wide);
    const QImage t = shown(tall);
    EXPECT_EQ(w.pixel(3 + 7, 7) & 0xffffff, kOn);
    EXPECT_NE(w.pixel(1, 7) & 0xffffff, kOn) << "left of the dial at (3, 0)";
    EXPECT_EQ(w.pixel(3, 7) & 0xffffff, kOn) << "the ring's left edge";
    EXPECT_EQ(t.pixel(7, 3) & 0xffffff, kOn) << "the ring's top at (0, 3)";
    EXPECT_NE(t.pixel(7, 1) & 0xffffff, kOn);

    // The elapsed-time use: needle only, to 3 o'clock.
    wide.setMaximum(60);
    wide.setValue(0);
    // A fractional second of 15.9 still puts the needle at 3 o'clock, so x 3 + 11 on row 7 is on
    // and row 9 below it is off.
    wide.setSecondValue(15.9);
    const QImage needle = shown(wide);
    EXPECT_EQ(needle.pixel(3 + 11, 7) & 0xffffff, kOn);
    EXPECT_EQ(needle.pixel(3 + 11, 9) & 0xffffff, kOff);
}

TEST_F(DialTest, TheCanvasKeepsTheFractionsOfValueAndMaximum)
{
    OVProgressDialCanvas dial(&window.window);
    dial.setGeometry(10, 10, 14, 14);
    window.show();
    const OVProgressDialPicture renderer(14);
    const struct {
        double value, maximum;
    } cases[] = {{0.5, 1}, {7.5, 15}, {0.25, 0.5}, {29.9, 30}, {1.5, 2.5}};
    for (const auto& c : cases) {
        dial.setMaximum(c.maximum);
        dial.setValue(c.value);
        const QImage expected = composed(renderer, c.value, c.maximum, -1);
        const QImage actual = shown(dial);
        int differing = 0;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 14; ++x) {
                // Pixels outside the disc are skipped: the renderer leaves them transparent, while
                // the grabbed canvas shows its background there.
                if (at(expected, x, y) != 0xff000000u &&
                    at(expected, x, y) != (actual.pixel(x, y) & 0xffffff))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << c.value << "/" << c.maximum;
    }
    dial.setMaximum(0.5);
    dial.setValue(0.25);
    const QImage half = shown(dial);
    EXPECT_EQ(half.pixel(10, 4) & 0xffffff, kOn) << "right half filled";
    EXPECT_EQ(half.pixel(3, 4) & 0xffffff, kOff) << "left half empty";
}

// ActiveTagDial counts seconds since its last Restart against a maximum of 30. Restart resets the
// value and clears the needle, the value keeps growing past 30 while the picture stays full, Stop
// freezes the value, and Close reports Stopped once and forgets the dial.
TEST_F(DialTest, ActiveTagDialFillsInThirtySecondsAfterEachRestart)
{
    ActiveTagDial dial(&window.window);
    dial.setGeometry(10, 10, 14, 14);
    QStringList events;
    dial.dialHandlers.Stopped = [&] { events << QStringLiteral("Stopped"); };
    window.show();
    EXPECT_EQ(dial.value(), 0);
    clock->advance(5000);
    EXPECT_EQ(dial.value(), 0) << "a dial never restarted never ticks";

    dial.setValue(12);
    dial.setSecondValue(3);
    dial.Restart();
    EXPECT_EQ(dial.maximum(), 30);
    EXPECT_EQ(dial.value(), 0);
    EXPECT_EQ(dial.secondValue(), -1);
    clock->advance(15000);
    // After 15 s the value lies between 14.5 and 15, so the dial shows its right half filled.
    EXPECT_GE(dial.value(), 14.5);
    EXPECT_LE(dial.value(), 15.0);
    const QImage half = shown(dial);
    EXPECT_EQ(half.pixel(10, 4) & 0xffffff, kOn);
    EXPECT_EQ(half.pixel(3, 4) & 0xffffff, kOff);
    clock->advance(15000);
    EXPECT_EQ(shown(dial).pixel(3, 4) & 0xffffff, kOn) << "full at 30 s";
    clock->advance(15000);
    EXPECT_GE(dial.value(), 44.0);
    EXPECT_EQ(shown(dial).pixel(3, 4) & 0xffffff, kOn) << "still full at 45 s";

    dial.Stop();
    const double stopped = dial.value();
    clock->advance(5000);
    EXPECT_EQ(dial.value(), stopped) << "no Update after Stop";
    dial.setValue(dial.maximum());
    EXPECT_EQ(shown(dial).pixel(3, 4) & 0xffffff, kOn);

    dial.Restart();
    clock->advance(3000);
    EXPECT_LE(dial.value(), 3.0) << "a restart counts afresh";
    EXPECT_GE(dial.value(), 2.0);

    events.clear();
    dial.Close();
    EXPECT_EQ(events, QStringList{QStringLiteral("Stopped")});
    dial.Close();
    EXPECT_EQ(events.size(), 1);
    EXPECT_FALSE(OVEventGlobals::isRemembered(&dial));
    clock->advance(3000);
    // Once the dial is closed, a Restart raises NilObjectException instead of starting again.
    EXPECT_THROW(dial.Restart(), platform::NilObjectException);
}

// Over 4200 ms of virtual time the every-second dial fires Update four times, each on a 500 ms
// tick counted from the restart and no earlier than 1, 2, 3 and 4 s after it.
TEST_F(DialTest, UpdatesComeAboutOnceASecondOnTheHalfSecondTicks)
{
    OVEverySecondDial dial(&window.window);
    dial.setGeometry(0, 0, 14, 14);
    QList<qint64> updates;
    dial.dialHandlers.Update = [&] { updates << clock->elapsedMs(); };
    window.show();
    const qint64 start = clock->elapsedMs();
    dial.Restart();
    clock->advance(4200);
    ASSERT_EQ(updates.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((updates[i] - start) % 500, 0);
        EXPECT_GE(updates[i] - start, 1000 * (i + 1));
    }
}

TEST_F(DialTest, RestartStopAndPaintBeforeOpeningRaiseInsteadOfCrashing)
{
    // This dial has no parent and is never shown, so Restart and Stop raise.
    OVEverySecondDial dial;
    dial.resize(14, 14);
    EXPECT_THROW(dial.Restart(), platform::NilObjectException);
    EXPECT_THROW(dial.Stop(), platform::NilObjectException);
    const testsupport::ExpectedUnhandledExceptions expected;
    // A picture taken of a dial never shown: the paint raises, and the raise reaches the
    // application's last-chance handler instead of ending the program.
    QStringList unhandled;
    // The handler rethrows the captured exception and records only NilObjectException messages, so
    // the count below shows that exactly one such raise reached it.
    platform::setUnhandledExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const platform::NilObjectException& e) {
            unhandled << e.message();
        }
    });
    OVProgressDialCanvas canvas;
    canvas.resize(14, 14);
    canvas.grab();
    // Removing the handler after the grab keeps it from outliving the locals it captures.
    platform::setUnhandledExceptionHandler(nullptr);
    EXPECT_EQ(unhandled.size(), 1);
}

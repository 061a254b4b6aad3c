/*
 * Checks the pill picture drawn for a tag. It covers the pill's size from its text and the
 * text-size setting, its border, fill and transparent corners, and how it fades when disabled. It
 * also covers the label colour chosen against the fill and how the text-size and colour settings
 * are parsed. Each test sets public fields on an HMTagPicture and calls Picture() to draw. pixel()
 * takes the alpha from an ARGB copy, opaque() drops it, and anyPixel() scans the colour image for
 * an exact colour.
 */
#include "TagboardTestSupport.h"
#include "platform/FontNames.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/HMTagSettings.h"

#include <QFontMetricsF>
#include <cmath>

using tagboardtest::setSetting;
using tagboardtest::TagboardTest;

namespace {

QRgb pixel(const std::shared_ptr<platform::Picture>& picture, int x, int y)
{
    return picture->toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

QColor opaque(QRgb value)
{
    return QColor(qRed(value), qGreen(value), qBlue(value));
}

bool anyPixel(const std::shared_ptr<platform::Picture>& picture, const QColor& colour)
{
    const QImage image = picture->colour();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == colour)
                return true;
        }
    }
    return false;
}

// The on and off fills given by the first-run settings, used to check drawn fills and parsed
// colours.
const QColor kOn(0x3F, 0x7C, 0xF0);
const QColor kOff(0xBA, 0xE2, 0xF5);

} // namespace

TEST_F(TagboardTest, PillFitsItsText)
{
    HMTagPicture pill;
    // With no text the pill is only its padding: 12 pixels wide, and as tall as the line height of
    // SmallSystem at size 13 plus 6.
    const auto empty = pill.Picture();
    const QFontMetricsF metrics(platform::FontNames::font(QStringLiteral("SmallSystem"), 13),
                                &empty->colour());
    EXPECT_EQ(empty->width(), 12);
    EXPECT_EQ(empty->height(), int(std::trunc(metrics.height())) + 6);

    pill.text = QStringLiteral("Meetings");
    // Hidden text still sizes the pill: its width is the advance plus 12, truncated.
    pill.showText = false;
    EXPECT_EQ(pill.Picture()->width(), int(std::trunc(metrics.horizontalAdvance(pill.text) + 12)));
}

TEST_F(TagboardTest, PillBorderFillCornersAndMaskFromPixels)
{
    HMTagPicture pill;
    pill.HardWidth = 100;
    pill.HardHeight = 20;
    auto picture = pill.Picture();
    ASSERT_EQ(picture->size(), QSize(100, 20));
    // The border keeps the off fill's hue and saturation, with its HSV value scaled by 0.3.
    const QColor border = QColor::fromHsvF(kOff.hsvHueF(), kOff.hsvSaturationF(), kOff.valueF() * 0.3f);
    EXPECT_EQ(qAlpha(pixel(picture, 0, 0)), 0); // corner outside the outline
    EXPECT_EQ(qAlpha(pixel(picture, 99, 19)), 0);
    EXPECT_EQ(qAlpha(pixel(picture, 0, 10)), 255); // the border ring
    EXPECT_EQ(opaque(pixel(picture, 0, 10)).rgb(), border.rgb());
    EXPECT_EQ(opaque(pixel(picture, 1, 10)), kOff); // one pixel of border when not selected
    EXPECT_EQ(opaque(pixel(picture, 50, 1)), kOff);

    // Selection widens the border to two pixels, and activation switches the fill to the on
    // colour.
    pill.selected = true;
    pill.activated = true;
    picture = pill.Picture();
    EXPECT_EQ(opaque(pixel(picture, 1, 10)).rgb(), border.rgb()); // two when selected
    EXPECT_EQ(opaque(pixel(picture, 2, 10)), kOn);

    pill.enabled = false;
    picture = pill.Picture();
    // A disabled pill lowers alpha by 126, from 255 to 129, while its corners stay fully
    // transparent.
    EXPECT_EQ(qAlpha(pixel(picture, 50, 10)), 255 - 126);
    EXPECT_EQ(qAlpha(pixel(picture, 0, 0)), 0);
    EXPECT_EQ(picture->colour().pixelColor(50, 10), kOn); // the colours stay
}

TEST_F(TagboardTest, LabelIsWhiteOnDarkFillsAndBlackOnLightOnes)
{
    HMTagPicture pill;
    pill.text = QStringLiteral("MMMM");
    pill.activated = true;
    EXPECT_TRUE(anyPixel(pill.Picture(), Qt::black)); // first-run on colour: value 240/255
    EXPECT_FALSE(anyPixel(pill.Picture(), Qt::white));

    // A value of 0.5 is dark enough for white text; the off fill stays light, so the inactive
    // label is black.
    setSetting("TagColorOn", quint32(0x800000)); // value 0.5
    EXPECT_TRUE(anyPixel(pill.Picture(), Qt::white));
    pill.activated = false;
    EXPECT_TRUE(anyPixel(pill.Picture(), Qt::black));
}

TEST_F(TagboardTest, APillOfSizeZeroDrawsNothing)
{
    HMTagPicture pill;
    pill.text = QStringLiteral("Alpha");
    // A zero hard width or height gives an empty side even when there is text to fit.
    pill.HardWidth = 0;
    EXPECT_EQ(pill.Picture()->width(), 0);
    pill.HardWidth = 30;
    pill.HardHeight = 0;
    EXPECT_EQ(pill.Picture()->height(), 0);
}

TEST_F(TagboardTest, TextSizeSettingTable)
{
    // TagTextSize is read as a decimal number or as &h hex, and the leading whole number of
    // '13.9pt' counts. Unreadable, zero or negative values fall back to 13. Anything over 99 is
    // clamped to 99, and &h10 is 16.
    const QList<std::pair<QVariant, int>> cases{{"13", 13},  {13, 13},    {"13.9pt", 13}, {"abc", 13},
                                                {"", 13},    {"0", 13},   {"999", 99},    {"-5", 13},
                                                {"1e9", 99}, {"&h10", 16}};
    for (const auto& [setting, size] : cases) {
        setSetting("TagTextSize", setting);
        EXPECT_EQ(HMTagPicture::TextSize(), size) << setting.toString().toStdString();
    }
    // A huge size with a long label still gives a bounded pill.
    setSetting("TagTextSize", "999");
    HMTagPicture pill;
    pill.text = QString(1000, QLatin1Char('W'));
    const auto picture = pill.Picture();
    // kMaxSide caps both sides whatever the text and the size.
    EXPECT_LE(picture->width(), HMTagPicture::kMaxSide);
    EXPECT_LE(picture->height(), HMTagPicture::kMaxSide);
}

TEST_F(TagboardTest, ColourSettingTable)
{
    // Accepted forms are a number, its decimal text (4160752 is 0x3F7CF0), and &h or # hex.
    // Unreadable or empty text and a null value give black, -1 gives white, and large values keep
    // only their low 24 bits.
    const QList<std::pair<QVariant, QColor>> cases{
        {quint32(0x3F7CF0), kOn},
        {"4160752", kOn},
        {"&h3F7CF0", kOn},
        {"#3f7cf0", kOn},
        {"abc", QColor(0, 0, 0)},
        {"", QColor(0, 0, 0)},
        {"-1", QColor(255, 255, 255)},
        {"99999999999", QColor::fromRgb(QRgb(99999999999LL & 0xFFFFFF))},
        {"#zzzzzz", QColor(0, 0, 0)},
        {QVariant(), QColor(0, 0, 0)}};
    for (const auto& [setting, colour] : cases) {
        setSetting("TagColorOn", setting);
        EXPECT_EQ(HMTagSettings::TagColorOn(), colour) << setting.toString().toStdString();
        HMTagPicture pill;
        pill.activated = true;
        pill.HardWidth = 20;
        pill.HardHeight = 10;
        // The drawn on fill uses the parsed colour too.
        EXPECT_EQ(pill.Picture()->colour().pixelColor(10, 5), colour);
    }
}

/*
 * Builds a tag pill in two passes: it measures the label with the tag font on a scratch picture,
 * then sizes, paints and masks the pill. Colours and text size are read from HMTagSettings on
 * every call.
 */
#include "tagboard/HMTagPicture.h"

#include "platform/FontNames.h"
#include "tagboard/HMTagSettings.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

QFont tagFont()
{
    return platform::FontNames::font(HMTagPicture::TextFont(), HMTagPicture::TextSize());
}

// A hard size of 0 or more wins over the fitted one, and the fitted one loses its fraction. Either
// is clamped to 0..kMaxSide, so hard -1 with fitted 40.7 gives 40.
int side(int hard, double fitted)
{
    const double wanted = hard > -1 ? hard : std::trunc(fitted);
    return static_cast<int>(std::clamp(wanted, 0.0, double(HMTagPicture::kMaxSide)));
}

// Fills a rounded rectangle whose corners are ovals of the given size, without smoothing, so
// that every pixel is either inside or outside.
void fillRounded(QPainter& g, const QRectF& area, double oval, const QColor& colour)
{
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawRoundedRect(area, oval / 2, oval / 2);
}

} // namespace

int HMTagPicture::TextSize()
{
    return HMTagSettings::TagTextSize();
}

HMTagPicture::Style HMTagPicture::currentStyle()
{
    return Style{HMTagSettings::TagColorOn(), HMTagSettings::TagColorOff(), TextSize()};
}

std::shared_ptr<platform::Picture> HMTagPicture::Picture()
{
    const QColor off = HMTagSettings::TagColorOff();
    const QColor on = HMTagSettings::TagColorOn();
    const QColor border = QColor::fromHsvF(off.hsvHueF(), off.hsvSaturationF(), off.valueF() * 0.3f);

    double textWidth = 0;
    double textHeight = 0;
    {
        platform::Picture scratch(12, 12);
        const auto g = scratch.graphics();
        g->setFont(tagFont());
        const QFontMetricsF metrics = g->fontMetrics();
        textWidth = metrics.horizontalAdvance(text);
        textHeight = std::trunc(metrics.height());
    }
    // Six pixels of padding on each side and three above and below, matching where the label is
    // drawn: a label 50.4 by 13 gives a 62 by 19 pill.
    const int width = side(HardWidth, textWidth + 12.0);
    const int height = side(HardHeight, textHeight + 6);

    auto pill = std::make_shared<platform::Picture>(width, height);
    if (width == 0 || height == 0)
        return pill;
    {
        const auto g = pill->graphics();
        g->setFont(tagFont());
        // The whole picture takes the border colour first. The fill is inset by one pixel, or two
        // when selected, so that ring shows as a thicker border on a selected pill.
        g->fillRect(QRect(0, 0, width, height), border);
        const QColor fill = activated ? on : off;
        const int inset = selected ? 2 : 1;
        fillRounded(*g, QRectF(inset, inset, width - 2 * inset, height - 2 * inset), 6 - inset, fill);
        if (showText) {
            g->setPen(fill.valueF() < 0.8f ? QColor(255, 255, 255) : QColor(0, 0, 0));
            g->drawText(QPointF(6, g->fontMetrics().ascent() + 3), text);
        }
    }
    pill->clearMask();
    {
        const auto mask = pill->maskGraphics();
        // The mask's oval of 6 matches the outer shape, so the border's square corners fall
        // outside it.
        fillRounded(*mask, QRectF(0, 0, width, height), 6, enabled ? QColor(0, 0, 0) : QColor(126, 126, 126));
    }
    return pill;
}

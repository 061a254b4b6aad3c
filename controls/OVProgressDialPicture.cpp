/*
 * Draws the progress dial. The full disc is filled in the on colour and an inner disc, inset by
 * the pen width, in the off colour. The wedge is an on-colour disc drawn through a mask, and the
 * polygon from getPoints paints that mask's unfilled part transparent. A needle and a hub may
 * follow. perimeterPosition turns value / maximum into a distance along the square's border, and
 * getPoints turns that distance into the polygon. fillDisc does every round fill, and the dial's
 * own mask is the disc, so the corners stay transparent.
 */
#include "controls/OVProgressDialPicture.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace {

// The position along the border, rounded; a fraction that is not a number (a maximum of 0)
// counts as none.
int perimeterPosition(double value, double maximum, int size)
{
    // A full turn is the perimeter 4 * size. For example, size 16 with value 1 of 4 gives 0.25 *
    // 64 = 16: eight pixels right to the corner, then eight down to the right side's middle.
    const double position = value / maximum * 4.0 * size;
    if (!std::isfinite(position))
        return 0;
    // The clamps hold the distance at twice the perimeter either way, so the conversion to int
    // stays in range.
    if (position > 8.0 * size)
        return 8 * size;
    if (position < -8.0 * size)
        return -8 * size;
    return int(std::lround(position));
}

// Fills the disc inside the box: every pixel whose centre lies in the ellipse. Drawn span by
// span, so a small dial comes out symmetric, as Qt's aliased ellipse does not.
void fillDisc(QPainter& g, const QRect& box, const QColor& colour)
{
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    // An empty or inverted box draws nothing, and it also keeps the division by ry below from
    // being by zero.
    if (rx <= 0 || ry <= 0)
        return;
    const double cx = box.left() + rx;
    const double cy = box.top() + ry;
    for (int y = box.top(); y < box.top() + box.height(); ++y) {
        // dy is the row centre's distance from the middle, in radii.
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1)
            continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        // A pixel is taken when its centre x + 0.5 lies within cx +/- half. For a 4 by 4 box, row
        // 0 gives half 1.32, so from = ceil(0.18) = 1 and to = floor(2.82) = 2.
        const int from = int(std::ceil(cx - half - 0.5));
        const int to = int(std::floor(cx + half - 0.5));
        if (to >= from)
            g.fillRect(QRect(from, y, to - from + 1, 1), colour);
    }
}

QPolygon polygonOf(const QList<int>& points)
{
    QPolygon polygon;
    // Points are read in pairs, and an odd trailing value is ignored.
    for (qsizetype i = 0; i + 1 < points.size(); i += 2)
        polygon << QPoint(points[i], points[i + 1]);
    return polygon;
}

} // namespace

OVProgressDialPicture::OVProgressDialPicture(int size)
    : OVProgressDialPicture(size, defaultOffColor(), defaultOnColor())
{
}

OVProgressDialPicture::OVProgressDialPicture(int size, QColor offColor, QColor onColor)
    : mySize(size), myOffColor(offColor), myOnColor(onColor)
{
}

OVProgressDialPicture::~OVProgressDialPicture() = default;

int OVProgressDialPicture::pen() const
{
    // One sixteenth of the size, rounded: 16 gives 1 and 24 gives lround(1.5) = 2.
    return int(std::lround(mySize / 16.0));
}

int OVProgressDialPicture::half() const
{
    return int(std::lround(mySize / 2.0));
}

void OVProgressDialPicture::getPoints(QList<int>& points, double value, double maximum) const
{
    const int s = mySize;
    const int h = half();
    const int p = perimeterPosition(value, maximum, s);
    // Every polygon starts at the top centre and goes to the middle, so the unfilled part is
    // bounded by the 12 o'clock radius and the radius at p. Each branch then follows the border
    // clockwise from p back to the top centre. For example, s 16 and p 16 add (16, 8), (16, 16),
    // (0, 16), (0, 0), (8, 0).
    points << h << 0 << h << h;
    if (p < h)
        points << h + p << 0 << s << 0 << s << s << 0 << s << 0 << 0 << h << 0;
    else if (p < h + s)
        points << s << p - h << s << s << 0 << s << 0 << 0 << h << 0;
    else if (p < h + 2 * s)
        points << h + 2 * s - p << s << 0 << s << 0 << 0 << h << 0;
    else if (p < h + 3 * s)
        points << 0 << h + 3 * s - p << 0 << 0 << h << 0;
    else if (p < 2 * h + 3 * s)
        points << p - h - 3 * s << 0 << h << 0;
    else
        points.clear();
}

platform::Picture OVProgressDialPicture::Picture(double value, double maximum, int second) const
{
    const int s = mySize;
    const int p = pen();
    const bool hasFraction = maximum != 0;
    if (!hasFraction)
        value = 0;

    platform::Picture dial(s, s);
    {
        auto g = dial.graphics();
        fillDisc(*g, QRect(0, 0, s, s), myOnColor);
        fillDisc(*g, QRect(p, p, s - 2 * p, s - 2 * p), myOffColor);
    }
    // The block above ends the painter before the mask is cleared and given the disc.
    dial.clearMask();
    {
        fillDisc(*dial.maskGraphics(), QRect(0, 0, s, s), Qt::black);
    }

    platform::Picture wedge(s, s);
    QList<int> points;
    // With value 0 and maximum 1, getPoints yields the whole-square polygon, which leaves the
    // wedge empty.
    getPoints(points, value, hasFraction ? maximum : 1);
    {
        auto m = wedge.maskGraphics();
        if (!points.isEmpty()) {
            m->setPen(Qt::NoPen);
            m->setBrush(Qt::white);
            m->drawPolygon(polygonOf(points));
        }
    }
    // The wedge shows only where the mask was not painted over by the polygon.
    fillDisc(*wedge.graphics(), QRect(0, 0, s, s), myOnColor);
    wedge.drawOn(*dial.graphics(), 0, 0);

    if (second >= 0 && hasFraction) {
        points.clear();
        // At second == maximum, the position would be a whole perimeter, where getPoints empties
        // the list and no needle would be drawn. Mapping it to 0 keeps the needle at 12 o'clock.
        if (maximum == second)
            second = 0;
        getPoints(points, second, maximum);
        // Over the filled wedge the needle takes the off colour, and over the empty part the on
        // colour.
        const QColor needle = second < value ? myOffColor : myOnColor;
        auto g = dial.graphics();
        if (points.size() >= 6) {
            g->setPen(QPen(needle, p));
            // Points 2 to 5 are the centre (h, h) and the border point at the second's position.
            g->drawLine(QPoint(points[2], points[3]), QPoint(points[4], points[5]));
        }
        const int c = int(std::ceil(s / 2.0));
        // For s 16, c is 8 and r is max(1, 2 / 2) = 1, giving a 3 by 3 hub at 7..9.
        const int r = std::max(1, int(std::lround(s / 10.0)) / 2);
        fillDisc(*g, QRect(c - r, c - r, 2 * r + 1, 2 * r + 1), myOnColor);
    }
    return dial;
}

platform::Picture OVProgressDialPicture::Mask() const
{
    platform::Picture mask(mySize, mySize);
    fillDisc(*mask.graphics(), QRect(0, 0, mySize, mySize), Qt::black);
    return mask;
}

/*
 * Keeps the two corners as they were given and derives sorted edges and sizes from them on every
 * change, so SetSecondPoint can move one corner while the first stays put.
 */
#include "tagboard/OVRectangle.h"

OVRectangle::OVRectangle(int x1, int y1, int x2, int y2)
{
    SetCoordinates(x1, y1, x2, y2);
}

OVRectangle::OVRectangle(const OVRectangle& other)
{
    SetCoordinates(other.Left, other.Top, other.Right, other.Bottom);
}

void OVRectangle::SetCoordinates(int x1, int y1, int x2, int y2)
{
    coordinates = {x1, y1, x2, y2};
    Left = Minimum(x1, x2);
    Right = Maximum(x1, x2);
    Top = Minimum(y1, y2);
    Bottom = Maximum(y1, y2);
    // In 64 bits: corners at the two ends of the int range are still a rectangle.
    Width = static_cast<int>(qMin<qint64>(qint64(Right) - Left, INT_MAX));
    Height = static_cast<int>(qMin<qint64>(qint64(Bottom) - Top, INT_MAX));
}

void OVRectangle::SetSecondPoint(int x, int y)
{
    SetCoordinates(coordinates.at(0), coordinates.at(1), x, y);
}

bool OVRectangle::intersects(const OVRectangle& other) const
{
    // Only strictly separated rectangles fail the test, so one whose Right is 10 intersects one
    // whose Left is 10.
    return !(other.Right < Left || Right < other.Left || other.Bottom < Top || Bottom < other.Top);
}

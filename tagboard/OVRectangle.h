#pragma once

#include <QList>

// An integer rectangle given by two corners in any order. The first corner is its anchor:
// SetSecondPoint moves only the other one. Edges count as inside, so rectangles that share
// an edge or a corner intersect.
class OVRectangle {
public:
    OVRectangle(int x1, int y1, int x2, int y2);
    // The same bounds, anchored at the other's top-left corner.
    OVRectangle(const OVRectangle& other);
    OVRectangle& operator=(const OVRectangle&) = default;
    virtual ~OVRectangle() = default;

    bool intersects(const OVRectangle& other) const;
    void SetCoordinates(int x1, int y1, int x2, int y2);
    void SetSecondPoint(int x, int y);

    int Bottom = 0;
    int Height = 0;
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Width = 0;

    // x1, y1, x2, y2 as last given.
    const QList<int>& Coordinates() const { return coordinates; }

protected:
    static int Maximum(int a, int b) { return a > b ? a : b; }
    static int Minimum(int a, int b) { return a < b ? a : b; }

    QList<int> coordinates;
};

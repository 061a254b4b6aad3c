#pragma once

#include "platform/Picture.h"

#include <QColor>
#include <QList>

// Draws the small round progress dial: a ring, an inner disc, a wedge that grows clockwise
// from 12 o'clock with value / maximum, and optionally a needle with a hub. The wedge's
// edge is placed along the square's border, not the circle: a fraction f of a turn lies at
// f times the perimeter, clockwise from the top centre. Every picture is drawn anew.
class OVProgressDialPicture {
public:
    explicit OVProgressDialPicture(int size);
    OVProgressDialPicture(int size, QColor offColor, QColor onColor);
    virtual ~OVProgressDialPicture();

    static QColor defaultOffColor() { return QColor(0xd7, 0xe1, 0xf1); }
    static QColor defaultOnColor() { return QColor(0x55, 0x54, 0x93); }

    int size() const { return mySize; }

    // A size by size picture with its own mask (opaque in the dial's disc). A second of 0 or
    // more adds the needle at second / maximum and the hub. A maximum of 0 makes no fraction:
    // the dial is drawn empty, without needle.
    platform::Picture Picture(double value, double maximum, int second) const;
    // The dial's shape: a black disc on white.
    platform::Picture Mask() const;

protected:
    // Appends, as x, y pairs, the polygon over the part of the square not yet filled; for a
    // full dial empties the whole list instead.
    void getPoints(QList<int>& points, double value, double maximum) const;

private:
    int pen() const;
    int half() const;

    int mySize;
    QColor myOffColor;
    QColor myOnColor;
};

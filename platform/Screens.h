#pragma once

#include <QList>
#include <QRect>

namespace platform {

// The screens as the framework reports them: each one's full bounds and the part of it
// that windows may use (without panels and docks), in the order the system lists them.
struct ScreenArea {
    QRect bounds;
    QRect available;
};

namespace Screens {

QList<ScreenArea> all();
int count();
// Out of range raises OutOfBoundsException.
ScreenArea at(int index);

// Tests lay out screens of their own; an empty list puts the real screens back.
void setForTesting(const QList<ScreenArea>& screens);

} // namespace Screens

} // namespace platform

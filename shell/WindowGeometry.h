#pragma once

#include <QString>

class QWidget;

namespace platform {
class Window;
}

// A window's bounds as the display preferences keep them: left, top, width and height as
// plain decimal numbers joined by "," ("10,50,600,400"; a minus sign for negative values).
// Bounds are the client geometry both ways. A stored value is restored only when its corner
// lies strictly inside a screen, is not empty and does not begin with "0,0,".
namespace WindowGeometry {

QString bounds(const QWidget& window);
// Field n (from 1) of a bounds text: the number it begins with, 0 when there is none,
// held within the range of a whole number.
int field(const QString& bounds, int n);
// Left and top from the text; then width and height, where they are above 0.
void applyPosition(QWidget& window, const QString& bounds);
void applyBounds(QWidget& window, const QString& bounds);
// The point (field 1, field 2) lies strictly inside one of the screens.
bool isOnAScreen(const QString& bounds);

// Stored under the key, or under the window's title; written only when it changed.
void saveBounds(const platform::Window& window, const QString& key);
void saveBounds(const platform::Window& window);
void savePosition(const platform::Window& window, const QString& key);
void savePosition(const platform::Window& window);
// Without usable stored bounds the window goes over the window the user works in, or to the
// middle of the screen when none is open (WindowPlacement): placed by us, not by the window
// system, its place is known at once to the windows that open over it.
// True when stored bounds were found usable and applied.
bool setBounds(platform::Window& window, const QString& key);
bool setBounds(platform::Window& window);
void setPosition(platform::Window& window, const QString& key);
void setPosition(platform::Window& window);

} // namespace WindowGeometry

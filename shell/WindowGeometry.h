#pragma once

#include <QString>

namespace platform {
class Window;
}

// A window's bounds as the display preferences keep them: left, top, width and height as
// plain decimal numbers joined by "," ("10,50,600,400"; a minus sign for negative values).
namespace WindowGeometry {

QString bounds(const platform::Window& window);
// Moves the window to the left and top stored under its title, when the stored text is not
// empty, does not begin with "0,0," and lies on one of the screens.
void setPosition(platform::Window& window);
// Stores the window's bounds under its title.
void savePosition(const platform::Window& window);

} // namespace WindowGeometry

#pragma once

class QWidget;

namespace platform {

class Window;

// Where a window appears when it has no place of its own yet: over the window the user
// works in, not wherever the window system puts a new window (on Linux often the screen's
// top-left corner, right over the main window's toolbar).
namespace WindowPlacement {

// The window a newly shown one goes over: the front visible window that shows a menu bar
// (the main window as a rule; a tool window never), other than the window itself; nullptr
// when none is open.
Window* anchorFor(const QWidget& window);
// Centres the window over its anchor, kept inside the usable part of the anchor's screen.
// False, and the window left where it is, when there is no anchor.
bool centerOverAnchor(QWidget& window);
// Over the anchor; with none, centred in the usable part of the screen that holds the
// front window, or of the first screen when no window is open.
void centerOverAnchorOrScreen(QWidget& window);
// Centres a window that belongs to another (a sheet, a question) over that window, kept
// inside the usable part of its screen, as a window manager places such windows; where none
// runs it would stay in the screen's corner. False, and the window left where it is, when it
// belongs to no visible window.
bool centerOverParent(QWidget& window);

// The usable part of the screen the window lies on: the one that holds its middle, else the
// first screen. Empty without screens.
QRect availableAreaFor(const QWidget& window);
// The largest size the window's own area may take there. The frame is left out: where a
// window manager draws one, it keeps it on the screen itself.
QSize roomFor(const QWidget& window);
// Unless the usable parts of the screens hold the window's own area whole (across screens
// too), moves the window inside the usable part of its screen, as far as its size lets it.
void keepInside(QWidget& window);

} // namespace WindowPlacement

} // namespace platform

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

} // namespace WindowPlacement

} // namespace platform

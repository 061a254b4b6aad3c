#pragma once

class QWidget;

// Where a window of this subsystem first appears.
namespace WindowPlacement {

// Centres the window in the usable part of the screen that holds the front window (the
// window it is opened from), or of the first screen when no other window is open.
void centerOnParentScreen(QWidget& window);

} // namespace WindowPlacement

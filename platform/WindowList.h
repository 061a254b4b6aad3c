#pragma once

#include <QList>

namespace platform {

class Window;

// The framework's list of open windows, front to back: a window enters at the front when it
// opens, moves to the front when it is activated or brought forward, and leaves when it
// closes or is destroyed.
namespace WindowList {

int count();
// Index 0 is the front window; out of range raises OutOfBoundsException.
Window* at(int index);
// nullptr when no window is open.
Window* front();
QList<Window*> frontToBack();
bool contains(const Window* window);

// Kept by the windows themselves.
void moveToFront(Window& window);
void remove(const Window& window);

} // namespace WindowList

} // namespace platform

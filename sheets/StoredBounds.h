#pragma once

#include <QString>

class QWidget;

// A window's bounds kept in the display preferences under a key of its own, as
// "left,top,width,height". A stored text that is empty, begins with "0,0,", is no list of
// numbers or lies on no screen is not applied: the window goes over the window the user works
// in, or to the middle of the screen when none is open (WindowPlacement).
namespace StoredBounds {

// Moves the window to the stored place, and with size also gives it the stored size.
void restore(QWidget& window, const QString& key, bool size);
// Stores the bounds; with onlyWhenChanged an equal stored text is not written again.
void store(const QWidget& window, const QString& key, bool onlyWhenChanged);

} // namespace StoredBounds

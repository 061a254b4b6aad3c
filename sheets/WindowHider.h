#pragma once

#include <QtGlobal>

class QWidget;

// How a window that reports a problem comes before the user. In the background it asks for
// attention or, when the user chose so ("alertInBG" false), is hidden; otherwise it beeps
// ("BeepOnError") and comes forward, but alerts within 300 ticks (five seconds) of the
// previous one beep no more and leave a visible window where it is.
namespace WindowHider {

// The window must have been filled with the alert before the call.
void showAsError(QWidget* window);

// Sixtieths of a second on the program's clock, as the alert rule counts them.
qint64 ticks();
// Forgets the last alert, as at launch: the next alert beeps and comes forward.
void forgetLastAlert();

} // namespace WindowHider

#pragma once

#include <QFont>
#include <QString>
#include <functional>

// Small pieces that both checks and both windows use.
namespace OnlineSupport {

// The system's small font, bold when asked.
QFont smallFont(bool bold = false);

// Runs the action when the application leaves its event loop at quit (once per action's
// first call site: the caller keeps the flag).
void releaseAtQuit(bool& connected, std::function<void()> action);

// Whether the program is quitting. A check asks nothing of the server then, and one that the
// quit cut off (its wait for the reply ends with the event loop) failed at nothing the user
// needs to hear of.
bool quitting();
// Whether a request's failure came of the quit ending its wait for the reply: then only a debug
// line, at the location given, says so, and the caller tells nobody of it.
bool endedByQuit(const QString& location);

} // namespace OnlineSupport

#pragma once

#include <functional>

namespace platform {

// Asks the application to quit with an exit code, as the framework's quit does: the event
// loop ends once the current event returns. Tests install their own handler to see it.
void requestQuit(int exitCode);
void setQuitHandler(std::function<void(int)> handler);

} // namespace platform

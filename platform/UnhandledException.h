#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace platform {

// The application's last-chance handler for an exception that escaped an event, a timer or
// a menu command. The core installs the real one; until then the console hears of it.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);
void reportUnhandledException(std::exception_ptr error);

// Hears of every exception that reaches the last-chance handler, before the handler does and
// whichever handler is installed: the test programs fail a test that let one through unasked.
// The program installs none.
using UnhandledExceptionWitness = std::function<void(std::exception_ptr)>;
void setUnhandledExceptionWitness(UnhandledExceptionWitness witness);

// Runs a callback from the event loop so that nothing it raises escapes into Qt.
void guardedCall(const std::function<void()>& callback, const char* where);

} // namespace platform

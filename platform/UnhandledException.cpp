#include "platform/UnhandledException.h"

#include "platform/RuntimeException.h"

#include <cstdio>

namespace platform {

namespace {

UnhandledExceptionHandler& installedHandler()
{
    static UnhandledExceptionHandler handler;
    return handler;
}

void printToConsole(std::exception_ptr error, const char* where)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled exception in %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception of unknown type in %s\n", where);
    }
}

} // namespace

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void reportUnhandledException(std::exception_ptr error)
{
    auto& handler = installedHandler();
    if (!handler) {
        printToConsole(error, "the event loop");
        return;
    }
    try {
        handler(error);
    } catch (...) {
        // The handler itself failed; the console is the only place left to say so.
        printToConsole(std::current_exception(), "the unhandled-exception handler");
    }
}

void guardedCall(const std::function<void()>& callback, const char* where)
{
    try {
        callback();
    } catch (...) {
        auto error = std::current_exception();
        if (!installedHandler())
            printToConsole(error, where);
        else
            reportUnhandledException(error);
    }
}

} // namespace platform

/*
 * Holds one handler and one witness in function-local statics and routes each caught exception to
 * them: the witness first, then the handler, or stderr when no handler is set. guardedCall and
 * reportUnhandledException are the two ways in, and an exception thrown by the witness or the
 * handler is caught and printed, so none leaves deliver.
 */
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

UnhandledExceptionWitness& installedWitness()
{
    static UnhandledExceptionWitness witness;
    return witness;
}

void printToConsole(std::exception_ptr error, const char* where)
{
    try {
        // Rethrowing is the only way to read the message out of an exception_ptr; anything not
        // derived from std::exception gets the generic line.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled exception in %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception of unknown type in %s\n", where);
    }
}

void tellWitness(std::exception_ptr error)
{
    auto& witness = installedWitness();
    if (!witness)
        return;
    try {
        witness(error);
    } catch (...) {
        printToConsole(std::current_exception(), "the unhandled-exception witness");
    }
}

void deliver(std::exception_ptr error, const char* where)
{
    // The witness is told even when no handler is installed, before the console fallback.
    tellWitness(error);
    auto& handler = installedHandler();
    if (!handler) {
        printToConsole(error, where);
        return;
    }
    try {
        handler(error);
    } catch (...) {
        // The handler itself failed; the console is the only place left to say so.
        printToConsole(std::current_exception(), "the unhandled-exception handler");
    }
}

} // namespace

void setUnhandledExceptionWitness(UnhandledExceptionWitness witness)
{
    installedWitness() = std::move(witness);
}

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void reportUnhandledException(std::exception_ptr error)
{
    deliver(std::move(error), "the event loop");
}

void guardedCall(const std::function<void()>& callback, const char* where)
{
    try {
        callback();
    } catch (...) {
        deliver(std::current_exception(), where);
    }
}

} // namespace platform

/*
 * Sends quit requests to one replaceable handler kept in a function-local static, and falls back
 * to ending Qt's event loop when no handler is set.
 */
#include "platform/ApplicationQuit.h"

#include <QCoreApplication>
#include <cstdlib>

namespace platform {

namespace {
std::function<void(int)>& quitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void setQuitHandler(std::function<void(int)> handler)
{
    quitHandler() = std::move(handler);
}

void requestQuit(int exitCode)
{
    if (quitHandler()) {
        quitHandler()(exitCode);
        return;
    }
    // Without a Qt application there is no loop to end, so the process exits at once.
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
    else
        std::exit(exitCode);
}

} // namespace platform

/*
 * Wraps every event delivery in a guard: an exception a handler raises is reported through
 * reportUnhandledException, and the event loop goes on.
 */
#include "platform/GuiApplication.h"

#include "platform/UnhandledException.h"

namespace platform {

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

GuiApplication::~GuiApplication() = default;

bool GuiApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool GuiApplication::deliverGuarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        reportUnhandledException(std::current_exception());
        // The event is answered as handled once the exception has been reported.
        return true;
    }
}

} // namespace platform

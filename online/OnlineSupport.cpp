/*
 * Holds helpers shared by the online checks: a font, a quit-time hook and quit tests.
 */
#include "online/OnlineSupport.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/FontNames.h"

#include <QCoreApplication>

namespace OnlineSupport {

QFont smallFont(bool bold)
{
    QFont font = platform::FontNames::font(QStringLiteral("SmallSystem"));
    font.setBold(bold);
    return font;
}

void releaseAtQuit(bool& connected, std::function<void()> action)
{
    // The caller's flag makes repeat calls connect only once; with no application object nothing
    // connects, and the flag stays false for a later try.
    if (connected || !QCoreApplication::instance())
        return;
    connected = true;
    // A schedule's timer must not outlive the event loop it runs on.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, std::move(action));
}

bool quitting()
{
    const platform::Application* app = platform::Application::instance();
    // No platform application yet means not quitting.
    return app && app->isQuitting();
}

bool endedByQuit(const QString& location)
{
    if (!quitting())
        return false;
    OVLog::AddDebugEntry(location + QStringLiteral(": ended by the quit before the reply came."));
    return true;
}

} // namespace OnlineSupport

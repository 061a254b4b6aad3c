#include "online/OnlineSupport.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>

namespace OnlineSupport {

QFont smallFont(QFont font, bool bold)
{
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setBold(bold);
    return font;
}

void showOkMessage(const QString& text)
{
    platform::MessageRequest request;
    request.message = text;
    request.buttons = {QStringLiteral("OK")};
    request.defaultButton = 0;
    platform::Dialogs::showMessage(request);
}

void releaseAtQuit(bool& connected, std::function<void()> action)
{
    if (connected || !QCoreApplication::instance())
        return;
    connected = true;
    // A schedule's timer must not outlive the event loop it runs on.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, std::move(action));
}

} // namespace OnlineSupport

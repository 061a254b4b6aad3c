#include "shell/BasicUninstaller.h"

#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/TextOutputStream.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "shell/WindowMenuManager.h"

namespace {

QString appName()
{
    return DesktopAppGlobals::framework().name();
}

platform::MessageAnswer ask(const QString& title, const QString& text, const QStringList& buttons, int cancel)
{
    platform::MessageRequest request;
    request.title = title;
    request.message = text;
    request.buttons = buttons;
    request.defaultButton = 0;
    request.cancelButton = cancel;
    request.icon = platform::MessageRequest::Icon::Caution;
    return platform::Dialogs::showMessage(request);
}

} // namespace

BasicUninstaller::BasicUninstaller(std::function<void()> uninstallHelp)
{
    Services services;
    services.askOkCancel = [](const QString& title, const QString& message) {
        const QString ok = CommonStrings::okbutton();
        return ask(title, message, {ok, CommonStrings::cancelbutton()}, 1).button == ok;
    };
    services.tell = [](const QString& message) {
        ask(QString(), message, {CommonStrings::okbutton()}, -1);
    };
    services.closeAllWindows = [] { WindowMenuManager::CloseAllWindows(true); };
    services.uninstallHelp = std::move(uninstallHelp);
    setServices(std::move(services));
}

QString BasicUninstaller::ConfirmUninstallMessage()
{
    return OVLog::fillintheBlanks(kConfirmUninstall(), {appName()});
}

QString BasicUninstaller::ReadMeHeaderText()
{
    const QString lineEnd = platform::TextOutputStream::lineEnd();
    return QStringLiteral("If you want to restore these settings, here's what you should do:") + lineEnd + lineEnd +
           QStringLiteral("Make sure ") + appName() + QStringLiteral(" is not running.");
}

QString BasicUninstaller::UninstallCompleteMessage()
{
    return OVLog::fillintheBlanks(kComplete(), {appName()});
}

QString BasicUninstaller::kConfirmUninstall()
{
    return platform::localized("BasicUninstaller.kConfirmUninstall", "Are you sure you want to uninstall \\1?");
}

QString BasicUninstaller::kComplete()
{
    return platform::localized("BasicUninstaller.kComplete",
                               "\\1 has been uninstalled and will now quit.\r\rYour preferences have been moved into "
                               "the trash. After \\1 quits, you can finish uninstalling by dragging \\1 into the "
                               "trash. Or re-launch \\1 to start over with new settings.");
}

#include "shell/BasicUninstaller.h"

#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/TextOutputStream.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "shell/WindowMenuManager.h"
#include "tracking/Models.h"

#include <QCoreApplication>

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
    services.tell = [](const QString& message) { ask(QString(), message, {CommonStrings::okbutton()}, -1); };
    services.closeAllWindows = [] { return WindowMenuManager::CloseAllWindows(true); };
    services.uninstallHelp = std::move(uninstallHelp);
    setServices(std::move(services));
}

QString BasicUninstaller::ConfirmUninstallMessage()
{
    return OVLog::fillintheBlanks(kConfirmUninstall(), {appName()});
}

// The windows have closed, so nothing runs any more; the file goes to the Trash whole, with
// nothing left in its write-ahead log, and nothing can write into it there.
void BasicUninstaller::DoUninstall()
{
    Models::closeDataFile();
}

QString BasicUninstaller::ReadMeHeaderText()
{
    const QString lineEnd = platform::TextOutputStream::lineEnd();
    return QStringLiteral("If you want to restore these settings, here's what you should do:") + lineEnd +
           lineEnd + QStringLiteral("Make sure ") + appName() + QStringLiteral(" is not running.");
}

QString BasicUninstaller::UninstallCompleteMessage()
{
    // Where the program runs from is where the user goes to remove it, and the folder is named
    // as the Trash holds it: a Trash that held one already numbered it.
    return OVLog::fillintheBlanks(kComplete(),
                                  {appName(), QCoreApplication::applicationFilePath(), trashedFolderName()});
}

QString BasicUninstaller::kConfirmUninstall()
{
    return platform::localized("BasicUninstaller.kConfirmUninstall",
                               "Are you sure you want to uninstall \\1?");
}

QString BasicUninstaller::kComplete()
{
    return platform::localized(
        "BasicUninstaller.kComplete",
        "\\1 has been uninstalled and will now quit.\n\nYour settings and data have been "
        "moved to the Trash, in the folder \"\\3\" with a Read Me that tells how "
        "to put them back. The program itself is still installed at \\2: to finish "
        "uninstalling, remove it the way you installed it, with your package manager for "
        "example. Or start \\1 again to begin with new settings.");
}

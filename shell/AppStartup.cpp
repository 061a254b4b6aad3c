/*
 * Runs the program's start-up in a fixed order and tears down the process-wide objects after
 * quitting. File types come first, then the application object gets the shared basic menu bar. Its
 * menu commands are then bound by item name, and finally the window icon is set. The release order
 * is the reverse of use: the data registry and upgrade steps go before the product menus and the
 * shared menu bar.
 */
#include "shell/AppStartup.h"

#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "shell/App.h"
#include "shell/HMMenus.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVUpgradeManager.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QIcon>

namespace AppStartup {

void initFileTypes()
{
    OVFileTypes::_Initialize();
}

std::unique_ptr<App> newAppInstance()
{
    auto app = std::make_unique<App>();
    app->setMenuBar(OVBasicMenuBar::instance());
    return app;
}

void addMenuHandlers(App& app)
{
    // Each handler is the application's own virtual method, so a subclass's version runs.
    const auto bind = [&app](const char* itemName, bool (App::*handler)()) {
        // The closure keeps a reference to app, so it must not run after the application object is
        // destroyed. The item names are ASCII literals, which is why Latin-1 conversion is enough.
        app.bindMenuHandler(QString::fromLatin1(itemName), [&app, handler] { return (app.*handler)(); });
    };
    bind("RidezuTour", &App::RidezuTourAction);
    bind("PageSetup", &App::PageSetupAction);
    bind("ReportsWindow", &App::ReportsWindowAction);
    bind("TagInterruption", &App::TagInterruptionAction);
    bind("TagsWindow", &App::TagsWindowAction);
    bind("AppleAbout", &App::AppleAboutAction);
    bind("EditPreferences", &App::EditPreferencesAction);
    bind("FileUninstallMenu", &App::FileUninstallMenuAction);
    bind("GoIncompatibilitiesMenu", &App::GoIncompatibilitiesMenuAction);
    bind("GoOrvelleMenu", &App::GoOrvelleMenuAction);
    bind("GoVersionsMenu", &App::GoVersionsMenuAction);
    bind("HelpDownloadMenu", &App::HelpDownloadMenuAction);
    bind("HelpMainMenu", &App::HelpMainMenuAction);
    bind("HelpSendRequestMenu", &App::HelpSendRequestMenuAction);
    bind("HelpSupportMenu", &App::HelpSupportMenuAction);
    bind("HelpVersionHistoryMenu", &App::HelpVersionHistoryMenuAction);
    bind("HelpWithWindowMenu", &App::HelpWithWindowMenuAction);
    bind("MenuAlertBetas", &App::MenuAlertBetasAction);
    bind("MenuShowTip", &App::MenuShowTipAction);
    bind("WindowBringAllToFront", &App::WindowBringAllToFrontAction);
    bind("WindowLogMenu", &App::WindowLogMenuAction);
    bind("WindowMainMenu", &App::WindowMainMenuAction);
    bind("WindowMemoryMenu", &App::WindowMemoryMenuAction);
    bind("WindowTakePictureMenu", &App::WindowTakePictureMenuAction);
}

void setApplicationIcon()
{
    const QIcon icon(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.png")).path());
    // availableSizes() is empty when the file is missing or cannot be read as an image; that is
    // how a missing icon is detected without checking the file first.
    if (!icon.availableSizes().isEmpty())
        QApplication::setWindowIcon(icon);
}

std::unique_ptr<App> startup()
{
    // File types must exist before the application object is made, since that object may open or
    // save files.
    initFileTypes();
    auto app = newAppInstance();
    addMenuHandlers(*app);
    setApplicationIcon();
    return app;
}

void releaseModuleGlobals()
{
    Models::releaseAll();
    OVUpgradeManager::reset();
    HMMenus::releaseInstance();
    OVBasicMenuBar::releaseInstance();
}

} // namespace AppStartup

#pragma once

#include <QString>
#include <memory>

namespace platform {
class MenuItem;
}
class WindowMenuItem;

// The items of the application's menu bar by their fixed names: each getter searches the bar
// anew, submenus included, names compared without regard to case, and answers nil when the
// bar holds no such item. Before the application object exists they raise NilObjectException.
namespace MenuItemGetters {

// The item of that name anywhere in the application's menu bar, or nil.
std::shared_ptr<platform::MenuItem> find(const QString& name);

std::shared_ptr<platform::MenuItem> AppleAbout();
std::shared_ptr<platform::MenuItem> HelpSupportMenu();
std::shared_ptr<platform::MenuItem> GoOrvelleMenu();
std::shared_ptr<platform::MenuItem> GoIncompatibilitiesMenu();
std::shared_ptr<platform::MenuItem> HelpDownloadMenu();
std::shared_ptr<platform::MenuItem> HelpVersionHistoryMenu();
std::shared_ptr<platform::MenuItem> menuAlertBetas();
std::shared_ptr<platform::MenuItem> GoVersionsMenu();
std::shared_ptr<platform::MenuItem> HelpSendRequestMenu();
std::shared_ptr<platform::MenuItem> MenuShowTip();
std::shared_ptr<platform::MenuItem> HelpWithWindowMenu();
std::shared_ptr<platform::MenuItem> HelpMainMenu();
// The Window menu itself.
std::shared_ptr<platform::MenuItem> WindowMenu();
// The fixed Window-menu items that their windows take as their own.
std::shared_ptr<WindowMenuItem> WindowMemoryMenu();
std::shared_ptr<WindowMenuItem> WindowLogMenu();
std::shared_ptr<platform::MenuItem> WindowZoom();
std::shared_ptr<platform::MenuItem> WindowMinimize();
std::shared_ptr<platform::MenuItem> EditPreferences();
std::shared_ptr<platform::MenuItem> EditSelectAll();
std::shared_ptr<platform::MenuItem> EditClear();
std::shared_ptr<platform::MenuItem> EditPaste();
std::shared_ptr<platform::MenuItem> EditCopy();
std::shared_ptr<platform::MenuItem> EditCut();
std::shared_ptr<platform::MenuItem> FileQuit();
std::shared_ptr<platform::MenuItem> FileUninstallMenu();
std::shared_ptr<platform::MenuItem> FileSave();
std::shared_ptr<platform::MenuItem> FileClose();

} // namespace MenuItemGetters

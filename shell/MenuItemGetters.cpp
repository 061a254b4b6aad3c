/*
 * Looks up items of the current application's menu bar by name, with one getter per item the rest
 * of the program refers to. Each call searches afresh, so a getter returns nullptr when the
 * application has no menu bar or the bar holds no item of that name. The two window getters cast
 * to WindowMenuItem and also return nullptr when the found item is of another type.
 */
#include "shell/MenuItemGetters.h"

#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "shell/WindowMenuItem.h"

namespace MenuItemGetters {

std::shared_ptr<platform::MenuItem> find(const QString& name)
{
    // current() is used by reference; only its menu bar is checked for null.
    const auto bar = platform::Application::current().menuBar();
    return bar ? bar->find(name) : nullptr;
}

namespace {

std::shared_ptr<platform::MenuItem> named(const char* name)
{
    // Each getter's string must match the name given when the item was built, as FileQuit and
    // FileSave are in HMMenus.
    return find(QString::fromLatin1(name));
}

} // namespace

// clang-format off
std::shared_ptr<platform::MenuItem> AppleAbout() { return named("AppleAbout"); }
std::shared_ptr<platform::MenuItem> HelpSupportMenu() { return named("HelpSupportMenu"); }
std::shared_ptr<platform::MenuItem> GoOrvelleMenu() { return named("GoOrvelleMenu"); }
std::shared_ptr<platform::MenuItem> GoIncompatibilitiesMenu() { return named("GoIncompatibilitiesMenu"); }
std::shared_ptr<platform::MenuItem> HelpDownloadMenu() { return named("HelpDownloadMenu"); }
std::shared_ptr<platform::MenuItem> HelpVersionHistoryMenu() { return named("HelpVersionHistoryMenu"); }
std::shared_ptr<platform::MenuItem> menuAlertBetas() { return named("menuAlertBetas"); }
std::shared_ptr<platform::MenuItem> GoVersionsMenu() { return named("GoVersionsMenu"); }
std::shared_ptr<platform::MenuItem> HelpSendRequestMenu() { return named("HelpSendRequestMenu"); }
std::shared_ptr<platform::MenuItem> MenuShowTip() { return named("MenuShowTip"); }
std::shared_ptr<platform::MenuItem> HelpWithWindowMenu() { return named("HelpWithWindowMenu"); }
std::shared_ptr<platform::MenuItem> HelpMainMenu() { return named("HelpMainMenu"); }
std::shared_ptr<platform::MenuItem> WindowMenu() { return named("WindowMenu"); }
// The cast result shares ownership with the item in the bar, so holding it keeps the item alive
// even after the bar lets go.
std::shared_ptr<WindowMenuItem> WindowMemoryMenu() { return std::dynamic_pointer_cast<WindowMenuItem>(named("WindowMemoryMenu")); }
std::shared_ptr<WindowMenuItem> WindowLogMenu() { return std::dynamic_pointer_cast<WindowMenuItem>(named("WindowLogMenu")); }
std::shared_ptr<platform::MenuItem> WindowZoom() { return named("WindowZoom"); }
std::shared_ptr<platform::MenuItem> WindowMinimize() { return named("WindowMinimize"); }
std::shared_ptr<platform::MenuItem> EditPreferences() { return named("EditPreferences"); }
std::shared_ptr<platform::MenuItem> EditSelectAll() { return named("EditSelectAll"); }
std::shared_ptr<platform::MenuItem> EditClear() { return named("EditClear"); }
std::shared_ptr<platform::MenuItem> EditPaste() { return named("EditPaste"); }
std::shared_ptr<platform::MenuItem> EditCopy() { return named("EditCopy"); }
std::shared_ptr<platform::MenuItem> EditCut() { return named("EditCut"); }
std::shared_ptr<platform::MenuItem> FileQuit() { return named("FileQuit"); }
std::shared_ptr<platform::MenuItem> FileUninstallMenu() { return named("FileUninstallMenu"); }
std::shared_ptr<platform::MenuItem> FileSave() { return named("FileSave"); }
// These four names match the items HMMenus::FileMenu builds.
std::shared_ptr<platform::MenuItem> FileClose() { return named("FileClose"); }
// clang-format on

} // namespace MenuItemGetters

/*
 * Builds the product's menus into a menu bar held by a function-local shared pointer. instance()
 * makes it on the first call, releaseInstance() drops it so the next call rebuilds, and the
 * constructor appends File, Tag, View and Extra through MenuBuilder. Commands come from
 * MenuBuilder::command as CommandMenuItems, while Quit and the two window items are made as their
 * own item classes. Every item carries a name string and other code finds items by these names, so
 * each name here must stay as it is and separators need names distinct from each other.
 */
#include "shell/HMMenus.h"

#include "shell/HMStrings.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuStrings.h"
#include "shell/QuitMenuItem.h"
#include "shell/WindowMenuItem.h"

using MenuBuilder::command;
using MenuBuilder::separator;

namespace {

std::shared_ptr<HMMenus>& theMenus()
{
    // Empty until instance() fills it, and empty again after releaseInstance().
    static std::shared_ptr<HMMenus> instance;
    return instance;
}

} // namespace

HMMenus::HMMenus()
{
    // The call order sets the order of the top-level menus in the bar.
    FileMenu();
    Tag();
    View();
    Extra();
}

void HMMenus::releaseInstance()
{
    // Only this slot is cleared; anyone still holding a pointer from instance() keeps the old bar
    // alive.
    theMenus().reset();
}

std::shared_ptr<HMMenus> HMMenus::instance()
{
    auto& instance = theMenus();
    // Built only when the slot is empty, so every call until a release shares one bar.
    if (!instance)
        instance = std::make_shared<HMMenus>();
    return instance;
}

void HMMenus::FileMenu()
{
    // appendMenu has already added the menu to this bar; items are appended to it in display
    // order.
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("FileMenu"), MenuStrings::kFile());
    menu->append(command(QStringLiteral("FileClose"), MenuStrings::kFileClose(), QStringLiteral("Cmd+W")));
    menu->append(command(QStringLiteral("FileSave"), MenuStrings::kSave(), QStringLiteral("Cmd+S")));
    menu->append(separator(QStringLiteral("UntitledSeparator2")));
    menu->append(command(QStringLiteral("Print"), HMStrings::kPrint(), QStringLiteral("Cmd+P")));
    menu->append(
        command(QStringLiteral("PageSetup"), HMStrings::kPageSetup(), QStringLiteral("Cmd+Shift+P")));
    menu->append(command(QStringLiteral("Export"), HMStrings::kExport(), QStringLiteral("Cmd+Shift+E")));
    menu->append(separator(QStringLiteral("UntitledSeparator1")));
    // No shortcut argument, so the command gets the empty default.
    menu->append(command(QStringLiteral("FileUninstallMenu"), MenuStrings::kUninstall()));
    // This menu replaces the basic File menu and with it the basic Quit item; a Linux
    // desktop has no application menu to offer Quit instead, so it stays here.
    menu->append(separator(QStringLiteral("FileQuitSeparator")));
    menu->append(std::make_shared<QuitMenuItem>(QStringLiteral("FileQuit"), MenuStrings::kFileQuit(),
                                                QStringLiteral("Cmd+Q")));
}

void HMMenus::Tag()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("Tag"), HMStrings::kMenuTag());
    menu->append(command(QStringLiteral("TagNew"), HMStrings::kMenuNewTag(), QStringLiteral("Cmd+N")));
    menu->append(separator(QStringLiteral("UntitledSeparator")));
    menu->append(command(QStringLiteral("TagEdit"), HMStrings::kMenuEditTag(), QStringLiteral("Cmd+E")));
    menu->append(command(QStringLiteral("TagToggle"), HMStrings::kMenuToggleTag(), QStringLiteral("return")));
    menu->append(separator(QStringLiteral("UntitledSeparator0")));
    menu->append(
        command(QStringLiteral("TagsOff"), HMStrings::kMenuTagsAllOff(), QStringLiteral("Cmd+Shift+0")));
    menu->append(
        command(QStringLiteral("TagInterruption"), HMStrings::kStartInterruption(), QStringLiteral("Cmd+I")));
}

void HMMenus::View()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("View"), HMStrings::ViewMenu());
    menu->append(command(QStringLiteral("toggletoolbar"), HMStrings::hideToolbar(), QStringLiteral("Cmd+B")));
    menu->append(separator(QStringLiteral("UntitledSeparator3")));
    menu->append(command(QStringLiteral("TagRemove"), HMStrings::kMenuDeleteTag(), QStringLiteral("bksp")));
    menu->append(command(QStringLiteral("RemoveOldTagsConfirm"), HMStrings::RemoveOldTagsConfirm()));
    menu->append(separator(QStringLiteral("UntitledSeparator4")));
    menu->append(command(QStringLiteral("CleanUp"), HMStrings::Cleanup(), QStringLiteral("Cmd+K")));
    menu->append(
        command(QStringLiteral("SnapToGrid"), HMStrings::snapToGrid(), QStringLiteral("Cmd+Shift+K")));
}

void HMMenus::Extra()
{
    // The caption is the literal "Extra", not a lookup through HMStrings like the other menu
    // titles.
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("Extra"), QStringLiteral("Extra"));
    // Ctrl+Alt+T opens a terminal on the common Linux desktops, which take it before any
    // program sees it.
    menu->append(std::make_shared<WindowMenuItem>(QStringLiteral("TagsWindow"), HMStrings::kAllTagsWindow(),
                                                  QStringLiteral("Cmd+Shift+T")));
    menu->append(std::make_shared<WindowMenuItem>(QStringLiteral("ReportsWindow"),
                                                  HMStrings::kMenuReportsWindow(), QStringLiteral("Cmd+R")));
    // Uses Cmd+N, the same shortcut as TagNew in the Tag menu.
    menu->append(command(QStringLiteral("TagNewContextual"), HMStrings::kMenuNewTagContextual(),
                         QStringLiteral("Cmd+N")));
    menu->append(command(QStringLiteral("RidezuTour"), HMStrings::kRidezuTour()));
    // Disabled at every menu update unless the main window's enabling enables it.
    const auto editSlice =
        command(QStringLiteral("EditSlice"), HMStrings::editCurrentSlice(), QStringLiteral("Cmd+Option+E"));
    // Set on the item before it is appended, so it joins the menu with automatic enabling already
    // off.
    editSlice->setAutoEnable(false);
    menu->append(editSlice);
}

/*
 * Builds the basic menu bar: the constructor appends File, Edit, Window and Help, each through
 * MenuBuilder, with items named so code can find them later and captions taken from MenuStrings at
 * build time. One shared bar lives in a function-local shared_ptr; instance builds it on first
 * use, releaseInstance drops that reference so the next instance call builds afresh, and
 * isInstance only compares addresses. Captions with a blank for the application name are filled
 * afterwards by MenuStrings::prepareMenus.
 */
#include "shell/OVBasicMenuBar.h"

#include "shell/MenuBuilder.h"
#include "shell/MenuStrings.h"
#include "shell/QuitMenuItem.h"
#include "shell/WindowMenuItem.h"

using MenuBuilder::command;
using MenuBuilder::separator;

namespace {

// Holds the only reference this file keeps; a holder of an earlier shared_ptr keeps that bar alive
// after releaseInstance, but it no longer counts as the instance.
std::shared_ptr<OVBasicMenuBar>& theMenuBar()
{
    static std::shared_ptr<OVBasicMenuBar> instance;
    return instance;
}

} // namespace

// The call order is the order the menus take on the bar.
OVBasicMenuBar::OVBasicMenuBar()
{
    FileMenu();
    EditMenu();
    WindowMenu();
    HelpMenu();
}

void OVBasicMenuBar::releaseInstance()
{
    theMenuBar().reset();
}

std::shared_ptr<OVBasicMenuBar> OVBasicMenuBar::instance()
{
    auto& instance = theMenuBar();
    if (!instance)
        instance = std::make_shared<OVBasicMenuBar>();
    return instance;
}

// A null bar is never the instance, so a null stored pointer, before the first build or after a
// release, is never matched either.
bool OVBasicMenuBar::isInstance(const platform::MenuBar* bar)
{
    return bar && bar == theMenuBar().get();
}

void OVBasicMenuBar::FileMenu()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("FileMenu"), MenuStrings::kFile());
    menu->append(command(QStringLiteral("FileNew"), MenuStrings::kFileNew(), QStringLiteral("Cmd+N")));
    menu->append(command(QStringLiteral("FileOpen"), MenuStrings::kFileOpen(), QStringLiteral("Cmd+O")));
    menu->append(command(QStringLiteral("FileOpenRecent"), MenuStrings::kFileOpenRecent()));
    menu->append(command(QStringLiteral("FileClose"), MenuStrings::kFileClose(), QStringLiteral("Cmd+W")));
    menu->append(separator(QStringLiteral("FileSaveSeparator")));
    menu->append(command(QStringLiteral("FileSave"), MenuStrings::kSave(), QStringLiteral("Cmd+S")));
    menu->append(
        command(QStringLiteral("FileSaveAs"), MenuStrings::kFileSaveAs(), QStringLiteral("Cmd+Shift+S")));
    menu->append(command(QStringLiteral("FileRevert"), MenuStrings::kFileRevert()));
    menu->append(separator(QStringLiteral("FileSaveSeparator2")));
    // Its \1 caption is filled with the application name, or the item hidden, by
    // MenuStrings::prepareMenus.
    menu->append(command(QStringLiteral("FileUninstallMenu"), MenuStrings::kUninstall()));
    menu->append(std::make_shared<QuitMenuItem>(QStringLiteral("FileQuit"), MenuStrings::kFileQuit(),
                                                QStringLiteral("Cmd+Q")));
}

void OVBasicMenuBar::EditMenu()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("EditMenu"), MenuStrings::kEdit());
    menu->append(command(QStringLiteral("EditUndo"), MenuStrings::kUndo(), QStringLiteral("Cmd+Z")));
    menu->append(command(QStringLiteral("EditRedo"), MenuStrings::kRedo(), QStringLiteral("Cmd+Shift+Z")));
    menu->append(separator(QStringLiteral("UntitledMenu1")));
    menu->append(command(QStringLiteral("EditCut"), MenuStrings::kCut(), QStringLiteral("Cmd+X")));
    menu->append(command(QStringLiteral("EditCopy"), MenuStrings::kCopy(), QStringLiteral("Cmd+C")));
    menu->append(command(QStringLiteral("EditPaste"), MenuStrings::kPaste(), QStringLiteral("Cmd+V")));
    menu->append(command(QStringLiteral("EditClear"), MenuStrings::kClear()));
    menu->append(
        command(QStringLiteral("EditSelectAll"), MenuStrings::kSelectAll(), QStringLiteral("Cmd+A")));
    menu->append(
        command(QStringLiteral("EditPreferences"), MenuStrings::kPreferences(), QStringLiteral("Cmd+,")));
}

void OVBasicMenuBar::WindowMenu()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("WindowMenu"), MenuStrings::kWindow());
    // Main, Log and Memory are WindowMenuItem objects rather than plain commands; MenuItemGetters
    // hands back the Log and Memory items under that type. The shortcut defaults to none, as for
    // the Memory item.
    const auto fixed = [](const QString& name, const QString& caption, const QString& shortcut = {}) {
        return std::make_shared<WindowMenuItem>(name, caption, shortcut);
    };
    menu->append(
        command(QStringLiteral("WindowMinimize"), MenuStrings::kWindowMinimize(), QStringLiteral("Cmd+M")));
    // The doubled backslash in the source is one backslash key in the shortcut.
    menu->append(command(QStringLiteral("WindowZoom"), MenuStrings::kWindowZoom(), QStringLiteral("Cmd+\\")));
    menu->append(command(QStringLiteral("WindowBringAllToFront"), MenuStrings::kWindowBringAllToFront()));
    // UntitledItem names three separators, here and in the Help menu, so that name does not tell
    // them apart.
    menu->append(separator(QStringLiteral("UntitledItem")));
    menu->append(command(QStringLiteral("WindowTakePictureMenu"), MenuStrings::kWindowTakePicture(),
                         QStringLiteral("Cmd+Shift+5")));
    menu->append(separator(QStringLiteral("UntitledItem")));
    menu->append(
        fixed(QStringLiteral("WindowMainMenu"), MenuStrings::kWindowMainWindow(), QStringLiteral("Cmd+0")));
    menu->append(fixed(QStringLiteral("WindowLogMenu"), MenuStrings::kWindowLog(), QStringLiteral("Cmd+9")));
    // No shortcut; OVDesktopApp shows this item only in debug mode.
    menu->append(fixed(QStringLiteral("WindowMemoryMenu"), MenuStrings::kWindowMemory()));
}

void OVBasicMenuBar::HelpMenu()
{
    const auto menu = MenuBuilder::appendMenu(*this, QStringLiteral("HelpMenu"), MenuStrings::kHelp());
    // "?" takes Shift on most keyboards, and Linux keyboards report the Shift as spent on it:
    // Ctrl+? is what the user presses there. F1 is help on Linux desktops.
    const auto help =
        command(QStringLiteral("HelpMainMenu"), MenuStrings::kAppHelp(), QStringLiteral("Cmd+?"));
    help->setAlternateShortcuts({QStringLiteral("F1")});
    menu->append(help);
    menu->append(command(QStringLiteral("HelpWithWindowMenu"), MenuStrings::kHelpWithThisWindow(),
                         QStringLiteral("Cmd+/")));
    // Shown only while tips are enabled, and disabled when there is no service to show the next
    // tip.
    menu->append(command(QStringLiteral("MenuShowTip"), MenuStrings::kHelpShowTip()));
    menu->append(separator(QStringLiteral("UntitledMenu0")));
    // A label above the online items; no command is bound to it.
    menu->append(command(QStringLiteral("GoRequiresInternet"), MenuStrings::kRequiresInternet()));
    menu->append(command(QStringLiteral("HelpSendRequestMenu"), MenuStrings::kSendHelpRequest(),
                         QStringLiteral("Cmd+Shift+Y")));
    menu->append(command(QStringLiteral("GoVersionsMenu"), MenuStrings::kLookForNewVersions(),
                         QStringLiteral("Cmd+U")));
    // The lower-case name is the one menuAlertBetas looks up; enableApplicationItems shows and
    // checks the item from the AlertBetas preference.
    menu->append(command(QStringLiteral("menuAlertBetas"), MenuStrings::kAlertBetas()));
    menu->append(command(QStringLiteral("HelpVersionHistoryMenu"), MenuStrings::kVersionHistory()));
    menu->append(command(QStringLiteral("HelpDownloadMenu"), MenuStrings::kDownload()));
    menu->append(
        command(QStringLiteral("GoIncompatibilitiesMenu"), MenuStrings::kLookForIncompatibilities()));
    // Hidden at launch by OVDesktopApp::onOpen.
    menu->append(command(QStringLiteral("GoOrvelleMenu"), MenuStrings::kOrvelleWebSite()));
    menu->append(separator(QStringLiteral("UntitledItem")));
    menu->append(command(QStringLiteral("HelpSupportMenu"), MenuStrings::kContactOrvelle()));
    // About closes the Help menu; prepareMenus fills its \1 with the application name, and it is
    // disabled when no About window service exists.
    menu->append(command(QStringLiteral("AppleAbout"), MenuStrings::kAbout()));
}

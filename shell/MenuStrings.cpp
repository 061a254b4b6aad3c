/*
 * Supplies the captions of the basic menus: each function asks platform::localized for the text
 * under its own key, the namespace and function name joined by a dot, with the English text as the
 * fallback, and does so on every call. Captions holding \1 carry a blank for the application name.
 * prepareMenus is the one step that changes anything: it finds the About, Help and Uninstall items
 * of the application's menu bar by name and fills that blank through OVLog::fillintheBlanks, or
 * hides the Uninstall item when there is no uninstaller.
 */
#include "shell/MenuStrings.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

namespace MenuStrings {

QString kFile()
{
    return platform::localized("MenuStrings.kFile", "File");
}

QString kEdit()
{
    return platform::localized("MenuStrings.kEdit", "Edit");
}

QString kWindow()
{
    return platform::localized("MenuStrings.kWindow", "Window");
}

QString kHelp()
{
    return platform::localized("MenuStrings.kHelp", "Help");
}

QString kFileNew()
{
    return platform::localized("MenuStrings.kFileNew", "New...");
}

QString kFileOpen()
{
    return platform::localized("MenuStrings.kFileOpen", "Open...");
}

QString kFileOpenRecent()
{
    return platform::localized("MenuStrings.kFileOpenRecent", "Open Recent");
}

QString kFileClose()
{
    return platform::localized("MenuStrings.kFileClose", "Close");
}

QString kSave()
{
    return platform::localized("MenuStrings.kSave", "Save");
}

QString kFileSaveAs()
{
    return platform::localized("MenuStrings.kFileSaveAs", "Save As...");
}

QString kFileRevert()
{
    return platform::localized("MenuStrings.kFileRevert", "Revert to Saved");
}

// The \1 stays in the caption the menu bar is built with until prepareMenus replaces it with the
// application name or hides the item.
QString kUninstall()
{
    return platform::localized("MenuStrings.kUninstall", "Uninstall \\1");
}

QString kFileQuit()
{
    return platform::localized("MenuStrings.kFileQuit", "Quit");
}

QString kUndo()
{
    return platform::localized("MenuStrings.kUndo", "Undo");
}

QString kRedo()
{
    return platform::localized("MenuStrings.kRedo", "Redo");
}

QString kCut()
{
    return platform::localized("MenuStrings.kCut", "Cut");
}

QString kCopy()
{
    return platform::localized("MenuStrings.kCopy", "Copy");
}

QString kPaste()
{
    return platform::localized("MenuStrings.kPaste", "Paste");
}

QString kClear()
{
    return platform::localized("MenuStrings.kClear", "Clear");
}

QString kSelectAll()
{
    return platform::localized("MenuStrings.kSelectAll", "Select All");
}

// Ends in the single ellipsis character U+2026, unlike the three dots of New... and Open...;
// kPreferencesNoEllipsis is the same word without it.
QString kPreferences()
{
    return platform::localized("MenuStrings.kPreferences", "Preferences\u2026");
}

QString kWindowMinimize()
{
    return platform::localized("MenuStrings.kWindowMinimize", "Minimize");
}

QString kWindowZoom()
{
    return platform::localized("MenuStrings.kWindowZoom", "Zoom");
}

QString kWindowBringAllToFront()
{
    return platform::localized("MenuStrings.kWindowBringAllToFront", "Bring All to Front");
}

QString kWindowTakePicture()
{
    return platform::localized("MenuStrings.kWindowTakePicture", "Take Picture");
}

QString kWindowMainWindow()
{
    return platform::localized("MenuStrings.kWindowMainWindow", "Main Window");
}

QString kWindowLog()
{
    return platform::localized("MenuStrings.kWindowLog", "Log Window");
}

QString kWindowMemory()
{
    return platform::localized("MenuStrings.kWindowMemory", "Memory Window");
}

QString kAppHelp()
{
    return platform::localized("MenuStrings.kAppHelp", "\\1 Help");
}

QString kHelpWithThisWindow()
{
    return platform::localized("MenuStrings.kHelpWithThisWindow", "Help with this Window");
}

QString kHelpShowTip()
{
    return platform::localized("MenuStrings.kHelpShowTip", "Show A Tip");
}

QString kRequiresInternet()
{
    return platform::localized("MenuStrings.kRequiresInternet", "Internet Connection Required:");
}

QString kSendHelpRequest()
{
    return platform::localized("MenuStrings.kSendHelpRequest", "Contact Tech Support");
}

QString kLookForNewVersions()
{
    return platform::localized("MenuStrings.kLookForNewVersions", "Look for New Versions");
}

QString kAlertBetas()
{
    return platform::localized("MenuStrings.kAlertBetas", "Look for Beta Versions");
}

QString kVersionHistory()
{
    return platform::localized("MenuStrings.kVersionHistory", "Version History");
}

QString kDownload()
{
    return platform::localized("MenuStrings.kDownload", "Download Current Version");
}

QString kLookForIncompatibilities()
{
    return platform::localized("MenuStrings.kLookForIncompatibilities", "Look for Incompatibilities");
}

QString kOrvelleWebSite()
{
    return platform::localized("MenuStrings.kOrvelleWebSite", "Orvelle Web Site");
}

QString kContactOrvelle()
{
    return platform::localized("MenuStrings.kContactOrvelle", "Orvelle Contact Info");
}

QString kAbout()
{
    return platform::localized("MenuStrings.kAbout", "About \\1");
}

// These four are not given to any item when the bar is built; other code puts them in place of a
// usual caption, as enableApplicationItems does with kNoPreferences when there is no settings
// model.
QString kCantUndo()
{
    return platform::localized("MenuStrings.kCantUndo", "Can't Undo");
}

QString kCantRedo()
{
    return platform::localized("MenuStrings.kCantRedo", "Can't Redo");
}

QString kNoPreferences()
{
    return platform::localized("MenuStrings.kNoPreferences", "No Preferences");
}

QString kPreferencesNoEllipsis()
{
    return platform::localized("MenuStrings.kPreferencesNoEllipsis", "Preferences");
}

namespace {

// Looks the item up by its fixed name in the current application's menu bar; a null bar goes to
// deref, labelled "menu bar", before any item is looked up.
platform::MenuItem& applicationItem(const QString& name)
{
    const auto bar = platform::Application::current().menuBar();
    return *platform::deref(bar.get(), "menu bar").requiredItem(name);
}

// Puts the framework's current name into the template's blank: "About \1" with the name Notes
// gives "About Notes". The name is read at each call, so it must be set first, which
// OVDesktopApp::onOpen does before it calls prepareMenus.
QString withApplicationName(const QString& templateText)
{
    return OVLog::fillintheBlanks(templateText, {DesktopAppGlobals::framework().name()});
}

} // namespace

// Each step looks up its own item, so a failing lookup leaves the earlier captions set and skips
// the later ones.
void prepareMenus()
{
    applicationItem(QStringLiteral("AppleAbout")).setCaption(withApplicationName(kAbout()));
    applicationItem(QStringLiteral("HelpMainMenu")).setCaption(withApplicationName(kAppHelp()));
    platform::MenuItem& uninstall = applicationItem(QStringLiteral("FileUninstallMenu"));
    // Hiding rather than captioning matters: the Uninstall action dereferences the uninstaller, so
    // the item must not be offered without one.
    if (DesktopAppGlobals::framework().uninstaller())
        uninstall.setCaption(withApplicationName(kUninstall()));
    else
        uninstall.setVisible(false);
}

} // namespace MenuStrings

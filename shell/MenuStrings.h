#pragma once

#include <QString>

// The captions of the basic menus and a few captions other windows share. Each is looked up
// anew on every call, with its English text as the default.
namespace MenuStrings {

// Menu titles.
QString kFile();
QString kEdit();
QString kWindow();
QString kHelp();

// File menu.
QString kFileNew();
QString kFileOpen();
QString kFileOpenRecent();
QString kFileClose();
QString kSave();
QString kFileSaveAs();
QString kFileRevert();
QString kUninstall();
QString kFileQuit();

// Edit menu.
QString kUndo();
QString kRedo();
QString kCut();
QString kCopy();
QString kPaste();
QString kClear();
QString kSelectAll();
QString kPreferences();

// Window menu.
QString kWindowMinimize();
QString kWindowZoom();
QString kWindowBringAllToFront();
QString kWindowTakePicture();
QString kWindowMainWindow();
QString kWindowLog();
QString kWindowMemory();

// Help menu.
QString kAppHelp();
QString kHelpWithThisWindow();
QString kHelpShowTip();
QString kRequiresInternet();
QString kSendHelpRequest();
QString kLookForNewVersions();
QString kAlertBetas();
QString kVersionHistory();
QString kDownload();
QString kLookForIncompatibilities();
QString kOrvelleWebSite();
QString kContactOrvelle();
QString kAbout();

// Shared with the undo history, the application's enabling and the main toolbar.
QString kCantUndo();
QString kCantRedo();
QString kNoPreferences();
QString kPreferencesNoEllipsis();

// Writes the application name into the About, Help and Uninstall captions of the
// application's menu bar, once at launch after the product menus are merged. Without an
// uninstaller the Uninstall item is hidden instead. A missing item raises
// NilObjectException at its step; the captions set before it stay.
void prepareMenus();

} // namespace MenuStrings

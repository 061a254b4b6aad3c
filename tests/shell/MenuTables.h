/*
 * Turns menus into text rows so a test can compare a built menu with an expected table in one
 * assertion. Each row joins the item name, caption and shortcut with " | ", so the rows of a built
 * menu and the rows of a table are equal lists only when every item matches, in order. The basic
 * row functions hold the expected File, Edit, Window and Help menus of the basic bar, with
 * shortcuts written with Cmd and each separator as the caption "-".
 */
#pragma once

#include "platform/MenuItem.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace shelltest {

// One row of a menu as the user sees it: item name, caption, shortcut text.
struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
};

// Reads items 0 to count() - 1 in order; an empty shortcut leaves the row ending in the separator,
// which matches a Row whose shortcut is "".
inline QStringList rowsOf(const platform::MenuItem& menu)
{
    QStringList rows;
    for (int i = 0; i < menu.count(); ++i) {
        const auto item = menu.item(i);
        rows << item->name() + QStringLiteral(" | ") + item->caption() + QStringLiteral(" | ") +
                    item->shortcut();
    }
    return rows;
}

// The Row fields are read as UTF-8, so a caption such as the ellipsis in Preferences comes through
// as one character.
inline QStringList rowsOf(std::initializer_list<Row> rows)
{
    QStringList texts;
    for (const Row& row : rows)
        texts << QString::fromUtf8(row.name) + QStringLiteral(" | ") + QString::fromUtf8(row.caption) +
                     QStringLiteral(" | ") + QString::fromUtf8(row.shortcut);
    return texts;
}

// Names only, for checking which menus a bar holds and in what order.
inline QStringList menuNames(const platform::MenuItem& bar)
{
    QStringList names;
    for (int i = 0; i < bar.count(); ++i)
        names << bar.item(i)->name();
    return names;
}

// The basic menus as the basic bar builds them.
inline QStringList basicFileRows()
{
    // A \1 in a caption stays as the two characters backslash and 1, so the built item must hold
    // that text as it is, with nothing put in its place.
    return rowsOf({{"FileNew", "New...", "Cmd+N"},
                   {"FileOpen", "Open...", "Cmd+O"},
                   {"FileOpenRecent", "Open Recent", ""},
                   {"FileClose", "Close", "Cmd+W"},
                   {"FileSaveSeparator", "-", ""},
                   {"FileSave", "Save", "Cmd+S"},
                   {"FileSaveAs", "Save As...", "Cmd+Shift+S"},
                   {"FileRevert", "Revert to Saved", ""},
                   {"FileSaveSeparator2", "-", ""},
                   {"FileUninstallMenu", "Uninstall \\1", ""},
                   {"FileQuit", "Quit", "Cmd+Q"}});
}

inline QStringList basicEditRows()
{
    return rowsOf({{"EditUndo", "Undo", "Cmd+Z"},
                   {"EditRedo", "Redo", "Cmd+Shift+Z"},
                   {"UntitledMenu1", "-", ""},
                   {"EditCut", "Cut", "Cmd+X"},
                   {"EditCopy", "Copy", "Cmd+C"},
                   {"EditPaste", "Paste", "Cmd+V"},
                   {"EditClear", "Clear", ""},
                   {"EditSelectAll", "Select All", "Cmd+A"},
                   {"EditPreferences", "Preferences\u2026", "Cmd+,"}});
}

inline QStringList basicWindowRows()
{
    // UntitledItem appears twice: names need not be unique, and the row list keeps both in place.
    return rowsOf({{"WindowMinimize", "Minimize", "Cmd+M"},
                   {"WindowZoom", "Zoom", "Cmd+\\"},
                   {"WindowBringAllToFront", "Bring All to Front", ""},
                   {"UntitledItem", "-", ""},
                   {"WindowTakePictureMenu", "Take Picture", "Cmd+Shift+5"},
                   {"UntitledItem", "-", ""},
                   {"WindowMainMenu", "Main Window", "Cmd+0"},
                   {"WindowLogMenu", "Log Window", "Cmd+9"},
                   {"WindowMemoryMenu", "Memory Window", ""}});
}

inline QStringList basicHelpRows()
{
    // The row order here is the order the items must have in the built Help menu, separators
    // included.
    return rowsOf({{"HelpMainMenu", "\\1 Help", "Cmd+?"},
                   {"HelpWithWindowMenu", "Help with this Window", "Cmd+/"},
                   {"MenuShowTip", "Show A Tip", ""},
                   {"UntitledMenu0", "-", ""},
                   {"GoRequiresInternet", "Internet Connection Required:", ""},
                   {"HelpSendRequestMenu", "Contact Tech Support", "Cmd+Shift+Y"},
                   {"GoVersionsMenu", "Look for New Versions", "Cmd+U"},
                   {"menuAlertBetas", "Look for Beta Versions", ""},
                   {"HelpVersionHistoryMenu", "Version History", ""},
                   {"HelpDownloadMenu", "Download Current Version", ""},
                   {"GoIncompatibilitiesMenu", "Look for Incompatibilities", ""},
                   {"GoOrvelleMenu", "Orvelle Web Site", ""},
                   {"UntitledItem", "-", ""},
                   {"HelpSupportMenu", "Orvelle Contact Info", ""},
                   {"AppleAbout", "About \\1", ""}});
}

} // namespace shelltest

/*
 * Checks the product's menus: a shared instance holding File, Tag, View and an "Extra" menu whose
 * items are moved into the base bar at launch. Every item except EditSlice starts with automatic
 * enabling, lookups ignore case, and the product's strings fall back to English. The merge test
 * applies the launch steps from mergeProductMenus to a fresh OVBasicMenuBar, then checks each
 * menu's rows. It also checks that the product's items replace base items of the same names and
 * that no two items share a shortcut.
 */
#include "MenuTables.h"
#include "platform/MenuBar.h"
#include "shell/HMMenus.h"
#include "shell/HMStrings.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/WindowMenuItem.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>

using namespace shelltest;

namespace {

// The application's merge at launch, step by step, on bars of the test's own.
void mergeProductMenus(platform::MenuBar& bar, const HMMenus& product)
{
    const auto extra = product.child(QStringLiteral("Extra"));
    // Removing index 0 and inserting the product's File menu there replaces the bar's first menu;
    // the later count shows each merged File item name occurs only once.
    bar.remove(0);
    bar.insert(0, product.child(QStringLiteral("FileMenu")));
    // Both menus go in at index 2, Tag last, so Tag lands before View: File, Edit, Tag, View. The
    // lower-case names work because lookup ignores case.
    bar.insert(2, product.child(QStringLiteral("view")));
    bar.insert(2, product.child(QStringLiteral("tag")));
    bar.child(QStringLiteral("EditMenu"))->append(extra->child(QStringLiteral("EditSlice")));
    bar.child(QStringLiteral("HelpMenu"))->insert(0, extra->child(QStringLiteral("RidezuTour")));
    const auto window = bar.child(QStringLiteral("WindowMenu"));
    // The shortcut is stored exactly as written, so the expected Window rows show "cmd-T" rather
    // than a normalised form.
    window->child(QStringLiteral("WindowMainMenu"))->setShortcut(QStringLiteral("cmd-T"));
    // Index 7 is just after Main Window, row 6 of the Window menu, so Tag Summary and then Reports
    // Window follow it, as the expected rows show.
    window->insert(7, extra->child(QStringLiteral("TagsWindow")));
    window->insert(8, extra->child(QStringLiteral("ReportsWindow")));
}

QStringList productFileRows()
{
    // Shared by the product test and the merged-bar test, since the merge inserts the product's
    // File menu unchanged.
    return rowsOf({{"FileClose", "Close", "Cmd+W"},
                   {"FileSave", "Save", "Cmd+S"},
                   {"UntitledSeparator2", "-", ""},
                   {"Print", "Print...", "Cmd+P"},
                   {"PageSetup", "Page Setup...", "Cmd+Shift+P"},
                   {"Export", "Export...", "Cmd+Shift+E"},
                   {"UntitledSeparator1", "-", ""},
                   {"FileUninstallMenu", "Uninstall \\1", ""},
                   {"FileQuitSeparator", "-", ""},
                   {"FileQuit", "Quit", "Cmd+Q"}});
}

QStringList productTagRows()
{
    return rowsOf({{"TagNew", "New", "Cmd+N"},
                   {"UntitledSeparator", "-", ""},
                   {"TagEdit", "Edit Label", "Cmd+E"},
                   {"TagToggle", "Toggle Active Status", "return"},
                   {"UntitledSeparator0", "-", ""},
                   {"TagsOff", "Turn All Tags Off", "Cmd+Shift+0"},
                   {"TagInterruption", "Start Interruption\u2026", "Cmd+I"}});
}

QStringList productViewRows()
{
    return rowsOf({{"toggletoolbar", "Hide Toolbar", "Cmd+B"},
                   {"UntitledSeparator3", "-", ""},
                   {"TagRemove", "Remove Selected Tags", "bksp"},
                   {"RemoveOldTagsConfirm", "Remove Old Tags\u2026", ""},
                   {"UntitledSeparator4", "-", ""},
                   {"CleanUp", "Clean Up", "Cmd+K"},
                   {"SnapToGrid", "Snap to Grid", "Cmd+Shift+K"}});
}

} // namespace

TEST(HMMenus, BuildsFileTagViewAndExtra)
{
    const auto product = HMMenus::instance();
    // Two calls return the same pointer, so every caller shares one set of menus.
    EXPECT_EQ(HMMenus::instance(), product);
    // The names as stored are "Tag" and "View", though the merge looks them up in lower case.
    EXPECT_EQ(menuNames(*product), (QStringList{"FileMenu", "Tag", "View", "Extra"}));
    EXPECT_EQ(product->child(QStringLiteral("Tag"))->caption(), QStringLiteral("Tag"));
    EXPECT_EQ(product->child(QStringLiteral("View"))->caption(), QStringLiteral("View"));
    EXPECT_EQ(rowsOf(*product->child(QStringLiteral("FileMenu"))), productFileRows());
    EXPECT_EQ(rowsOf(*product->child(QStringLiteral("Tag"))), productTagRows());
    EXPECT_EQ(rowsOf(*product->child(QStringLiteral("View"))), productViewRows());
    EXPECT_EQ(rowsOf(*product->child(QStringLiteral("Extra"))),
              rowsOf({{"TagsWindow", "Tag Summary", "Cmd+Shift+T"},
                      {"ReportsWindow", "Reports Window", "Cmd+R"},
                      {"TagNewContextual", "New Tag", "Cmd+N"},
                      {"RidezuTour", "Ridezu Tour", ""},
                      {"EditSlice", "Edit Current Slice", "Cmd+Option+E"}}));
}

TEST(HMMenus, OnlyEditSliceStartsWithoutAutomaticEnablingAndMenusAreFoundWithoutRegardToCase)
{
    const HMMenus product;
    // descendants walks every item at every depth, so the rule is checked on each one, not just
    // the top-level menus.
    for (const auto& item : product.descendants())
        EXPECT_EQ(item->autoEnable(), item->name() != QStringLiteral("EditSlice"))
            << item->name().toStdString();
    EXPECT_EQ(product.child(QStringLiteral("view")), product.child(QStringLiteral("View")));
    EXPECT_EQ(product.find(QStringLiteral("cleanup")), product.find(QStringLiteral("CleanUp")));
    // The two window entries are WindowMenuItem objects, not plain command items.
    EXPECT_NE(std::dynamic_pointer_cast<WindowMenuItem>(product.find(QStringLiteral("TagsWindow"))), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<WindowMenuItem>(product.find(QStringLiteral("ReportsWindow"))),
              nullptr);
}

TEST(HMMenus, TextsFallBackToEnglish)
{
    // Each string must return its English text when no translation supplies another.
    EXPECT_EQ(HMStrings::kRecent(), QStringLiteral("Recent"));
    EXPECT_EQ(HMStrings::CleanupSelection(), QStringLiteral("Clean Up Selection"));
    EXPECT_EQ(HMStrings::kFinishInterruption(), QStringLiteral("Finish Interruption"));
    EXPECT_EQ(HMStrings::kHelpInterruption(),
              QStringLiteral("Start an interruption and return to your original tag set when done"));
}

TEST(HMMenus, TheMergedBarReadsFileEditTagViewWindowHelpWithQuitPreferencesAndAbout)
{
    OVBasicMenuBar bar;
    const HMMenus product;
    mergeProductMenus(bar, product);

    EXPECT_EQ(menuNames(bar), (QStringList{"FileMenu", "EditMenu", "Tag", "View", "WindowMenu", "HelpMenu"}));
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("FileMenu"))), productFileRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("EditMenu"))),
              basicEditRows() + rowsOf({{"EditSlice", "Edit Current Slice", "Cmd+Option+E"}}));
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("Tag"))), productTagRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("View"))), productViewRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("WindowMenu"))),
              rowsOf({{"WindowMinimize", "Minimize", "Cmd+M"},
                      {"WindowZoom", "Zoom", "Cmd+\\"},
                      {"WindowBringAllToFront", "Bring All to Front", ""},
                      {"UntitledItem", "-", ""},
                      {"WindowTakePictureMenu", "Take Picture", "Cmd+Shift+5"},
                      {"UntitledItem", "-", ""},
                      {"WindowMainMenu", "Main Window", "cmd-T"},
                      {"TagsWindow", "Tag Summary", "Cmd+Shift+T"},
                      {"ReportsWindow", "Reports Window", "Cmd+R"},
                      {"WindowLogMenu", "Log Window", "Cmd+9"},
                      {"WindowMemoryMenu", "Memory Window", ""}}));
    // The tour is inserted at index 0, so it comes before all of the base Help rows.
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("HelpMenu"))),
              rowsOf({{"RidezuTour", "Ridezu Tour", ""}}) + basicHelpRows());

    // One item of each merged name, the product's.
    for (const char* name : {"FileClose", "FileSave", "FileUninstallMenu", "FileQuit"}) {
        int found = 0;
        for (const auto& item : bar.descendants())
            found += item->name() == QString::fromUtf8(name) ? 1 : 0;
        EXPECT_EQ(found, 1) << name;
    }
    // No two items of the shown bar share a shortcut.
    QHash<QKeySequence, QString> taken;
    for (const auto& item : bar.descendants()) {
        for (const QKeySequence& keys : item->keySequences()) {
            EXPECT_FALSE(taken.contains(keys))
                << item->name().toStdString() << " and " << taken.value(keys).toStdString();
            taken.insert(keys, item->name());
        }
    }
}

/*
 * Tests the basic menu bar: the shared instance, its four menus and their rows, each item's
 * starting state and its shortcuts. It also tests how MenuStrings::prepareMenus puts the
 * framework's name into captions and shows or hides the uninstall item. Items are looked up by
 * name through child and find. Rows are compared with the tables in MenuTables.h. The prepareMenus
 * fixture installs its own bar on a recording application and names the framework before each
 * test.
 */
#include "MenuTables.h"
#include "core/OVUninstaller.h"
#include "platform/Application.h"
#include "platform/GuiTestSupport.h"
#include "platform/RuntimeException.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/MenuStrings.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFStrings.h"
#include "shell/OVFramework.h"
#include "shell/WindowMenuItem.h"

#include <QAction>
#include <QKeySequence>

using namespace shelltest;

TEST(OVBasicMenuBar, TheSharedBarIsBuiltOnceWithFourMenusInOrder)
{
    // instance() returns the same shared bar on every call, while a bar built separately is not
    // recognised as the instance.
    const auto bar = OVBasicMenuBar::instance();
    EXPECT_EQ(OVBasicMenuBar::instance(), bar);
    EXPECT_TRUE(OVBasicMenuBar::isInstance(bar.get()));
    EXPECT_FALSE(OVBasicMenuBar::isInstance(std::make_shared<OVBasicMenuBar>().get()));

    EXPECT_EQ(menuNames(*bar), (QStringList{"FileMenu", "EditMenu", "WindowMenu", "HelpMenu"}));
    QStringList titles;
    for (int i = 0; i < bar->count(); ++i)
        titles << bar->item(i)->caption();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Window", "Help"}));
}

TEST(OVBasicMenuBar, MenusHoldTheirItemsWithCaptionsAndShortcuts)
{
    const OVBasicMenuBar bar;
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("FileMenu"))), basicFileRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("EditMenu"))), basicEditRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("WindowMenu"))), basicWindowRows());
    EXPECT_EQ(rowsOf(*bar.child(QStringLiteral("HelpMenu"))), basicHelpRows());
}

TEST(OVBasicMenuBar, ItemsStartEnabledVisibleUncheckedAndFixedWindowItemsAreWindowItems)
{
    const OVBasicMenuBar bar;
    // descendants covers every item of every menu, so the starting state is checked for all of
    // them.
    for (const auto& item : bar.descendants()) {
        EXPECT_TRUE(item->autoEnable()) << item->name().toStdString();
        EXPECT_TRUE(item->isVisible()) << item->name().toStdString();
        EXPECT_FALSE(item->isChecked()) << item->name().toStdString();
    }
    // These three Window menu items stand for fixed windows. They are WindowMenuItems but not
    // window-list entries, and no window is bound to them yet.
    for (const char* name : {"WindowMainMenu", "WindowLogMenu", "WindowMemoryMenu"}) {
        const auto fixed = std::dynamic_pointer_cast<WindowMenuItem>(bar.find(QString::fromUtf8(name)));
        ASSERT_NE(fixed, nullptr) << name;
        EXPECT_FALSE(fixed->isWindowListItem());
        EXPECT_EQ(fixed->window(), nullptr);
    }
}

TEST(OVBasicMenuBar, ShortcutTextsBecomeCtrlAndAltKeys)
{
    const OVBasicMenuBar bar;
    const auto keysOf = [&](const char* name) {
        return bar.find(QString::fromUtf8(name))->action()->shortcut();
    };
    // Shortcut texts turn into Ctrl-based key sequences, with Shift where the text asks for it.
    // HelpMainMenu carries two sequences, and GoOrvelleMenu has none.
    EXPECT_EQ(keysOf("FileQuit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(keysOf("EditPreferences"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(keysOf("EditRedo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(keysOf("WindowZoom"), QKeySequence(Qt::CTRL | Qt::Key_Backslash));
    EXPECT_EQ(bar.find(QStringLiteral("HelpMainMenu"))->action()->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Question), QKeySequence(Qt::Key_F1)}));
    EXPECT_TRUE(keysOf("GoOrvelleMenu").isEmpty());
}

TEST(OVFStrings, ContactTitle)
{
    EXPECT_EQ(OVFStrings::xHelpContact(), QStringLiteral("Contact Tech Support"));
    EXPECT_EQ(MenuStrings::kCantUndo(), QStringLiteral("Can't Undo"));
    EXPECT_EQ(MenuStrings::kPreferencesNoEllipsis(), QStringLiteral("Preferences"));
}

class PrepareMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.setMenuBar(bar);
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    }
    // The framework is one per process, so an uninstaller attached by one test would otherwise
    // carry into the next.
    void TearDown() override { DesktopAppGlobals::framework().setUninstaller(nullptr); }

    QString caption(const char* name) const { return bar->find(QString::fromUtf8(name))->caption(); }

    guitest::RecordingApplication app;
    std::shared_ptr<OVBasicMenuBar> bar = std::make_shared<OVBasicMenuBar>();
};

TEST_F(PrepareMenusTest, FillsTheApplicationNameAndHidesUninstallWithoutAnUninstaller)
{
    // Before prepareMenus runs, captions still hold the \1 placeholder that the framework's name
    // replaces.
    EXPECT_EQ(caption("AppleAbout"), QStringLiteral("About \\1"));
    EXPECT_EQ(caption("HelpMainMenu"), QStringLiteral("\\1 Help"));

    MenuStrings::prepareMenus();
    EXPECT_EQ(caption("AppleAbout"), QStringLiteral("About Hourmark"));
    EXPECT_EQ(caption("HelpMainMenu"), QStringLiteral("Hourmark Help"));
    // With no uninstaller attached, the uninstall item is hidden and its caption keeps the
    // placeholder.
    EXPECT_FALSE(bar->find(QStringLiteral("FileUninstallMenu"))->isVisible());
    EXPECT_EQ(caption("FileUninstallMenu"), QStringLiteral("Uninstall \\1"));
}

TEST_F(PrepareMenusTest, NamesTheUninstallItemWhenAnUninstallerIsAttached)
{
    DesktopAppGlobals::framework().setUninstaller(std::make_shared<OVUninstaller>());
    MenuStrings::prepareMenus();
    EXPECT_TRUE(bar->find(QStringLiteral("FileUninstallMenu"))->isVisible());
    EXPECT_EQ(caption("FileUninstallMenu"), QStringLiteral("Uninstall Hourmark"));
}

TEST_F(PrepareMenusTest, AMissingItemStopsAtItsStep)
{
    const auto help = bar->child(QStringLiteral("HelpMenu"));
    // With HelpMainMenu removed, its step in prepareMenus throws. The About caption, filled
    // earlier, stays filled, and the uninstall item, hidden later, stays visible. This shows the
    // steps run in order and stop at the failure.
    help->remove(help->child(QStringLiteral("HelpMainMenu")).get());
    EXPECT_THROW(MenuStrings::prepareMenus(), platform::NilObjectException);
    EXPECT_EQ(caption("AppleAbout"), QStringLiteral("About Hourmark")) << "the step before stays done";
    EXPECT_TRUE(bar->find(QStringLiteral("FileUninstallMenu"))->isVisible()) << "the step after never ran";
}

/*
 * Tests the menus that a start or launch through AppTest builds: which items the merged shared bar
 * holds, how updateMenus enables, shows and captions items from the network flag, the option key,
 * the build, debug mode and the services installed, and what a chosen item calls. Fixture services
 * write to `calls` and opened URLs to `opened`, so tests check effects as strings. After any
 * change of state, updateMenus must run again before an enabled, visible or checked state is read;
 * choosing an item runs its command directly.
 */
#include "AppFixture.h"
#include "platform/GuiTestSupport.h"
#include "platform/Keyboard.h"
#include "platform/RuntimeException.h"
#include "shell/MenuItemGetters.h"
#include "shell/WindowMenuItem.h"

#include <QAction>
#include <QTest>
#include <stdexcept>

namespace {

using shelltest::AppTest;
using shelltest::build;

// Collects the names of the menu's direct children in their order; a menu with no items gives an
// empty list.
QStringList namesOf(const platform::MenuItem& menu)
{
    QStringList names;
    for (int i = 0; i < menu.count(); ++i)
        names << menu.item(i)->name();
    return names;
}

class AppMenusTest : public AppTest {
protected:
    // Launch, then one update, so enabled and visible states already reflect the fixture's
    // services and `online` flag before the first read.
    void launchAndUpdate()
    {
        launch();
        app->updateMenus();
    }
    // Both look the item up afresh in the application's menu bar, so they need start or launch
    // first.
    bool enabled(const char* name) const { return item(QString::fromLatin1(name))->isEnabled(); }
    bool visible(const char* name) const { return item(QString::fromLatin1(name))->isVisible(); }
};

TEST_F(AppMenusTest, TheProductMenusAreMergedIntoTheSharedBar)
{
    launch();
    const auto bar = app->menuBar();
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i)
        captions << bar->item(i)->caption();
    // The product menus sit between the shared ones, so the order here fixes the indexes used
    // below: 0 is File, 1 Edit, 4 Window, 5 Help.
    EXPECT_EQ(captions, (QStringList{"File", "Edit", "Tag", "View", "Window", "Help"}));
    EXPECT_EQ(namesOf(*bar->item(4)),
              (QStringList{"WindowMinimize", "WindowZoom", "WindowBringAllToFront", "UntitledItem",
                           "WindowTakePictureMenu", "UntitledItem", "WindowMainMenu", "TagsWindow",
                           "ReportsWindow", "WindowLogMenu", "WindowMemoryMenu"}));
    EXPECT_EQ(item(QStringLiteral("WindowMainMenu"))->shortcut(), QStringLiteral("cmd-T"));
    // The Help menu opens with the tour item, and the merged Edit menu ends with EditSlice.
    EXPECT_EQ(bar->item(5)->item(0)->name(), QStringLiteral("RidezuTour"));
    EXPECT_EQ(bar->item(1)->item(bar->item(1)->count() - 1)->name(), QStringLiteral("EditSlice"));

    EXPECT_EQ(item(QStringLiteral("AppleAbout"))->caption(), QStringLiteral("About Hourmark"));
    EXPECT_EQ(item(QStringLiteral("HelpMainMenu"))->caption(), QStringLiteral("Hourmark Help"));
    EXPECT_EQ(MenuItemGetters::FileUninstallMenu()->caption(), QStringLiteral("Uninstall Hourmark"));
    // The Uninstall item is a direct child of the File menu, not of a submenu.
    EXPECT_EQ(MenuItemGetters::FileUninstallMenu()->parent(), bar->item(0).get());
    EXPECT_FALSE(MenuItemGetters::GoOrvelleMenu()->isVisible());
    EXPECT_TRUE(bar->item(0)->child(QStringLiteral("FileQuit"))) << "Quit stays reachable on Linux";
}

TEST_F(AppMenusTest, GettersFindItemsByNameWithoutRegardToCase)
{
    // No application object exists before start, so a getter throws rather than answering null.
    EXPECT_THROW(MenuItemGetters::HelpMainMenu(), platform::NilObjectException);
    start();
    EXPECT_EQ(MenuItemGetters::menuAlertBetas()->name(), QStringLiteral("menuAlertBetas"));
    // find matches names without regard to case and answers the same shared item as the named
    // getter.
    EXPECT_EQ(MenuItemGetters::find(QStringLiteral("MENUALERTBETAS")), MenuItemGetters::menuAlertBetas());
    EXPECT_TRUE(MenuItemGetters::WindowMemoryMenu());
    EXPECT_TRUE(MenuItemGetters::WindowLogMenu());
    // An unknown name gives nullptr; only the named getters throw.
    EXPECT_EQ(MenuItemGetters::find(QStringLiteral("NoSuchItem")), nullptr);
}

TEST_F(AppMenusTest, OnlineItemsNeedTheNetworkOrTheOptionKey)
{
    const char* onlineItems[] = {"HelpSendRequestMenu", "GoVersionsMenu", "HelpVersionHistoryMenu",
                                 "GoIncompatibilitiesMenu", "GoOrvelleMenu"};
    launchAndUpdate();
    for (const char* name : onlineItems)
        EXPECT_TRUE(enabled(name)) << name;
    // `online` is what the fixture's networkConnected service answers, and it only takes effect at
    // the next update.
    online = false;
    app->updateMenus();
    for (const char* name : onlineItems)
        EXPECT_FALSE(enabled(name)) << name;
    // Holding Alt enables the online items even without a network.
    platform::Keyboard::setModifiersForTesting(Qt::AltModifier);
    app->updateMenus();
    for (const char* name : onlineItems)
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(AppMenusTest, TheBetaItemShowsForBetasOrTheOptionKeyAndFlipsTheSetting)
{
    launchAndUpdate();
    // SetUp's build(1, 3, 0, 3) counts as a final build here, so the item stays hidden without
    // Alt.
    EXPECT_FALSE(visible("menuAlertBetas")) << "a final build hides it";
    platform::Keyboard::setModifiersForTesting(Qt::AltModifier);
    app->updateMenus();
    EXPECT_TRUE(visible("menuAlertBetas"));
    EXPECT_FALSE(item(QStringLiteral("menuAlertBetas"))->isChecked());

    item(QStringLiteral("menuAlertBetas"))->choose();
    // With Alt released the item still shows, since the setting the choice turned on keeps it
    // visible.
    platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
    app->updateMenus();
    EXPECT_TRUE(visible("menuAlertBetas"));
    EXPECT_TRUE(item(QStringLiteral("menuAlertBetas"))->isChecked());
    // Read back from disk the setting is text, so it is compared as the string "true".
    EXPECT_EQ(stored(QStringLiteral("Display Settings"))->OVValue(QStringLiteral("AlertBetas")).toString(),
              QStringLiteral("true"));
    // A second choice turns the stored setting back to "false".
    item(QStringLiteral("menuAlertBetas"))->choose();
    EXPECT_EQ(stored(QStringLiteral("Display Settings"))->OVValue(QStringLiteral("AlertBetas")).toString(),
              QStringLiteral("false"));
}

TEST_F(AppMenusTest, TheMemoryWindowItemShowsInDebugModeOnly)
{
    launchAndUpdate();
    EXPECT_FALSE(visible("WindowMemoryMenu"));
    OVLog::setDebugMode(true);
    app->updateMenus();
    EXPECT_TRUE(visible("WindowMemoryMenu"));
}

TEST_F(AppMenusTest, CommandsWhoseWindowsDoNotExistYetStayDisabled)
{
    launch();
    // Removing the tour service after launch disables RidezuTour; the other listed items have no
    // service at all, since start() installs none for them.
    app->services().showTourWindow = nullptr;
    app->updateMenus();
    for (const char* name : {"AppleAbout", "EditPreferences", "RidezuTour", "ReportsWindow", "TagsWindow",
                             "WindowLogMenu", "WindowTakePictureMenu", "HelpMainMenu", "HelpWithWindowMenu",
                             "HelpSupportMenu", "HelpDownloadMenu", "TagInterruption", "TagsOff"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(visible("MenuShowTip"));
    // These stay enabled with no extra service: the main window service, page setup, the
    // uninstaller from the launch, and the window and quit commands.
    for (const char* name :
         {"WindowMainMenu", "PageSetup", "FileUninstallMenu", "WindowBringAllToFront", "FileQuit"})
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(AppMenusTest, InstalledServicesEnableTheirCommandsAndRunThem)
{
    start();
    AppServices& services = app->services();
    // Services are installed between start and launch, so the launch and the first update already
    // see them.
    services.showAboutWindow = [this] { calls << QStringLiteral("about"); };
    services.showLogWindow = [this] { calls << QStringLiteral("log window"); };
    services.helpRegistered = [] { return true; };
    services.openHelpFile = [this](const QString& page) {
        calls << QStringLiteral("help file '%1'").arg(page);
    };
    services.openHelpPage = [this](const QString& title) { calls << QStringLiteral("help page ") + title; };
    app->launch();
    app->updateMenus();
    // Clears the launch's own calls, such as the main window and tour, so only the chosen commands
    // are compared.
    calls.clear();
    for (const char* name : {"AppleAbout", "WindowLogMenu", "HelpMainMenu", "HelpSupportMenu"}) {
        EXPECT_TRUE(enabled(name)) << name;
        item(QString::fromLatin1(name))->choose();
    }
    item(QStringLiteral("GoVersionsMenu"))->choose();
    // HelpMainMenu opens the help file with an empty page, HelpSupportMenu opens a titled help
    // page, and GoVersionsMenu runs the version check with asked set to true, shown as 1.
    EXPECT_EQ(calls, (QStringList{"about", "log window", "help file ''", "help page Contact Tech Support",
                                  "version check 1"}));
}

// On a US keyboard under X, Ctrl+Shift+/ reaches Qt as the key "?" with Ctrl and Shift held,
// and Qt's X key mapper offers the shortcuts the combinations that press stands for: Ctrl+Shift+/
// and, the Shift spent on the "?", Ctrl+?. A test's key event carries no native key code, so
// Qt takes it literally: each of those combinations goes as an event of its own, and together
// they must run the command exactly once.
TEST_F(AppMenusTest, TheHelpShortcutsWorkOnLinuxKeyboards)
{
    start();
    QPointer<platform::Window> main;
    AppServices& services = app->services();
    services.showMainWindow = [&] {
        main = new platform::Window(platform::Window::Kind::Document);
        main->show();
    };
    bool helpReady = false;
    services.helpRegistered = [&] { return helpReady; };
    services.openHelpFile = [this](const QString& page) { calls << QStringLiteral("help '%1'").arg(page); };
    app->launch();
    ASSERT_TRUE(main);
    guitest::activate(*main);
    // Disabled by the last update: only the update that each shortcut runs first enables it.
    app->updateMenus();
    ASSERT_FALSE(enabled("HelpMainMenu"));
    helpReady = true;

    // The menu shows Ctrl+?, while the press below arrives as separate key events.
    EXPECT_EQ(item(QStringLiteral("HelpMainMenu"))->action()->shortcut().toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+?"))
        << "the menu shows what the user presses";
    const struct {
        const char* press;
        QList<QKeyCombination> offered;
    } presses[] = {
        {"Ctrl+Shift+/", {Qt::CTRL | Qt::SHIFT | Qt::Key_Slash, Qt::CTRL | Qt::Key_Question}},
        {"F1", {QKeyCombination(Qt::Key_F1)}},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.press);
        // Disabled before each press, so the command can run only if the update the shortcut
        // triggers first enables it, which `helpReady` now allows.
        item(QStringLiteral("HelpMainMenu"))->setEnabled(false);
        calls.clear();
        // Every combination of a press is sent, yet the expected calls hold exactly one help call,
        // so duplicates must not run the command twice.
        for (const QKeyCombination keys : press.offered)
            QTest::keyClick(main.data(), keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(calls, QStringList{"help ''"});
    }
}

TEST_F(AppMenusTest, WithoutASettingsModelThereAreNoPreferences)
{
    launch();
    app->services().showPreferencesWindow = [] {};
    // The settings model is taken away after launch; the next update disables Preferences and
    // changes its caption even though a preferences service exists.
    DesktopAppGlobals::framework().setSettingsModel(nullptr);
    app->updateMenus();
    EXPECT_FALSE(enabled("EditPreferences"));
    EXPECT_EQ(item(QStringLiteral("EditPreferences"))->caption(), QStringLiteral("No Preferences"));
}

TEST_F(AppMenusTest, TheInterruptionItemFollowsTheSession)
{
    bool interrupted = false;
    bool canInterrupt = false;
    bool activeSlice = false;
    start();
    AppServices::Session& session = app->services().session;
    session.isInterrupted = [&] { return interrupted; };
    session.canInterrupt = [&] { return canInterrupt; };
    session.hasActiveSlice = [&] { return activeSlice; };
    session.startInterruption = [&] { calls << QStringLiteral("start interruption"); };
    session.finishInterruption = [&] { calls << QStringLiteral("finish interruption"); };
    app->launch();
    calls.clear();

    app->updateMenus();
    EXPECT_EQ(item(QStringLiteral("TagInterruption"))->caption(), QStringLiteral("Start Interruption…"));
    EXPECT_FALSE(enabled("TagInterruption"));
    EXPECT_FALSE(enabled("TagsOff"));

    // With a slice running and an interruption possible, TagInterruption becomes enabled, but
    // TagsOff still needs a bound handler.
    canInterrupt = activeSlice = true;
    app->updateMenus();
    EXPECT_TRUE(enabled("TagInterruption"));
    EXPECT_FALSE(enabled("TagsOff")) << "a running slice, but nothing turns the tags off";
    // A bound handler that answers true is what the next update needs to enable TagsOff.
    app->bindMenuHandler(QStringLiteral("TagsOff"), [] { return true; });
    app->updateMenus();
    EXPECT_TRUE(enabled("TagsOff"));
    item(QStringLiteral("TagInterruption"))->choose();

    canInterrupt = false;
    // Once interrupted, the same item becomes Finish Interruption and stays enabled even though
    // `canInterrupt` is false.
    interrupted = true;
    app->updateMenus();
    EXPECT_EQ(item(QStringLiteral("TagInterruption"))->caption(), QStringLiteral("Finish Interruption"));
    EXPECT_TRUE(enabled("TagInterruption"));
    item(QStringLiteral("TagInterruption"))->choose();
    EXPECT_EQ(calls, (QStringList{"start interruption", "finish interruption"}));
}

TEST_F(AppMenusTest, AFailureWhileEnablingIsNotPutBeforeTheUser)
{
    start();
    // The session query throws while menus are updated; the update must go on.
    app->services().session.isInterrupted = []() -> bool { throw std::runtime_error("no session"); };
    app->launch();
    app->updateMenus();
    // No entry the update logs may be above level 1, so the failure reaches no log level above
    // that.
    for (const auto& entry : log.entries)
        EXPECT_LE(entry.first, 1) << entry.second.toStdString();
}

TEST_F(AppMenusTest, TheTagSummaryItemShowsOrClosesTheTagsWindow)
{
    start();
    app->services().showTagsWindow = [this] { calls << QStringLiteral("show tags"); };
    app->services().closeTagsWindow = [this] { calls << QStringLiteral("close tags"); };
    app->launch();
    calls.clear();
    // The window is not marked visible yet, so this choice shows it.
    item(QStringLiteral("TagsWindow"))->choose();
    // Marks the tags window as visible directly; the next update checks the item and the next
    // choice closes the window.
    app->TagsWindowVisible = true;
    app->updateMenus();
    EXPECT_TRUE(item(QStringLiteral("TagsWindow"))->isChecked());
    item(QStringLiteral("TagsWindow"))->choose();
    EXPECT_EQ(calls, (QStringList{"show tags", "close tags"}));
}

TEST_F(AppMenusTest, WebPagesAreAddressedOnTheApplicationServer)
{
    launch();
    app->GoOrvelleMenuAction();
    app->SendHelpRequest();
    app->HelpVersionHistoryMenuAction();
    // Each page is built from the server, the framework name as product and, for the history, the
    // version's first two parts.
    EXPECT_EQ(opened,
              (QStringList{"https://updates.hourmark.invalid/main.php?product=Hourmark",
                           "https://updates.hourmark.invalid/support.php?product=Hourmark",
                           "https://updates.hourmark.invalid/history.php?product=Hourmark&version=1.3"}));
    opened.clear();

    // With AlertBetas on, the history URL of a final build gains a beta parameter; a pre-release
    // such as build(1, 3, 0, 2, 3) passes its own number, 3.
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("AlertBetas"), true);
    app->HelpVersionHistoryMenuAction();
    BuildSettings::setVersion(build(1, 3, 0, 2, 3));
    app->HelpVersionHistoryMenuAction();
    // A stored ApplicationServer replaces the default server, and the space in the new name is
    // percent-encoded as %20.
    DesktopAppGlobals::framework().settingsModel(true)->setOVValue(QStringLiteral("ApplicationServer"),
                                                                   QStringLiteral("http://example.invalid/"));
    DesktopAppGlobals::framework().setName(QStringLiteral("Hour Mark"));
    app->GoOrvelleMenuAction();
    EXPECT_EQ(
        opened,
        (QStringList{"https://updates.hourmark.invalid/history.php?product=Hourmark&version=1.3&beta=0.5",
                     "https://updates.hourmark.invalid/history.php?product=Hourmark&version=1.3&beta=3",
                     "http://example.invalid/main.php?product=Hour%20Mark"}));
}

TEST_F(AppMenusTest, TakePictureTakesTheFrontmostWindowThatDoesNotFloat)
{
    start();
    QStringList pictured;
    app->services().savePicture = [&](platform::Window& window) { pictured << window.title(); };
    app->launch();
    auto* floating = new platform::Window(platform::Window::Kind::Floating);
    floating->setTitle(QStringLiteral("Tags"));
    floating->show();
    // With only a floating window on screen there is nothing to picture: the action answers false
    // and savePicture is not called.
    EXPECT_FALSE(app->WindowTakePictureMenuAction());

    auto* document = new platform::Window(platform::Window::Kind::Document);
    document->setTitle(QStringLiteral("Reports"));
    document->show();
    // The floating window is brought to the front, yet the document behind it is the one pictured.
    floating->bringToFront();
    EXPECT_TRUE(app->WindowTakePictureMenuAction());
    EXPECT_EQ(pictured, QStringList{"Reports"});
}

TEST_F(AppMenusTest, ThePageSetupIsMadeOnceAndItsCommandRunsItsDialog)
{
    launch();
    // PageSetup answers the same object on every call.
    EXPECT_EQ(&app->PageSetup(), &app->PageSetup());
    // Offscreen, nobody answers: the dialog goes away unconfirmed and nothing is saved.
    EXPECT_TRUE(app->PageSetupAction());
    // The dialog was not confirmed, so no Printing settings file was written.
    EXPECT_FALSE(QFile::exists(settingsFile(QStringLiteral("Printing"))));
}

} // namespace

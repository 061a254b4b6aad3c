#include "shell/OVDesktopApp.h"

#include "core/OVAppLog.h"
#include "core/OVCrashWatcher.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVLogEventHandler.h"
#include "core/OVSystemConsolePrinter.h"
#include "core/OVUninstaller.h"
#include "platform/AfterFirstPaint.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "platform/SystemConsole.h"
#include "platform/Window.h"
#include "platform/WindowList.h"
#include "records/OVDatabaseException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/MenuItemGetters.h"
#include "shell/MenuStrings.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFStrings.h"
#include "shell/OVFramework.h"
#include "shell/OVUpgradeManager.h"
#include "shell/PostLaunchTimer.h"
#include "shell/WindowMenuItem.h"
#include "shell/WindowMenuManager.h"
#include "shell/memoryWin.h"

#include <QUrl>
#include <algorithm>
#include <utility>

namespace {

const QString kErrorWindowPopperName = QStringLiteral("ErrorWindowPopper");
const QString kErrorWindowLevel = QStringLiteral("ErrorWindowLevel");
const QString kAlertBetas = QStringLiteral("AlertBetas");
const QString kDefaultsSet = QStringLiteral("DefaultsSet");
const QString kInstalled = QStringLiteral("Installed");

bool prefIsTrue(const QString& key)
{
    return OVModelGlobals::displayPrefsModel()->OVValue(key).toBool();
}

void setPref(const QString& key, const QVariant& value)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(key, value);
}

void setEnabled(const std::shared_ptr<platform::MenuItem>& item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

void setVisible(const std::shared_ptr<platform::MenuItem>& item, bool visible)
{
    if (item)
        item->setVisible(visible);
}

// The error window learns how to alert the user (which levels, whether in the background, with
// a beep) from the display preferences, which the launch reads and completes only after the
// window's sink exists. What the launch logs before then (a settings file kept aside, say) would
// meet preferences not yet there and, in the background, be hidden for good: the sink holds it
// until the launch has them, or is left early.
class AlertsHeld final {
public:
    AlertsHeld() : mySink(OVLog::handler(kErrorWindowPopperName))
    {
        if (mySink)
            mySink->hold();
    }
    ~AlertsHeld() { release(); }
    AlertsHeld(const AlertsHeld&) = delete;
    AlertsHeld& operator=(const AlertsHeld&) = delete;

    void release()
    {
        if (const auto sink = std::exchange(mySink, nullptr))
            sink->release();
    }

private:
    std::shared_ptr<OVLogEventHandler> mySink;
};

} // namespace

OVDesktopApp::OVDesktopApp() = default;

OVDesktopApp::~OVDesktopApp() = default;

// ---- launch ---------------------------------------------------------------------------

void OVDesktopApp::onOpen()
{
    // Every folder, file name, window title and caption derived from the name comes after
    // this line.
    QString name = Name();
    if (name.isEmpty())
        name = QStringLiteral("Untitled Application");
    DesktopAppGlobals::framework().setName(name);
    // Nothing of the program works without its folders; it says so and ends instead of
    // dying of the first file it cannot write.
    if (!foldersAreUsable()) {
        for (const auto& [failure, location] : std::exchange(myEarlyFailures, {}))
            platform::SystemConsole::writeLine(location + QStringLiteral(": ") +
                                               OVException::messageOf(failure));
        quit(1);
        return;
    }

    SetStandardErrorHandling();
    AlertsHeld alertsHeld;
    for (const auto& [failure, location] : std::exchange(myEarlyFailures, {}))
        OVLog::process(failure, location, false);
    call(myServices.registerHelpFiles, false);
    setVisible(MenuItemGetters::GoOrvelleMenu(), false);

    // The product attaches its settings files here; a second copy that must not run ends the
    // launch inside it.
    Open();

    SetDisplayDefaults();
    if (!prefIsTrue(kInstalled)) {
        // Before any step registers: a first install has no last version to compare with.
        OVUpgradeManager::setFirstInstall(true);
        setPref(kInstalled, true);
    }
    SetupUpgrades();
    // The error window's sink was made before the display preferences had their file; now
    // the stored level applies; reading it back rewrites nothing.
    if (const auto sink = OVLog::handler(kErrorWindowPopperName))
        sink->setLevel(OVModelGlobals::displayPrefsModel()->OVValue(kErrorWindowLevel).toInt());
    alertsHeld.release();
    // After Open, which decides whether there is an uninstaller to name.
    MenuStrings::prepareMenus();
    myPostLaunch = std::make_unique<PostLaunchTimer>([this] { OpeningIsComplete(); });
    if (BuildSettings::version().isPreRelease())
        setPref(kAlertBetas, true);
}

void OVDesktopApp::logOnceOpen(std::exception_ptr failure, const QString& location)
{
    if (failure)
        myEarlyFailures.append({std::move(failure), location});
}

bool OVDesktopApp::foldersAreUsable()
{
    try {
        // A folder that exists but cannot take files (its permissions, a read-only mount)
        // stops the program as one that cannot be made does.
        OVFolders::checkWritable(OVFolders::prefFolder());
        OVFolders::checkWritable(OVFolders::dataFolder());
        OVFolders::checkWritable(OVFolders::logFolder());
        return true;
    } catch (const std::exception& error) {
        const auto* runtime = dynamic_cast<const platform::RuntimeException*>(&error);
        const QString problem = runtime ? runtime->message() : QString::fromUtf8(error.what());
        platform::SystemConsole::writeLine(problem);
        platform::MessageRequest alert;
        alert.title = DesktopAppGlobals::framework().name();
        alert.message = problem;
        alert.buttons = {kQuitButton()};
        alert.defaultButton = 0;
        alert.icon = platform::MessageRequest::Icon::Stop;
        platform::Dialogs::showMessage(alert);
        return false;
    }
}

QString OVDesktopApp::kQuitButton()
{
    return platform::localized("OVDesktopApp.kQuitButton", "Quit");
}

void OVDesktopApp::SetStandardErrorHandling()
{
    OVLog::log().remember(40);
    if (myServices.makeErrorWindowSink)
        OVLog::AddHandler(myServices.makeErrorWindowSink());
    OVLog::AddHandler(std::make_shared<OVSystemConsolePrinter>(false));
    OVLog::setBugReportAddress(BuildSettings::errorReportAddress());
}

// A file kept aside for a damaged line still holds the user's other choices: the defaults
// fill only what it did not hold.
void OVDesktopApp::SetDisplayDefaults()
{
    if (!displayDefaultsWanted())
        return;
    const auto prefs = OVModelGlobals::displayPrefsModel();
    prefs->setDefaultValue(kErrorWindowLevel, 3);
    prefs->setDefaultValue(QStringLiteral("DebugMode"), false);
    prefs->setDefaultValue(QStringLiteral("BeepOnError"), true);
    prefs->setDefaultValue(QStringLiteral("alertInBG"), true);
    setPref(kDefaultsSet, true);
}

bool OVDesktopApp::displayDefaultsWanted() const
{
    return !prefIsTrue(kDefaultsSet) || myDisplaySettingsKeptAside;
}

void OVDesktopApp::setErrorWindowLevel(int level)
{
    setPref(kErrorWindowLevel, level);
    if (const auto sink = OVLog::handler(kErrorWindowPopperName))
        sink->setLevel(level);
}

void OVDesktopApp::onNewDocument()
{
    OVUpgradeManager::Upgrade();
    NewDocument();
    StartNetworkServices();
}

// The document is not opened: the program has no documents of its own.
void OVDesktopApp::onOpenDocument(const QString& path)
{
    OVUpgradeManager::Upgrade();
    OpenDocument(path);
    StartNetworkServices();
}

// The first checks set up a secure connection, a third of what the launch costs up to the
// painted window: they wait until the window the document opened in front has painted.
void OVDesktopApp::StartNetworkServices()
{
    if (myNetworkServicesStarted)
        return;
    myNetworkServicesStarted = true;
    myNetworkServicesStart =
        std::make_unique<platform::AfterFirstPaint>(platform::WindowList::front(), [this] {
            // A quit that came first releases the schedules as the loop ends: none may start after.
            if (isQuitting())
                return;
            call(myServices.startVersionSchedule);
            call(myServices.startIncompatibilitySchedule);
            call(myServices.checkVersion, false);
            call(myServices.showIncompatibilities, false);
        });
}

void OVDesktopApp::OpeningIsComplete()
{
    // The timer is being fired; it may go, since nothing of it runs after this action.
    myPostLaunch.reset();
    OpenComplete();
    myLaunchComplete = true;
}

void OVDesktopApp::onActivate()
{
    Activate();
}

// Releasing the watcher deletes the crash tracker: the mark of a proper quit. Nothing else
// is saved here; every model saved each change when it was made.
void OVDesktopApp::onClose()
{
    call(myServices.session.stopTracking);
    myCrashWatcher.reset();
    Close();
}

// A user's action that the data file refused (a full disk) is the user's to know, not a
// fault of the program's that only debug mode shows.
bool OVDesktopApp::onUnhandledException(std::exception_ptr error)
{
    return OVLog::HandleUnhandledException(OVDatabaseException::shownToUser(error));
}

// ---- menus ----------------------------------------------------------------------------

void OVDesktopApp::onEnableMenuItems()
{
    try {
        EnableMenuItems();
        const auto bar = menuBar();
        if (!OVBasicMenuBar::isInstance(bar.get()))
            return;
        enableApplicationItems();
        disableCommandsWithoutService();
    } catch (const std::exception& error) {
        // Enabling runs before every menu opens; a failure there must not put an error in
        // front of the user each time. The items not reached keep their state.
        OVLog::AddDebugEntry(QStringLiteral("Menu enabling stopped: ") + QString::fromUtf8(error.what()));
    }
}

void OVDesktopApp::enableApplicationItems()
{
    using namespace MenuItemGetters;
    setVisible(WindowMemoryMenu(), OVLog::debugMode());

    const bool helpReady = myServices.helpRegistered && myServices.helpRegistered();
    setEnabled(HelpMainMenu(), helpReady);
    setEnabled(HelpWithWindowMenu(), helpReady);
    setEnabled(HelpSupportMenu(), helpReady);

    if (!DesktopAppGlobals::framework().settingsModel(false)) {
        if (const auto preferences = EditPreferences()) {
            preferences->setEnabled(false);
            preferences->setCaption(MenuStrings::kNoPreferences());
        }
    }

    const bool optionKey = platform::Keyboard::optionKey();
    const bool online = (myServices.networkConnected && myServices.networkConnected()) || optionKey;
    for (const auto& item : {HelpSendRequestMenu(), GoVersionsMenu(), HelpVersionHistoryMenu(),
                             HelpDownloadMenu(), GoIncompatibilitiesMenu(), GoOrvelleMenu()})
        setEnabled(item, online);

    setVisible(MenuShowTip(), myServices.tipsEnabled && myServices.tipsEnabled());

    const bool betas = prefIsTrue(kAlertBetas);
    if (const auto alertBetas = menuAlertBetas()) {
        alertBetas->setVisible(optionKey || betas || BuildSettings::version().isPreRelease());
        alertBetas->setChecked(betas);
    }
}

// A command whose window or service is not part of the program yet stays disabled instead
// of doing nothing when chosen.
void OVDesktopApp::disableCommandsWithoutService()
{
    const auto bar = menuBar();
    const auto disableUnless = [&bar](const char* name, bool available) {
        if (!available)
            setEnabled(bar->find(QString::fromLatin1(name)), false);
    };
    disableUnless("AppleAbout", bool(myServices.showAboutWindow));
    disableUnless("EditPreferences", bool(myServices.showPreferencesWindow));
    disableUnless("GoIncompatibilitiesMenu", bool(myServices.showIncompatibilities));
    disableUnless("GoVersionsMenu", bool(myServices.checkVersion));
    disableUnless("HelpDownloadMenu", bool(myServices.downloadURL));
    disableUnless("MenuShowTip", bool(myServices.showNextTip));
    disableUnless("WindowLogMenu", bool(myServices.showLogWindow));
    disableUnless("WindowMainMenu", bool(myServices.showMainWindow));
    disableUnless("WindowTakePictureMenu", bool(myServices.savePicture));
    disableUnless("RidezuTour", bool(myServices.showTourWindow));
    disableUnless("ReportsWindow", bool(myServices.showReportsWindow));
    disableUnless("TagsWindow", bool(myServices.showTagsWindow));
}

bool OVDesktopApp::AppleAboutAction()
{
    call(myServices.showAboutWindow);
    return false;
}

bool OVDesktopApp::EditPreferencesAction()
{
    call(myServices.showPreferencesWindow);
    return false;
}

bool OVDesktopApp::FileUninstallMenuAction()
{
    // Without an uninstaller the item is hidden; reaching here anyway is a fault to log.
    platform::deref(DesktopAppGlobals::framework().uninstaller().get(), "uninstaller").uninstall();
    return false;
}

bool OVDesktopApp::GoIncompatibilitiesMenuAction()
{
    call(myServices.showIncompatibilities, true);
    return false;
}

bool OVDesktopApp::GoOrvelleMenuAction()
{
    openServerPage(QStringLiteral("/main.php?product=\\1"), {nameForAddress()});
    return false;
}

bool OVDesktopApp::GoVersionsMenuAction()
{
    call(myServices.checkVersion, true);
    return false;
}

bool OVDesktopApp::HelpDownloadMenuAction()
{
    if (myServices.downloadURL)
        platform::DesktopServices::openOrTell(QUrl(myServices.downloadURL(), QUrl::TolerantMode));
    return false;
}

bool OVDesktopApp::HelpMainMenuAction()
{
    call(myServices.openHelpFile, QString());
    return false;
}

bool OVDesktopApp::HelpSendRequestMenuAction()
{
    SendHelpRequest();
    return false;
}

bool OVDesktopApp::HelpSupportMenuAction()
{
    call(myServices.openHelpPage, OVFStrings::xHelpContact());
    return false;
}

bool OVDesktopApp::HelpVersionHistoryMenuAction()
{
    QString beta;
    if (prefIsTrue(kAlertBetas)) {
        const double number = std::max<double>(BuildSettings::version().nonRelease, 0.5);
        beta = QStringLiteral("&beta=") + QString::number(number);
    }
    // Both values travel as one text, which the filler splits at "|".
    openServerPage(QStringLiteral("/history.php?product=\\1&version=\\2"),
                   {nameForAddress() + QLatin1Char('|') + BuildSettings::version().shortVersion()}, beta);
    return false;
}

bool OVDesktopApp::HelpWithWindowMenuAction()
{
    call(myServices.openHelpFile, QString());
    return false;
}

bool OVDesktopApp::MenuAlertBetasAction()
{
    setPref(kAlertBetas, !prefIsTrue(kAlertBetas));
    return false;
}

bool OVDesktopApp::MenuShowTipAction()
{
    call(myServices.showNextTip, false);
    return false;
}

bool OVDesktopApp::WindowBringAllToFrontAction()
{
    WindowMenuManager::BringAllToFront();
    return false;
}

bool OVDesktopApp::WindowLogMenuAction()
{
    call(myServices.showLogWindow);
    return true;
}

bool OVDesktopApp::WindowMainMenuAction()
{
    ShowMainWindow();
    return true;
}

bool OVDesktopApp::WindowMemoryMenuAction()
{
    memoryWin::instance().bringToFront();
    return true;
}

bool OVDesktopApp::WindowTakePictureMenuAction()
{
    if (!myServices.savePicture)
        return false;
    for (platform::Window* window : platform::WindowList::frontToBack()) {
        if (!window->isFloating()) {
            myServices.savePicture(*window);
            return true;
        }
    }
    return false;
}

void OVDesktopApp::ShowMainWindow()
{
    call(myServices.showMainWindow);
}

void OVDesktopApp::BringToFront()
{
    bringToFront();
}

void OVDesktopApp::SendHelpRequest()
{
    openServerPage(QStringLiteral("/support.php?product=\\1"), {nameForAddress()});
}

void OVDesktopApp::openServerPage(const QString& pathTemplate, const QStringList& values,
                                  const QString& suffix) const
{
    const QString address =
        BuildSettings::applicationServer() + OVLog::fillintheBlanks(pathTemplate, values) + suffix;
    // What the browser makes of it is not ours to know; that no browser took it is.
    platform::DesktopServices::openOrTell(QUrl(address, QUrl::TolerantMode));
}

QString OVDesktopApp::nameForAddress()
{
    return DesktopAppGlobals::framework().name().replace(QLatin1Char(' '), QStringLiteral("%20"));
}

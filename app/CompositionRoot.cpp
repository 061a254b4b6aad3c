#include "app/CompositionRoot.h"

#include "app/SheetsInstall.h"
#include "app/TrackingWindowOpener.h"
#include "appwindows/AboutWin.h"
#include "appwindows/HelpRunner.h"
#include "appwindows/OVTips.h"
#include "appwindows/PreferencesWin.h"
#include "appwindows/RidezuTourWindow.h"
#include "editors/OVModelEditorGlobals.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TagsFloater.h"
#include "online/IncompatibilityInterface.h"
#include "online/OnlineHooks.h"
#include "online/VersionGlobals.h"
#include "platform/Application.h"
#include "records/OVDatabaseException.h"
#include "records/OVModel.h"
#include "reports/ReportsWindow.h"
#include "sheets/WindowHider.h"
#include "shell/App.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/OldTagRemover.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/Models.h"

void CompositionRoot::registerViewItemMaker()
{
    HMTagInfo::registerWithViewItems();
}

void CompositionRoot::installServices(AppServices& services)
{
    // The program's one undo history, kept by the commands that make its windows: a window
    // that closes leaves it to the next, and every window undoes the same actions in one order.
    const auto history = std::make_shared<OVUserActionHistory>();
    const auto showMain = [history] { MainWindow::instance(history).bringToFront(); };
    const auto opener =
        std::make_shared<TrackingWindowOpener>(showMain, [] { return MainWindow::existing() != nullptr; });
    services.showMainWindow = [showMain, opener] {
        showMain();
        // The main window made the session: what starts running after it closed opens it again.
        opener->listenTo(Models::Session());
    };
    TagsFloater::install(services);
    services.showReportsWindow = [history] { ReportsWindow::instance(history).bringToFront(); };
    ReportsWindow::installAsReportEditor(history);
    services.savePicture = [](platform::Window& window) { OVModelEditorGlobals::savePicture(window); };
    SheetsInstall::install(services);
    HMTagCanvas::setRemoverOpener([](HMTagCanvas& canvas) { OldTagRemover::openOn(canvas); });
    HMSessionHooks::installShowMainWindow(services.showMainWindow);
    HMSessionHooks::installBringToFront([] { platform::Application::current().bringToFront(); });

    // Preferences, about and help.
    services.showAboutWindow = [] { AboutWin::instance().bringToFront(); };
    services.showPreferencesWindow = [] { PreferencesWin::instance().bringToFront(); };
    services.showTourWindow = [] { RidezuTourWindow::instance().bringToFront(); };
    services.registerHelpFiles = [](bool retrying) { HelpRunner::RegisterHelpFiles(retrying); };
    services.helpRegistered = [] { return HelpRunner::Registered(); };
    services.openHelpFile = [](const QString& page) { HelpRunner::openHelpFile(page); };
    services.openHelpPage = [](const QString& title) { HelpRunner::OpenHelpPage(title); };
    services.uninstallHelp = [] { HelpRunner::UninstallHelp(); };
    HMSessionHooks::installSettings([](const QString& key) {
        const auto settings = DesktopAppGlobals::framework().settingsModel(false);
        return settings ? settings->OVValue(key) : QVariant();
    });

    // No tips file is assigned, so tips stay off and their menu item hidden.
    services.tipsEnabled = [] { return OVTips::TipsEnabled(); };
    services.showNextTip = [](bool wrap) { OVTips::ShowNextTip(wrap); };

    // The session opens the data file on first use, so each call reaches it only when asked.
    services.session.isInterrupted = [] { return Models::Session()->isInterrupted(); };
    services.session.canInterrupt = [] { return Models::Session()->CanInterrupt(); };
    services.session.hasActiveSlice = [] { return Models::Session()->ActiveSlice() != nullptr; };
    services.session.startInterruption = [] { Models::Session()->StartInterruption(); };
    services.session.finishInterruption = [] { Models::Session()->FinishInterruption(); };
    // A quit leaves no slice running. A failure is told as any change the file refuses: the
    // quit goes on, and the next launch ends the slice.
    services.session.stopTracking = [] {
        const auto session = Models::SessionIfMade();
        if (!session)
            return;
        const platform::Application* app = platform::Application::instance();
        if (app && app->isForcedQuit()) {
            session->StopTrackingAtForcedQuit();
            return;
        }
        try {
            session->StopTracking();
        } catch (const std::exception&) {
            OVDatabaseException::report(std::current_exception(), QStringLiteral("HMSession.StopTracking"));
        }
    };

    // The online checks ask the same connection test that enables their menu items.
    OnlineHooks::installNetworkTest(services.networkConnected);
    OnlineHooks::installAlertPresenter([](QWidget& window) { WindowHider::showAsError(&window); });
    services.startVersionSchedule = [] { VersionGlobals::startSchedule(); };
    services.startIncompatibilitySchedule = [] { IncompatibilityInterface::startSchedule(); };
    services.checkVersion = [](bool explicitly) { VersionGlobals::check(explicitly); };
    services.showIncompatibilities = [](bool explicitly) {
        IncompatibilityInterface::showIncompatibilities(explicitly);
    };
    services.downloadURL = [] { return VersionGlobals::downloadURL(); };
}

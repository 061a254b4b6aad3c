#include "core/OVCrashWatcher.h"
#include "editors/OVModelEditorGlobals.h"
#include "mainwindow/MainWindow.h"
#include "platform/GuiApplication.h"
#include "records/OVModel.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "sheets/SheetsInstall.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/OldTagRemover.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/Models.h"

#include <QStringList>

namespace {

// The composition root: the parts of the program above the shell that exist so far hand the
// application what it calls in them.
void installServices(AppServices& services)
{
    services.showMainWindow = [] { MainWindow::instance().bringToFront(); };
    services.savePicture = [](platform::Window& window) { OVModelEditorGlobals::savePicture(window); };
    SheetsInstall::install(services);
    HMTagCanvas::setRemoverOpener([](HMTagCanvas& canvas) { OldTagRemover::openOn(canvas); });
    HMSessionHooks::installShowMainWindow(services.showMainWindow);
    HMSessionHooks::installSettings([](const QString& key) {
        const auto settings = DesktopAppGlobals::framework().settingsModel(false);
        return settings ? settings->OVValue(key) : QVariant();
    });

    // The session opens the data file on first use, so each call reaches it only when asked.
    services.session.isInterrupted = [] { return Models::Session()->isInterrupted(); };
    services.session.canInterrupt = [] { return Models::Session()->CanInterrupt(); };
    services.session.hasActiveSlice = [] { return Models::Session()->ActiveSlice() != nullptr; };
    services.session.startInterruption = [] { Models::Session()->StartInterruption(); };
    services.session.finishInterruption = [] { Models::Session()->FinishInterruption(); };
}

} // namespace

int main(int argc, char* argv[])
{
    platform::GuiApplication qtApp(argc, argv);
    QApplication::setApplicationName(App::kName());
    // Without a log folder there is nowhere to report a crash; the launch says what failed.
    try {
        OVCrashWatcher::installCrashReporting(App::kName());
    } catch (const std::exception&) {
    }
    int exitCode = 0;
    {
        const auto app = AppStartup::startup();
        installServices(app->services());
        // A document handed over at launch raises OpenDocument and is otherwise ignored.
        exitCode = app->run(QCoreApplication::arguments().mid(1));
    }
    AppStartup::releaseModuleGlobals();
    return exitCode;
}

#include "core/OVCrashWatcher.h"
#include "mainwindow/MainWindow.h"
#include "platform/GuiApplication.h"
#include "shell/App.h"
#include "shell/AppStartup.h"

#include <QStringList>

namespace {

// The composition root: the parts of the program above the shell that exist so far hand the
// application what it calls in them.
void installServices(AppServices& services)
{
    services.showMainWindow = [] { MainWindow::instance().bringToFront(); };
}

} // namespace

int main(int argc, char* argv[])
{
    platform::GuiApplication qtApp(argc, argv);
    QApplication::setApplicationName(App::kName());
    OVCrashWatcher::installCrashReporting(App::kName());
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

#include "core/OVCrashWatcher.h"
#include "platform/GuiApplication.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "app/CompositionRoot.h"
#include "shell/LocalTimeZone.h"

#include <QStringList>

int main(int argc, char* argv[])
{
    LocalTimeZone::pinSystemZone();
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
        CompositionRoot::installServices(app->services());
        // A document handed over at launch raises OpenDocument and is otherwise ignored.
        exitCode = app->run(QCoreApplication::arguments().mid(1));
    }
    AppStartup::releaseModuleGlobals();
    return exitCode;
}

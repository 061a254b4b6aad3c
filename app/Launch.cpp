#include "app/Launch.h"

#include "app/CompositionRoot.h"
#include "core/OVCrashWatcher.h"
#include "core/OVEventGlobals.h"
#include "platform/GuiApplication.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/LocalTimeZone.h"
#include "shell/OVFramework.h"

#include <QCoreApplication>

int Launch::main(int argc, char* argv[])
{
    const LaunchedProcess<platform::GuiApplication> process(argc, argv);
    reportCrashes();
    const Launch launch;
    return launch.run(QCoreApplication::arguments().mid(1));
}

void Launch::prepareProcess()
{
    LocalTimeZone::pinSystemZone();
    CompositionRoot::registerViewItemMaker();
}

void Launch::prepareApplication()
{
    OVEventGlobals::getBroadcastersGroup(nullptr);
    QCoreApplication::setApplicationName(App::kName());
    DesktopAppGlobals::framework().setName(App::kName());
    AppStartup::initFileTypes();
}

void Launch::reportCrashes()
{
    try {
        OVCrashWatcher::installCrashReporting(App::kName());
    } catch (const std::exception&) {
    }
}

Launch::Launch(Services services) : myApp(AppStartup::startup())
{
    if (services == Services::Installed)
        CompositionRoot::installServices(myApp->services());
}

Launch::~Launch()
{
    myApp.reset();
    AppStartup::releaseModuleGlobals();
}

int Launch::run(const QStringList& documents) const
{
    return myApp->run(documents);
}

#include "app/Launch.h"

#include "app/CompositionRoot.h"
#include "core/OVCrashWatcher.h"
#include "platform/GuiApplication.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "shell/LocalTimeZone.h"

#include <QCoreApplication>

int Launch::main(int argc, char* argv[])
{
    prepareProcess();
    platform::GuiApplication qtApp(argc, argv);
    nameApplication();
    reportCrashes();
    const Launch launch;
    return launch.run(QCoreApplication::arguments().mid(1));
}

void Launch::prepareProcess()
{
    LocalTimeZone::pinSystemZone();
    CompositionRoot::registerViewItemMaker();
}

void Launch::nameApplication()
{
    QCoreApplication::setApplicationName(App::kName());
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

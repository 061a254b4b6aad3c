/*
 * Runs the program's launch steps in the order Launch.h lists them. LaunchedProcess prepares the
 * process, makes the GUI application and prepares it. Crash reporting is set up, and any failure
 * is kept rather than thrown. Launch then starts the application and installs the services, and
 * run turns the loop. The destructor drops the application before the module globals it may still
 * reach.
 */
#include "app/Launch.h"

#include "app/CompositionRoot.h"
#include "core/OVCrashWatcher.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/GuiApplication.h"
#include "platform/LocalizedText.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/LocalTimeZone.h"
#include "shell/OVFramework.h"

#include <QCoreApplication>

int Launch::main(int argc, char* argv[])
{
    const LaunchedProcess<platform::GuiApplication> process(argc, argv);
    // Runs before the application's log exists, so a failure comes back as a value instead of
    // being logged here.
    const std::exception_ptr unreported = reportCrashes();
    const Launch launch;
    // Passes a null pointer when reporting was set up, leaving nothing to log.
    launch.app().logOnceOpen(unreported, QStringLiteral("Launch.reportCrashes"));
    // mid(1) drops the program's own path, so only the documents are handed to run.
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

std::exception_ptr Launch::reportCrashes()
{
    try {
        OVCrashWatcher::installCrashReporting(App::kName());
        return nullptr;
    } catch (...) {
        // The user is to know that a crash would go unreported, not only why.
        OVException failure(platform::fillBlanks(
            platform::localized("Launch.kCrashesNotRecorded",
                                "\\1 cannot record a crash for the next launch to report: \\2"),
            {App::kName(), OVException::messageOf(std::current_exception())}));
        // A warning, not an error: the launch goes on without crash reporting.
        failure.setLevel(OVLogLevel::Warning);
        return std::make_exception_ptr(failure);
    }
}

Launch::Launch(Services services) : myApp(AppStartup::startup())
{
    if (services == Services::Installed)
        CompositionRoot::installServices(myApp->services());
}

Launch::~Launch()
{
    // The application is reset first, so it is gone before the module globals it uses are
    // released.
    myApp.reset();
    AppStartup::releaseModuleGlobals();
}

int Launch::run(const QStringList& documents) const
{
    return myApp->run(documents);
}

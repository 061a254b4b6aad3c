#include "core/OVAppLog.h"
#include "core/OVFileTypes.h"
#include "core/OVLog.h"
#include "core/OVSystemConsolePrinter.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QApplication>
#include <QTimer>

// The launch grows step by step into the full application chain; for now it names the
// application, sets up the log and leaves the event loop on its first turn.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hourmark"));
    OVFileTypes::_Initialize();
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    OVLog::installUnhandledExceptionHandler();
    OVLog::log().remember(40);
    OVLog::AddHandler(std::make_shared<OVSystemConsolePrinter>(false));
    OVLog::AddLogEntry(QStringLiteral("Hourmark started"));
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}

#include "core/OVFileTypes.h"

#include <QApplication>
#include <QTimer>

// The launch grows step by step into the full application chain; for now it builds what
// exists and leaves the event loop on its first turn.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hourmark"));
    OVFileTypes::_Initialize();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}

#pragma once

#include "app/CompositionRoot.h"
#include "core/OVEventGlobals.h"
#include "core/OVFileTypes.h"
#include "shell/App.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/LocalTimeZone.h"
#include "shell/OVFramework.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What the benches that start the program's windows in processes of their own share: the
// launch's set-up of such a process, and its resident memory.
namespace benchprocess {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Before the application object, as the program's own launch does: the tables of the upper
// floors, the pinned time zone, offscreen, and a home and a private runtime folder in scratch
// unless the environment names others.
inline void prepareLaunch(const QString& scratch)
{
    CompositionRoot::registerTables();
    LocalTimeZone::pinSystemZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HOURMARK_HOME"))
        qputenv("HOURMARK_HOME", scratch.toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", scratch.toUtf8());
}

// After the application object: the bus first (it outlives everything else), the file types
// and the program's name.
inline void prepareProgram()
{
    OVEventGlobals::getBroadcastersGroup(nullptr);
    OVFileTypes::_Initialize();
    DesktopAppGlobals::framework().setName(App::kName());
}

} // namespace benchprocess

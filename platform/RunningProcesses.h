#pragma once

#include <QString>
#include <QStringList>

// The processes that the current user runs, by the name of their executable.
namespace platform::RunningProcesses {

// One name per process of this user, the current one included, in process-id order.
QStringList names();
// The executable name of this process.
QString currentName();

} // namespace platform::RunningProcesses

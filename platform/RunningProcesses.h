#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The processes that run now: the current user's by the name of their executable, and any
// user's by its id.
namespace platform::RunningProcesses {

// One name per process of this user, the current one included, in process-id order.
QStringList names();
// The executable name of this process.
QString currentName();
// Whether a copy of this program that ran as the process of that id, known to be alive at the
// moment given (on the system's clock), may still run: a process of that id runs now (whoever's
// it is, and no zombie left for its parent to reap), began no later than that moment and has
// this program's executable name. One that began later, or of another name, took the id over
// from a process that ended. What cannot be told counts as running.
bool mayStillRun(qint64 pid, const QDateTime& aliveAt);

} // namespace platform::RunningProcesses

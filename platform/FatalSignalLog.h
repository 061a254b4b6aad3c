#pragma once

#include <QString>

// A report of a crash for the next launch to find: when the process dies of a fatal signal,
// a short text (the signal and the call stack) is added to a file before the signal takes
// its usual course. The crash watcher takes such a file in at the next launch.
namespace platform::FatalSignalLog {

// Sets the file and installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT;
// installing again only changes the file.
void install(const QString& path, const QString& productName);

} // namespace platform::FatalSignalLog

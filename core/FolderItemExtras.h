#pragma once

#include "platform/FolderItem.h"

#include <QString>

// A file's POSIX path, plain and escaped for a shell's eyes. The program runs no shell
// (commands get argument lists); the escaped form is for messages that show a path as a
// shell would take it.
namespace FolderItemExtras {

// A backslash before every character other than an ASCII letter, a digit, "/" and ".".
QString BackquoteForShell(const QString& text);
// The file's POSIX path; also for a file not yet made in an existing folder. Raises
// platform::NilObjectException when neither the file nor its folder exists.
QString PosixPath(const platform::FolderItem& file);
QString ShellSafePath(const platform::FolderItem& file);

} // namespace FolderItemExtras

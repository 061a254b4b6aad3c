#pragma once

#include <QString>

// The system console: the process's standard error, where a desktop session's journal or
// the terminal that started the program picks it up.
namespace platform::SystemConsole {

// Writes the text as one line (a line end added) and flushes it at once.
void writeLine(const QString& text);

} // namespace platform::SystemConsole

/*
 * Writes one UTF-8 line to standard error and flushes it at once.
 */
#include "platform/SystemConsole.h"

#include <cstdio>

namespace platform::SystemConsole {

void writeLine(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace platform::SystemConsole

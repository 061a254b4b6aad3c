/*
 * Runs a program with nothing on its standard input and collects its combined output. A program
 * that outlasts the timeout is killed.
 */
#include "platform/ShellCommand.h"

#include <QProcess>

namespace platform {

bool ShellCommand::execute(const QString& program, const QStringList& arguments, int timeoutMs)
{
    m_result.clear();
    m_exitCode = -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    // If the program fails to start, the result stays empty and the exit code stays at -1.
    if (!process.waitForStarted(timeoutMs))
        return false;
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(timeoutMs);
    // The timeout applies to starting and to finishing separately.
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    // Output is read even after a kill, so what was written before the kill is kept.
    m_result = QString::fromUtf8(process.readAll());
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return false;
    m_exitCode = process.exitCode();
    return true;
}

} // namespace platform

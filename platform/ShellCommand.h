#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Runs an external program to its end. The program gets its arguments as a list, with no
// shell in between, so nothing in an argument (a path, a name) can change what runs.
class ShellCommand final {
public:
    // Answers whether the program ran and ended by itself (whatever its exit code).
    bool execute(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

    // What the program wrote, standard output and standard error together, as UTF-8 text.
    const QString& result() const { return m_result; }
    // The program's exit code; -1 when it could not start, crashed or was stopped.
    int exitCode() const { return m_exitCode; }

private:
    QString m_result;
    int m_exitCode = -1;
};

} // namespace platform

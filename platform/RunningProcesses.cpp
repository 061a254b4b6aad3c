#include "platform/RunningProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::RunningProcesses {

namespace {

const QString kProc = QStringLiteral("/proc/");

// The executable's file name; the kernel's short command name (cut at 15 characters) only
// when the executable cannot be read, as for a process that is going away.
QString executableName(const QString& pid)
{
    QString target = QFile::symLinkTarget(kProc + pid + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        target.remove(QStringLiteral(" (deleted)"));
        return QFileInfo(target).fileName();
    }
    QFile comm(kProc + pid + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

bool ownedByMe(const QString& pid)
{
    struct stat info {};
    return ::stat(QFile::encodeName(kProc + pid).constData(), &info) == 0 && info.st_uid == ::getuid();
}

} // namespace

QStringList names()
{
    QStringList pids = QDir(kProc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    pids.removeIf([](const QString& entry) {
        bool number = false;
        entry.toLongLong(&number);
        return !number;
    });
    std::sort(pids.begin(), pids.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    QStringList result;
    for (const QString& pid : std::as_const(pids)) {
        if (!ownedByMe(pid))
            continue;
        const QString name = executableName(pid);
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

QString currentName()
{
    return executableName(QString::number(::getpid()));
}

} // namespace platform::RunningProcesses

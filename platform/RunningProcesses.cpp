#include "platform/RunningProcesses.h"

#include "platform/DateText.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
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
    const SafeFile::ReadBytes comm = SafeFile::read(kProc + pid + QStringLiteral("/comm"), 4096);
    return comm.cause.isEmpty() ? QString::fromUtf8(comm.bytes).trimmed() : QString();
}

// What the kernel tells of a process: whether it has ended (a zombie its parent has not yet
// reaped), and when it began, on the system's clock. None when that cannot be read.
struct ProcessState {
    bool ended = false;
    std::optional<QDateTime> began;
};

std::optional<ProcessState> stateOf(const QString& pid)
{
    const SafeFile::ReadBytes stat = SafeFile::read(kProc + pid + QStringLiteral("/stat"), 4096);
    // The command name in parentheses may hold spaces and parentheses of its own.
    const qsizetype nameEnd = stat.bytes.lastIndexOf(')');
    if (!stat.cause.isEmpty() || nameEnd < 0)
        return std::nullopt;
    // From the state on, the third field; the start is the 22nd.
    const QList<QByteArray> fields = stat.bytes.mid(nameEnd + 2).split(' ');
    ProcessState state;
    state.ended = fields[0] == "Z" || fields[0] == "X";
    constexpr qsizetype kStartField = 22 - 3;
    bool number = false;
    const qint64 ticks = fields.size() > kStartField ? fields[kStartField].toLongLong(&number) : 0;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    // The kernel counts the start in clock ticks since the boot, on the clock that goes on
    // during a sleep.
    struct timespec sinceBoot {};
    if (number && perSecond > 0 && ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) == 0) {
        const qint64 nowMs = qint64(sinceBoot.tv_sec) * 1000 + sinceBoot.tv_nsec / 1000000;
        const qint64 ageMs = nowMs - ticks * 1000 / perSecond;
        state.began = QDateTime::currentDateTimeUtc().addMSecs(-ageMs);
    }
    return state;
}

// Whether two executable names may name one program. The kernel keeps a process's short name
// cut to 15 bytes, and that is all it shows of another user's process.
bool sameProgram(const QString& name, const QString& other)
{
    constexpr qsizetype kShortName = 15;
    return QFile::encodeName(name).left(kShortName) == QFile::encodeName(other).left(kShortName);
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

bool mayStillRun(qint64 pid, const QDateTime& aliveAt)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Another user's process answers that it may not be signalled: it is there all the same.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString id = QString::number(pid);
    if (const std::optional<ProcessState> state = stateOf(id)) {
        // A second for the rounding of the two clocks' readings.
        if (state->ended ||
            (state->began && aliveAt.isValid() && *state->began > DateText::addSeconds(aliveAt, 1)))
            return false;
    }
    // Ids are handed out again: a process of another program that has it now is no copy.
    const QString name = executableName(id);
    return name.isEmpty() || sameProgram(name, currentName());
}

} // namespace platform::RunningProcesses

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <linux/perf_event.h>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HM_BENCH_CALLGRIND 1
#endif

// Counting the instructions a piece of work runs: the same work gives the same count on an idle
// or a loaded machine, where times wander. The processor counts them where the kernel lets a
// process count its own (perf_event_open); elsewhere valgrind's callgrind counts them, in a
// measuring process of the bench run under it.
namespace benchinstructions {

// The argument that makes a bench the measuring process callgrind runs.
const QString kCountingArgument = QStringLiteral("--count-instructions");

// The instructions this thread runs in user space, counted by the processor.
class InstructionCounter final {
public:
    InstructionCounter()
    {
        perf_event_attr attributes{};
        attributes.type = PERF_TYPE_HARDWARE;
        attributes.size = sizeof attributes;
        attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
        attributes.disabled = 1;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        // This thread (0) on any processor (-1): the work runs on the program's one thread.
        myCounter =
            static_cast<int>(::syscall(SYS_perf_event_open, &attributes, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
        if (myCounter < 0)
            myRefusal = QStringLiteral("perf_event_open: %1; perf_event_paranoid is %2")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)), paranoia());
    }
    ~InstructionCounter()
    {
        if (myCounter >= 0)
            ::close(myCounter);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // Empty while the kernel counts for this thread; else why it does not.
    QString refusal() const { return myRefusal; }

    void start()
    {
        if (myCounter < 0)
            return;
        ::ioctl(myCounter, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(myCounter, PERF_EVENT_IOC_ENABLE, 0);
    }

    double stop()
    {
        if (myCounter < 0)
            return 0;
        ::ioctl(myCounter, PERF_EVENT_IOC_DISABLE, 0);
        quint64 count = 0;
        if (::read(myCounter, &count, sizeof count) != ssize_t(sizeof count))
            throw std::runtime_error("the instruction counter could not be read");
        return double(count);
    }

private:
    // The kernel's setting: above 2 it lets no unprivileged process count even its own thread.
    static QString paranoia()
    {
        QFile setting(QStringLiteral("/proc/sys/kernel/perf_event_paranoid"));
        if (!setting.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        return QString::fromLatin1(setting.readAll().trimmed());
    }

    int myCounter = -1;
    QString myRefusal;
};

// ---- under callgrind ----------------------------------------------------------------------

// The command that runs a measuring process under callgrind, its counts written to files that
// start with the path; empty where the bench was built without valgrind's header or no
// valgrind is installed. Nothing is instrumented until a piece of work is counted, so the rest
// runs at a few times its speed, not fifty.
inline QStringList callgrindCommand(const QString& outFiles)
{
#ifdef HM_BENCH_CALLGRIND
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return {};
    return {valgrind, QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
            QStringLiteral("--callgrind-out-file=") + outFiles};
#else
    Q_UNUSED(outFiles);
    return {};
#endif
}

// In a process under callgrind: the instructions of the work are written as one dump under the
// name. Elsewhere the work just runs.
template <typename Work> void countUnderCallgrind(const char* name, const Work& work)
{
#ifdef HM_BENCH_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    work();
    CALLGRIND_DUMP_STATS_AT(name);
    CALLGRIND_STOP_INSTRUMENTATION;
#else
    Q_UNUSED(name);
    work();
#endif
}

// The instructions of each piece of work the dumps of a callgrind run hold, by name: each dump
// names the request that wrote it ("desc: Trigger: Client Request: NAME") and its count
// ("summary: N").
inline std::map<QByteArray, double> callgrindCounts(const QString& outFiles)
{
    std::map<QByteArray, double> counts;
    const QFileInfo pattern(outFiles);
    const QDir folder = pattern.dir();
    for (const QString& name : folder.entryList({pattern.fileName() + QStringLiteral("*")}, QDir::Files)) {
        QFile dump(folder.filePath(name));
        if (!dump.open(QIODevice::ReadOnly))
            continue;
        QByteArray trigger;
        double summary = -1;
        for (const QByteArray& line : dump.readAll().split('\n')) {
            static const QByteArray request("desc: Trigger: Client Request: ");
            if (line.startsWith(request))
                trigger = line.mid(request.size()).trimmed();
            else if (line.startsWith("summary:"))
                summary = line.mid(8).trimmed().toDouble();
        }
        if (!trigger.isEmpty() && summary >= 0)
            counts[trigger] = summary;
    }
    return counts;
}

// Runs this program again under the command with the arguments, its folders in that home
// (benchprocess::kHandedHome); its standard output and error pass through. A crash or a failing
// exit raises.
inline void runUnder(const QStringList& command, const char* handedHomeVariable, const QString& home,
                     const QStringList& arguments, const QString& program)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(handedHomeVariable), home);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(command.value(0), command.mid(1) + QStringList{program} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the counting process failed: " + command.join(' ').toStdString());
}

} // namespace benchinstructions

#pragma once

#include "app/Launch.h"
#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/DBusBuses.h"
#include "platform/VirtualClock.h"
#include "shell/App.h"
#include "tracking/HMSessionHooks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// How every benchmark program sets up its process, as the program's own launch does, and how
// the benches that measure in processes of their own start those and read what they found.
namespace benchprocess {

// A bench hands the home of its data file to a measuring process through this variable, never
// through HOURMARK_HOME, so that a home the user's environment names is never a bench's.
inline constexpr char kHandedHome[] = "HOURMARK_BENCH_HOME";

// The process of a benchmark program, kept for its life: the launch's own steps around an
// application object of the bench's kind (LaunchedProcess), so that the zone is pinned as the
// program pins it (unpinned, every local time re-reads the zone file, and a ratio says more
// about that than about the program). Before them, offscreen unless the environment names a
// platform, and the program's folders and Qt's runtime folder in a scratch folder of this
// process (a measuring process's in the home it was handed). After them, no D-Bus: a bench
// hears no sleep or screen saver.
template <typename QtApplication> class Process {
public:
    Process(int& argc, char** argv) : myProcess(argc, argv)
    {
        platform::DBusBuses::useAddresses(QString(), QString());
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // False when no scratch folder could be made: the bench must not run on the user's files.
    bool isValid() const { return myScratch.isValid(); }
    QString scratch() const { return myScratch.path(); }

private:
    class Scratch final : public QTemporaryDir {
    public:
        Scratch()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            const QByteArray handed = qgetenv(kHandedHome);
            qputenv("HOURMARK_HOME", handed.isEmpty() ? path().toUtf8() : handed);
            // Qt wants a private runtime folder; the scratch folder is one.
            if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
                qputenv("XDG_RUNTIME_DIR", path().toUtf8());
        }
    };

    Scratch myScratch;
    LaunchedProcess<QtApplication> myProcess;
};

// One turn of the program's loop on the virtual clock: timers due now, posted events, then
// window events and paints.
inline void turnLoop(platform::VirtualClock& clock)
{
    clock.runPending();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The program in a measuring process as its launch makes it before a window opens, without
// its files and schedules and without the services of the parts above the shell: the
// application with its menus, the virtual clock standing at `now`, and a session whose
// questions are answered "OK". A bench adds the settings its window reads, and closes that
// window in its own destructor, before this one ends the rest.
class StartedProgram {
public:
    explicit StartedProgram(const QDateTime& now) : clock(std::make_shared<platform::VirtualClock>(now))
    {
        launch.emplace(Launch::Services::Left);
        launch->app().SetupMenus();
        platform::Clock::install(clock);
        HMSessionHooks::installAsker([](const HMSessionHooks::Question&) { return QStringLiteral("OK"); });
    }
    ~StartedProgram()
    {
        launch.reset();
        HMSessionHooks::installAsker(nullptr);
        HMSessionHooks::installSettings(nullptr);
        platform::Clock::install(nullptr);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // One turn of the program's loop: timers due now, posted events, then window events and
    // paints.
    void settle() { turnLoop(*clock); }

    std::shared_ptr<platform::VirtualClock> clock;

private:
    std::optional<Launch> launch;
};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// ---- measuring processes ----------------------------------------------------------------------
// A measuring process prints its findings on standard output, one a line: a name and its
// numbers, or a name with a colon and a text.

inline void printFigures(const char* name, const std::vector<double>& values)
{
    std::printf("%s", name);
    for (const double value : values)
        std::printf(" %.4f", value);
    std::printf("\n");
}

inline void printText(const char* name, const QString& text)
{
    std::printf("%s: %s\n", name, text.toUtf8().constData());
}

// What measuring processes found, gathered by name over their runs.
struct Findings {
    std::map<QByteArray, std::vector<double>> figures;
    // The last text of each name that a run printed.
    std::map<QByteArray, QByteArray> texts;

    void add(const Findings& run)
    {
        for (const auto& [name, values] : run.figures)
            figures[name].insert(figures[name].end(), values.begin(), values.end());
        for (const auto& [name, text] : run.texts)
            texts[name] = text;
    }

    bool has(const char* name) const
    {
        const auto found = figures.find(QByteArray(name));
        return found != figures.end() && !found->second.empty();
    }

    const std::vector<double>& values(const char* name) const
    {
        if (!has(name))
            throw std::runtime_error(std::string("no figures for ") + name);
        return figures.at(QByteArray(name));
    }

    double median(const char* name) const { return benchtiming::median(values(name)); }

    QByteArray text(const char* name) const
    {
        const auto found = texts.find(QByteArray(name));
        return found == texts.end() ? QByteArray() : found->second;
    }
};

// Every file below from, at the same place below to: a fresh copy of a home for one run.
inline void copyHome(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            throw std::runtime_error("cannot copy " + file.toStdString());
    }
}

// Runs this program again with the arguments, its folders in that home, and answers what it
// printed. Its standard error passes through; a crash or a failing exit raises.
inline Findings runMeasuring(const QString& home, const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHandedHome), home);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the measuring process failed: " + arguments.join(' ').toStdString());
    Findings findings;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        if (line.at(space - 1) == ':') {
            findings.texts[line.left(space - 1)] = line.mid(space + 1);
            continue;
        }
        auto& values = findings.figures[line.left(space)];
        for (const QByteArray& word : line.mid(space + 1).split(' '))
            values.push_back(word.toDouble());
    }
    return findings;
}

} // namespace benchprocess

#pragma once

#include "app/Launch.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/App.h"
#include "shell/AppServices.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

// The benches of the program's launch: the program as main launches it in a measuring process,
// and those processes run on fresh copies of a home.
namespace benchlaunch {

// The program as main launches it, on the virtual clock standing at `now`, its schedules left
// out (they only set timers), the network reported as the bench wants it; the bench turns the
// loop.
class Program final {
public:
    explicit Program(const QDateTime& now, bool online = false)
        : clock(std::make_shared<platform::VirtualClock>(now))
    {
        platform::Clock::install(clock);
        launch.emplace();
        AppServices& services = launch->app().services();
        services.networkConnected = [online] { return online; };
        services.startVersionSchedule = nullptr;
        services.startIncompatibilitySchedule = nullptr;
    }
    ~Program()
    {
        launch.reset();
        platform::Clock::install(nullptr);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    App& app() const { return launch->app(); }
    void settle() const { benchprocess::turnLoop(*clock); }
    void quit() const
    {
        if (!app().quit(0))
            throw std::runtime_error("the launch did not quit");
        settle();
    }

    std::shared_ptr<platform::VirtualClock> clock;

private:
    std::optional<Launch> launch;
};

// The first launch on a home's file, offline, quit as a user quits: the settings it writes are
// those of every later launch, the tour counted as seen.
inline void firstLaunch(const QDateTime& now)
{
    const Program program(now);
    program.app().launch({});
    program.settle();
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("RidezuTourShown"), true);
    program.quit();
}

// A fresh copy of the home, for one measuring process.
class HomeCopy final {
public:
    explicit HomeCopy(const QString& home)
    {
        if (!myCopy.isValid())
            throw std::runtime_error("cannot make a home for a launch");
        benchprocess::copyHome(home, myCopy.path());
    }
    QString path() const { return myCopy.path(); }

private:
    QTemporaryDir myCopy;
};

// Runs this program with the arguments on a fresh copy of the home; answers what it found.
inline benchprocess::Findings runOnCopy(const QString& home, const QStringList& arguments)
{
    const HomeCopy copy(home);
    return benchprocess::runMeasuring(copy.path(), arguments);
}

// Runs this program with the arguments under callgrind, on a fresh copy of the home; answers the
// instructions of each piece of work it counted, by name. Nothing where valgrind cannot run.
inline std::map<QByteArray, double> countedOnCopy(const QString& home, const QStringList& arguments)
{
    const HomeCopy copy(home);
    const QString outFiles = QDir(copy.path()).filePath(QStringLiteral("callgrind.out"));
    const QStringList callgrind = benchinstructions::callgrindCommand(outFiles);
    if (callgrind.isEmpty())
        return {};
    benchinstructions::runUnder(callgrind, benchprocess::kHandedHome, copy.path(), arguments,
                                QCoreApplication::applicationFilePath());
    return benchinstructions::callgrindCounts(outFiles);
}

} // namespace benchlaunch

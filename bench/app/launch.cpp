// Speed of the program's launch (App::Open, then the main window it opens) on a data file of
// 1,000,000 slices, after a proper quit and after a kill that left a slice running.
//
// Run:   scripts/build --bench && build-bench/bench/app/bench_launch [rounds] [slices]
//
// It makes one data file (1,000,000 slices unless given: the session benchmark's history, one
// every 10 minutes before Monday 2 March 2026 09:00, two tags each, and the main window
// benchmark's board of 30 tags), and launches the program on it once, as a user's first
// launch, quitting properly. That home, copied, is the home of a clean launch; another copy is
// launched, a tag switched on, and the process ends without quitting once the run has marked
// itself alive, as a kill ends it: the home of a launch after a kill, whose launch ends the
// slice left running. Then, in rounds (5 unless given) that take turns between the two, each
// on a fresh copy of its home and in a fresh process, an hour after the files' "now": the
// launch as main takes it (the application object's Open, then the main window of
// NewDocument), timed from before Open until the first turn of the loop after it, and its
// instructions in user space: counted by the processor where the kernel lets a process count
// its own (perf_event_open), else by valgrind's callgrind in a process of this bench run under
// it, one launch of each (a few minutes more). It prints the medians of both launches and
// their ratio.
//
// Every process re-runs this program with an argument (--quit, --kill, --launch or
// --count-launch) and is set up as the program's own launch sets up its process, the local
// time zone pinned, on the virtual clock, offscreen and without the network. The files (about
// 170 MB at 1M slices, and two copies of a home at a time) go to the temporary folder: TMPDIR
// when set.

#include "bench/BenchBoard.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchLaunch.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "mainwindow/MainWindow.h"
#include "shell/App.h"
#include "tracking/HMSession.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

using benchinstructions::InstructionCounter;
using benchlaunch::Program;
using benchprocess::Findings;
using benchprocess::printFigures;
using benchtiming::Clock;
using benchtiming::msSince;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));
constexpr int kBoardTags = 30;
// The measured launches come this long after the history's last slice.
constexpr qint64 kLaunchAfterSeconds = 3600;

// ---- the measuring processes ------------------------------------------------------------

// A launch, a tag switched on, the run marked alive, and the end of the process without a
// quit: nothing is stopped, the tracker and the mark stay.
[[noreturn]] void killedLaunch()
{
    const Program program(kNow);
    program.app().launch({});
    program.settle();
    Models::Session()->setTagStatus(Models::TagsModel()->Table()->Record_(QStringLiteral("Alpha")), true);
    program.clock->advance(qint64(HMSession::kAliveMarkSeconds) * 2 * 1000);
    program.settle();
    std::fflush(nullptr);
    std::_Exit(0);
}

// The measured launch. Under callgrind it is counted there, and nothing is printed.
void measuredLaunch(bool underCallgrind)
{
    const Program program(kNow.addSecs(kLaunchAfterSeconds));
    const auto launch = [&program] {
        program.app().launch({});
        program.settle();
    };
    if (underCallgrind) {
        benchinstructions::countUnderCallgrind("launch", launch);
    } else {
        InstructionCounter counter;
        const auto start = Clock::now();
        counter.start();
        launch();
        const double instructions = counter.stop();
        printFigures("launch", {msSince(start)});
        if (counter.refusal().isEmpty())
            printFigures("instructions", {instructions});
        else
            benchprocess::printText("uncounted", counter.refusal());
        printFigures("running", {double(Models::TimeSlicesModel()->Table()->SlicesWithoutStop().size())});
    }
    if (!MainWindow::existing())
        throw std::runtime_error("the launch opened no main window");
    program.quit();
}

// ---- the homes ----------------------------------------------------------------------------

Findings launchOnCopy(const QString& home)
{
    return benchlaunch::runOnCopy(home, {QStringLiteral("--launch")});
}

// The instructions of one launch on a fresh copy of the home, counted by callgrind in a
// process run under it; nothing where valgrind cannot run.
std::optional<double> countedLaunch(const QString& home)
{
    const auto counts = benchlaunch::countedOnCopy(home, {QStringLiteral("--count-launch")});
    if (counts.empty())
        return std::nullopt;
    const auto found = counts.find("launch");
    if (found == counts.end())
        throw std::runtime_error("callgrind counted no launch");
    return found->second;
}

void printLaunches(const char* what, const Findings& found)
{
    std::printf("%-22s median %8.1f ms", what, found.median("launch"));
    if (found.has("instructions"))
        std::printf("  %14.0f instructions", found.median("instructions"));
    std::printf("  (slices running after it: %.0f)\n", found.values("running").back());
}

int parent(int rounds, int slices)
{
    QTemporaryDir clean;
    QTemporaryDir killed;
    if (!clean.isValid() || !killed.isValid())
        return 1;
    std::printf("making a file of %d slices\n", slices);
    benchboard::makeDataFile(clean.path(), kNow, slices, kBoardTags);
    benchprocess::runMeasuring(clean.path(), {QStringLiteral("--quit")});
    benchprocess::copyHome(clean.path(), killed.path());
    benchprocess::runMeasuring(killed.path(), {QStringLiteral("--kill")});

    Findings cleanLaunches;
    Findings killedLaunches;
    for (int round = 0; round < rounds; ++round) {
        const bool cleanFirst = round % 2 == 0;
        (cleanFirst ? cleanLaunches : killedLaunches)
            .add(launchOnCopy(cleanFirst ? clean.path() : killed.path()));
        (cleanFirst ? killedLaunches : cleanLaunches)
            .add(launchOnCopy(cleanFirst ? killed.path() : clean.path()));
    }
    const QByteArray uncounted = cleanLaunches.text("uncounted");
    if (!uncounted.isEmpty()) {
        std::printf("the processor does not count (%s): callgrind counts one launch of each\n",
                    uncounted.constData());
        std::fflush(stdout);
        for (auto [home, found] :
             {std::pair{clean.path(), &cleanLaunches}, std::pair{killed.path(), &killedLaunches}}) {
            if (const std::optional<double> counted = countedLaunch(home))
                found->figures["instructions"].push_back(*counted);
        }
    }
    std::printf("%d slices, %d launches each, each in a fresh process on a fresh copy:\n", slices, rounds);
    printLaunches("after a proper quit", cleanLaunches);
    printLaunches("after a kill", killedLaunches);
    std::printf("after a kill / after a quit: %.2f in time",
                killedLaunches.median("launch") / cleanLaunches.median("launch"));
    if (cleanLaunches.has("instructions") && killedLaunches.has("instructions"))
        std::printf(", %.2f in instructions",
                    killedLaunches.median("instructions") / cleanLaunches.median("instructions"));
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        const QString mode = arguments.value(0);
        if (mode == QStringLiteral("--quit")) {
            benchlaunch::firstLaunch(kNow);
            return 0;
        }
        if (mode == QStringLiteral("--kill"))
            killedLaunch();
        if (mode == QStringLiteral("--launch") || mode == QStringLiteral("--count-launch")) {
            measuredLaunch(mode == QStringLiteral("--count-launch"));
            return 0;
        }
        const int rounds = arguments.isEmpty() ? 5 : arguments.value(0).toInt();
        const int slices = arguments.size() > 1 ? arguments.value(1).toInt() : 1000000;
        if (rounds <= 0 || slices <= 0)
            return 2;
        return parent(rounds, slices);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}

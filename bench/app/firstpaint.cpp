// Speed of the launch up to the painted main window with the online checks on, and of the turn
// of the loop after that paint.
//
// Run:   scripts/build --bench && build-bench/bench/app/bench_firstpaint [rounds]
//
// It makes a home with a data file of 1,000 slices (the session benchmark's history, and the
// main window benchmark's board of 30 tags), launched once as a user's first launch and quit,
// the tour counted as seen. Its settings then name a server on this machine where nothing
// listens: with the network reported connected, each online check sets up its secure
// connection as it does on a connected machine, and is refused at once, so that nothing
// reaches the network and no figure depends on it. Then, in rounds (5 unless given), each in a
// fresh process on a fresh copy of the home, the launch as main takes it: from before Open
// until the main window has painted (the event that first exposes it handled), and the next
// turn of the loop; each in milliseconds and in instructions in user space, counted by the
// processor where the kernel lets a process count its own, else by valgrind's callgrind in a
// process of this bench run under it (one launch). It prints the medians.
//
// Every process re-runs this program with an argument (--quit, --launch or --count-launch) and
// is set up as the program's own launch sets up its process, the local time zone pinned, on
// the virtual clock and offscreen.

#include "bench/BenchBoard.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchLaunch.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "mainwindow/MainWindow.h"
#include "shell/App.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using benchinstructions::InstructionCounter;
using benchlaunch::Program;
using benchprocess::Findings;
using benchprocess::printFigures;
using benchtiming::Clock;
using benchtiming::msSince;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));
constexpr int kSlices = 1000;
constexpr int kBoardTags = 30;
// Longer than any launch should take; a wait that runs out says so.
constexpr double kPatienceMs = 60000;
// A port on this machine where nothing listens (the discard service's, which a desktop does not
// run): a connection is refused at once.
const QByteArray kRefusingServer = "https://127.0.0.1:9";

bool mainWindowPainted()
{
    const MainWindow* main = MainWindow::existing();
    return main && main->windowHandle() && main->windowHandle()->isExposed();
}

// The measured launch. Under callgrind it is counted there, and nothing is printed.
void measuredLaunch(bool underCallgrind)
{
    const Program program(kNow, true);
    const auto painted = [&program] {
        program.app().launch({});
        const auto start = Clock::now();
        while (!mainWindowPainted()) {
            if (msSince(start) > kPatienceMs)
                throw std::runtime_error("the main window did not paint");
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    const auto nextTurn = [&program] { program.settle(); };
    if (underCallgrind) {
        benchinstructions::countUnderCallgrind("painted", painted);
        benchinstructions::countUnderCallgrind("after", nextTurn);
    } else {
        InstructionCounter counter;
        for (const auto& [name, step] : {std::pair{"painted", std::function<void()>(painted)},
                                         std::pair{"after", std::function<void()>(nextTurn)}}) {
            const auto start = Clock::now();
            counter.start();
            step();
            const double instructions = counter.stop();
            printFigures(name, {msSince(start)});
            if (counter.refusal().isEmpty())
                printFigures((QByteArray(name) + "Instructions").constData(), {instructions});
            else
                benchprocess::printText("uncounted", counter.refusal());
        }
    }
    program.quit();
}

// ---- the run ------------------------------------------------------------------------------

// Names the refusing server in the settings the first launch left.
void nameRefusingServer(const QString& home)
{
    QFile settings(QDir(home).filePath(QStringLiteral("config/Orvelle Media/Hourmark/Settings.xpref")));
    if (!settings.open(QIODevice::Append) ||
        settings.write("ApplicationServer\n" + kRefusingServer + "\n") < 0)
        throw std::runtime_error("cannot name the server in the settings");
}

// The instructions of each step of one launch, counted by callgrind in a process run under
// it; nothing where valgrind cannot run.
void countLaunch(const QString& home, Findings& found)
{
    for (const auto& [name, count] : benchlaunch::countedOnCopy(home, {QStringLiteral("--count-launch")}))
        found.figures[name + "Instructions"].push_back(count);
}

void printStep(const char* what, const char* name, const Findings& found)
{
    std::printf("%-34s median %8.1f ms", what, found.median(name));
    const QByteArray counted = QByteArray(name) + "Instructions";
    if (found.has(counted.constData()))
        std::printf("  %14.0f instructions", found.median(counted.constData()));
    std::printf("\n");
}

int parent(int rounds)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    benchboard::makeDataFile(home.path(), kNow, kSlices, kBoardTags);
    benchprocess::runMeasuring(home.path(), {QStringLiteral("--quit")});
    nameRefusingServer(home.path());

    Findings launches;
    for (int round = 0; round < rounds; ++round)
        launches.add(benchlaunch::runOnCopy(home.path(), {QStringLiteral("--launch")}));
    const QByteArray uncounted = launches.text("uncounted");
    if (!uncounted.isEmpty()) {
        std::printf("the processor does not count (%s): callgrind counts one launch\n",
                    uncounted.constData());
        std::fflush(stdout);
        countLaunch(home.path(), launches);
    }
    std::printf("%d launches, each in a fresh process on a fresh copy, the online checks on:\n", rounds);
    printStep("Open to the painted main window", "painted", launches);
    printStep("the turn after the paint", "after", launches);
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
        if (mode == QStringLiteral("--launch") || mode == QStringLiteral("--count-launch")) {
            measuredLaunch(mode == QStringLiteral("--count-launch"));
            return 0;
        }
        const int rounds = arguments.isEmpty() ? 5 : arguments.value(0).toInt();
        if (rounds <= 0)
            return 2;
        return parent(rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}

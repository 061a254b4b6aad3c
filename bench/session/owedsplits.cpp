// Speed of the midnight splits a running slice owes after the clock jumped ahead by a year and
// by ten years, as after a clock set far ahead by hand or a machine that slept that long.
//
// Run:   scripts/build --bench && build-bench/bench/session/bench_owedsplits [rounds]
//
// On data files of 100,000 and 1,000,000 stored slices (the session benchmark's history: one
// every 10 minutes before Monday 2 March 2026 09:00, two tags each), each made once and copied
// afresh for every run, a slice with two tags runs from 09:00; then the wall clock jumps 365 or
// 3,650 days ahead; the midnight timer's next tick, 3 seconds later, takes the jump for a sleep
// and waits a tick, as after a wake, and the tick after it makes every split owed (one a day,
// each a stopped slice and a new one with the tags). It prints, per file and jump
// (3 runs unless given), the median time of that tick and, where the kernel lets a process
// count its own (perf_event_open), its instructions in user space, with the slices it made,
// and the cost per split.
//
// The process is set up as the program's own launch sets up its process, the local time zone
// pinned; the virtual clock moves time.

#include "bench/BenchHistory.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "tracking/HMSession.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using benchhistory::removeDataFile;
using benchinstructions::InstructionCounter;
using benchtiming::Clock;
using benchtiming::median;
using benchtiming::msSince;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));

const int kSizes[] = {100000, 1000000};
const int kJumps[] = {365, 3650};
using benchinstructions::kCountingArgument;

// The data files's slices, counted through a connection of its own.
long storedSlices(const QString& path)
{
    benchhistory::RawFile file(path);
    sqlite3_stmt* count = nullptr;
    benchtiming::check(sqlite3_prepare_v2(file.db, "select count(*) from time_slices", -1, &count, nullptr),
                       file.db, "count");
    benchtiming::check(sqlite3_step(count), file.db, "count");
    const long slices = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return slices;
}

// One data file of a given history, made once; each run works on a fresh copy of it.
class Workload {
public:
    explicit Workload(int stored) : slices(stored), restingPath(benchhistory::restingHistory(kNow, stored)) {}
    // The file another process of this bench made under the same home.
    Workload(int stored, const QString& resting) : slices(stored), restingPath(resting) {}

    // Runs the tick after the jump by the days, measured as the caller measures it; answers the
    // splits it made.
    long run(int days, const std::function<void(const std::function<void()>&)>& measure) const
    {
        const QString live = Models::dataFilePath();
        removeDataFile(live);
        if (!QFile::copy(restingPath, live))
            throw std::runtime_error("cannot copy the data file");
        const auto clock = std::make_shared<platform::VirtualClock>(kNow);
        platform::Clock::install(clock);
        long made = 0;
        {
            const auto session = Models::Session();
            const auto tags = Models::TagsModel()->Table();
            session->setTagStatus(tags->Record_(QStringLiteral("Alpha")), true);
            session->setTagStatus(tags->Record_(QStringLiteral("Beta")), true);
            clock->setWallClock(kNow.addDays(days));
            // The first tick after the jump takes it for a sleep and waits a tick, as after a
            // wake; the next one makes the splits.
            clock->advance(3000);
            measure([&clock] { clock->advance(3000); });
            made = storedSlices(live) - slices - 1;
            session->StopActiveSlice();
        }
        Models::releaseAll();
        platform::Clock::install(nullptr);
        removeDataFile(live);
        return made;
    }

    const int slices;
    const QString restingPath;
};

QByteArray countName(int stored, int days)
{
    return QByteArray::number(stored) + ' ' + QByteArray::number(days);
}

// The measuring process under callgrind: one run of each file the bench made and each jump.
void countUnderCallgrind()
{
    for (const int stored : kSizes) {
        const Workload workload(stored, Models::dataFilePath() + QStringLiteral(".%1").arg(stored));
        for (const int days : kJumps) {
            workload.run(days, [&](const std::function<void()>& work) {
                benchinstructions::countUnderCallgrind(countName(stored, days).constData(), work);
            });
        }
    }
}

struct Runs {
    std::vector<double> ms;
    std::vector<double> instructions;
    long made = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool counting = arguments.value(0) == kCountingArgument;
    const int rounds = arguments.isEmpty() || counting ? 3 : arguments.first().toInt();
    if (rounds <= 0)
        return 2;

    try {
        if (counting) {
            countUnderCallgrind();
            return 0;
        }
        std::printf("the midnight timer's tick after the clock jumped ahead, %d runs each\n", rounds);
        std::fflush(stdout);
        InstructionCounter counter;
        std::map<QByteArray, Runs> found;
        for (const int stored : kSizes) {
            const Workload workload(stored);
            for (const int days : kJumps) {
                Runs& runs = found[countName(stored, days)];
                for (int round = 0; round < rounds; ++round) {
                    runs.made = workload.run(days, [&](const std::function<void()>& work) {
                        const auto start = Clock::now();
                        counter.start();
                        work();
                        const double instructions = counter.stop();
                        runs.ms.push_back(msSince(start));
                        if (counter.refusal().isEmpty())
                            runs.instructions.push_back(instructions);
                    });
                }
            }
        }
        if (!counter.refusal().isEmpty()) {
            const QString outFiles = process.scratch() + QStringLiteral("/callgrind.out");
            const QStringList callgrind = benchinstructions::callgrindCommand(outFiles);
            std::printf("the processor does not count (%s)%s\n", counter.refusal().toUtf8().constData(),
                        callgrind.isEmpty() ? ", nor can valgrind" : ": callgrind counts one run of each");
            std::fflush(stdout);
            if (!callgrind.isEmpty()) {
                benchinstructions::runUnder(callgrind, benchprocess::kHandedHome, process.scratch(),
                                            {kCountingArgument}, QCoreApplication::applicationFilePath());
                for (const auto& [name, count] : benchinstructions::callgrindCounts(outFiles))
                    found[name].instructions.push_back(count);
            }
        }
        for (const int stored : kSizes) {
            for (const int days : kJumps) {
                const Runs& runs = found[countName(stored, days)];
                const double ms = median(runs.ms);
                const double splits = double(std::max(runs.made, 1L));
                std::printf("%8d slices, %5d days ahead: median %9.1f ms, %5ld slices made, %.3f ms a split",
                            stored, days, ms, runs.made, ms / splits);
                if (!runs.instructions.empty()) {
                    const double instructions = median(runs.instructions);
                    std::printf(" | %13.0f instructions, %.0f a split", instructions, instructions / splits);
                }
                std::printf("\n");
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}

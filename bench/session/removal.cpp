// Speed of the removal of a stored slice through the session, of its undo, and of an undo
// refused because another slice tracks the removed slice's time since.
//
// Run:   scripts/build --bench && build-bench/bench/session/bench_removal [removals] [counted]
//
// On data files of 100,000 and 1,000,000 stored slices (the session benchmark's history: one
// every 10 minutes before Monday 2 March 2026 09:00, two tags each), with a slice running as a
// user's would, it removes stored slices (200 per file unless given) through HMSession, each
// as the Remove button of a list removes it, and puts each back as its undo does. Half the
// slices are of the day before, half are taken evenly from the whole history, so that the
// undo of an old slice shows whether it reads more of the file than a recent one. Each
// removal is then made once more, a slice is typed over its time by another writer (a
// connection of its own), and the undo is tried and refused, as a retry of a refused undo
// is; the typed slice goes and the undo goes through, untimed. A third file, of 100,000 slices
// made and read in Europe/Berlin, has its removals within a day either side of the clocks'
// change of 26 October 2025 (none in the hour they repeat), where the undo reads the slices
// near the span by their moments, not their texts. A fourth file, of 100,000 slices, holds those
// older than a week as another program writes them (the ISO form, its 'T' between date and time),
// and has its removals of the day before only: the undo reads the slices of other forms near the
// span, none of these. A fifth, of 1,000,000 slices held so, has its removals a year back, among
// the slices of the ISO form: the undo reads those of a few days near the span, not every one
// stored since. The files take turns in ten rounds. For each file it
// prints the median and 99th percentile of each step in milliseconds and the median of its instructions, with
// the undo's ratio to the removal: of the medians, and the median of each undo's ratio to the removal it
// follows. The instructions are counted in user space by the processor where the kernel lets a process count
// its own (perf_event_open), else by valgrind's callgrind in a process of this bench run under it, which
// makes up to 20 removals of each file unless given (a few minutes more), else not at all, with the reason.
//
// The virtual clock stands still; the process is set up as the program's own launch sets up
// its process, the local time zone pinned (the third file's named).

#include "bench/BenchHistory.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "core/OVException.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "tests/support/LocalZone.h"
#include "tracking/HMSession.h"
#include "tracking/HMSliceCopy.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using benchhistory::RawFile;
using benchinstructions::InstructionCounter;
using benchtiming::Clock;
using benchtiming::median;
using benchtiming::msSince;
using benchtiming::percentile;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));
constexpr int kRounds = 10;
// Removals counted by callgrind, at most: each step runs some fifty times slower under it.
constexpr int kCountedRemovals = 20;
using benchinstructions::kCountingArgument;

// A file of the bench: its slices, and the zone it is made and read in (the process's own
// where none is named), whose clocks change near the slices removed.
struct Spec {
    int stored;
    const char* zone = nullptr;
    // The change of the clocks the removals lie near, in seconds since the epoch.
    qint64 change = 0;
    // Whether the slices older than a week are stored in the ISO form, as another program
    // writes them.
    bool olderInIsoForm = false;
    // Where the removals lie, in days back; 0 for those of the day before and over the history.
    int daysBack = 0;
};
const Spec kFiles[] = {{100000},
                       {1000000},
                       {100000, "Europe/Berlin", 1'761'440'400},
                       {100000, nullptr, 0, true},
                       {1000000, nullptr, 0, true, 365}};

// The file's name beside the data file's, and its name in the figures.
QString restingName(const Spec& spec)
{
    return QString::number(spec.stored) +
           (spec.zone ? QLatin1Char('.') +
                            QString::fromLatin1(spec.zone).replace(QLatin1Char('/'), QLatin1Char('_'))
                      : QString()) +
           (spec.olderInIsoForm ? QStringLiteral(".iso") : QString()) +
           (spec.daysBack ? QStringLiteral(".back") + QString::number(spec.daysBack) : QString());
}

enum class Kind { Removal, Undo, Refused };
const char* const kKindNames[] = {"removal", "its undo", "an undo refused"};

// Runs one step of a kind, measuring it as the caller does.
using Measure = std::function<void(Kind, const std::function<void()>&)>;

// The file's zone while it lives, where it names one.
std::unique_ptr<testsupport::LocalZone> zoneOf(const Spec& spec)
{
    return spec.zone ? std::make_unique<testsupport::LocalZone>(spec.zone) : nullptr;
}

// One data file of a given history. Between rounds it rests under a name of its own; a round
// puts it where the program looks for its data file.
class Workload {
public:
    explicit Workload(const Spec& spec) : spec(spec), stored(spec.stored), restingPath(madeIn(spec)) {}

    // The file another process of this bench made under the same home.
    Workload(const Spec& spec, const QString& resting) : spec(spec), stored(spec.stored), restingPath(resting)
    {
    }

    void round(int removals, int round, const Measure& measure) const
    {
        const auto zone = zoneOf(spec);
        benchhistory::runInPlace(restingPath, [&] { run(removals, round, measure); });
    }

    const Spec spec;
    const int stored;
    const QString restingPath;

private:
    // The history of the file, made in its zone.
    static QString madeIn(const Spec& spec)
    {
        const auto zone = zoneOf(spec);
        const QString resting = benchhistory::restingHistory(kNow, spec.stored, false, restingName(spec));
        if (spec.olderInIsoForm) {
            constexpr int kWeek = 7 * 144;
            RawFile(resting).run(
                QStringLiteral("update time_slices set start_time = replace(start_time, ' ', 'T'), "
                               "stop_time = replace(stop_time, ' ', 'T') where id <= %1")
                    .arg(spec.stored - kWeek)
                    .toUtf8());
        }
        return resting;
    }

    // The slice of the removal: every other one of the day before, the others spread over the
    // whole history; near a change of the clocks, from two hours to a day before and after it,
    // taking turns. The history's ids run from 1, oldest first, one every 10 minutes, 144 a day.
    int sliceToRemove(int index, int removals, int round) const
    {
        constexpr int kPerDay = 144;
        if (spec.change != 0) {
            const qint64 away = 2 * 3600 + (qint64(index / 2) * 3607 + qint64(round) * 600) % (22 * 3600);
            const qint64 at = index % 2 == 0 ? spec.change - away : spec.change + away;
            return stored + 1 - int((kNow.toSecsSinceEpoch() - at) / 600);
        }
        if (spec.daysBack != 0)
            return stored - spec.daysBack * kPerDay + 1 + (index + round * 7) % kPerDay;
        if (index % 2 == 0 || spec.olderInIsoForm)
            return stored - kPerDay + 1 + (index / 2 + index % 2 * 71 + round * 7) % kPerDay;
        const long spread = long(stored) * (index / 2 + 1) / (removals / 2 + 1);
        return int(std::clamp<long>(spread + round, 1, stored - kPerDay));
    }

    void run(int removals, int round, const Measure& measure) const
    {
        const auto session = Models::Session();
        session->setTagStatus(Models::TagsModel()->Table()->Record_(QStringLiteral("Alpha")), true);
        RawFile other(Models::dataFilePath());
        for (int i = 0; i < removals; ++i) {
            const int id = sliceToRemove(i, removals, round);
            HMSliceCopy copy = HMSliceCopy::absent(id);
            measure(Kind::Removal, [&] { copy = session->RemoveStoredSlice(id); });
            if (!copy.stored())
                throw std::runtime_error("no slice was removed");
            bool putBack = false;
            measure(Kind::Undo, [&] { putBack = session->PutBackRemoved(copy); });
            if (!putBack)
                throw std::runtime_error("the undo of a removal was refused");

            copy = session->RemoveStoredSlice(id);
            const SliceTimes::Moments span = copy.readings().constFirst();
            other.run(
                QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('%1', '%2', '60')")
                    .arg(platform::DateText::sqlDateTime(span.start),
                         platform::DateText::sqlDateTime(platform::DateText::addSeconds(span.start, 60)))
                    .toUtf8());
            bool refused = false;
            measure(Kind::Refused, [&] {
                try {
                    session->PutBackRemoved(copy);
                } catch (const OVNotNow&) {
                    refused = true;
                }
            });
            if (!refused)
                throw std::runtime_error("the undo over a slice typed since went through");
            other.run("delete from time_slices where id = (select max(id) from time_slices)");
            if (!session->PutBackRemoved(copy))
                throw std::runtime_error("the undo was refused once the typed slice had gone");
        }
        session->StopActiveSlice();
    }
};

// The times of each kind of step, and their instructions where they are counted.
struct Figures {
    std::map<Kind, std::vector<double>> ms;
    std::map<Kind, std::vector<double>> instructions;
};

QByteArray countName(const Spec& spec, Kind kind, int index)
{
    return restingName(spec).toLatin1() + ' ' + kKindNames[int(kind)] + ' ' + QByteArray::number(index);
}

// The measuring process under callgrind: a few removals of each file the bench made, each
// step a dump of its own.
void countUnderCallgrind(int removals)
{
    for (const Spec& spec : kFiles) {
        Workload workload(spec, Models::dataFilePath() + QLatin1Char('.') + restingName(spec));
        int index = 0;
        workload.round(removals, 0, [&](Kind kind, const std::function<void()>& work) {
            benchinstructions::countUnderCallgrind(countName(spec, kind, index++).constData(), work);
        });
    }
}

// The instructions of each kind of step of each file, from the dumps of a callgrind run.
void countByCallgrind(const QString& folder, int removals, std::map<QByteArray, Figures>& figures)
{
    const QString outFiles = folder + QStringLiteral("/callgrind.out");
    const QStringList callgrind = benchinstructions::callgrindCommand(outFiles);
    if (callgrind.isEmpty()) {
        std::printf("instructions not counted: no valgrind to count them\n");
        return;
    }
    benchinstructions::runUnder(callgrind, benchprocess::kHandedHome, folder,
                                {kCountingArgument, QString::number(removals)},
                                QCoreApplication::applicationFilePath());
    for (const auto& [name, count] : benchinstructions::callgrindCounts(outFiles)) {
        const QList<QByteArray> words = name.split(' ');
        for (int kind = 0; kind < 3; ++kind) {
            if (name.startsWith(words.first() + ' ' + kKindNames[kind] + ' '))
                figures[words.first()].instructions[Kind(kind)].push_back(count);
        }
    }
}

void print(const Figures& figures, Kind kind)
{
    const auto& ms = figures.ms.at(Kind::Removal);
    const auto& these = figures.ms.at(kind);
    // Each step beside the removal it follows, which met the machine in the same mood.
    std::vector<double> ratios;
    for (size_t i = 0; i < these.size() && i < ms.size(); ++i)
        ratios.push_back(these[i] / ms[i]);
    std::printf("  %-16s median %8.3f ms  p99 %8.3f ms  x%.2f of the removal (x%.2f step by step)",
                kKindNames[int(kind)], median(these), percentile(these, 0.99), median(these) / median(ms),
                median(ratios));
    const auto counted = figures.instructions.find(kind);
    if (counted != figures.instructions.end() && !counted->second.empty()) {
        const double instructions = median(counted->second);
        std::printf(" | %11.0f instructions  x%.2f of the removal", instructions,
                    instructions / median(figures.instructions.at(Kind::Removal)));
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool counting = arguments.value(0) == kCountingArgument;
    const int removals = counting              ? arguments.value(1).toInt()
                         : arguments.isEmpty() ? 200
                                               : arguments.first().toInt();
    if (removals < (counting ? 1 : 2 * kRounds))
        return 2;

    platform::Clock::install(std::make_shared<platform::VirtualClock>(kNow));
    try {
        if (counting) {
            countUnderCallgrind(removals);
            Models::releaseAll();
            return 0;
        }
        std::printf("%d removals of each file in %d rounds, with their undos\n", removals, kRounds);
        std::vector<Workload> workloads;
        for (const Spec& spec : kFiles)
            workloads.emplace_back(spec);
        std::map<QByteArray, Figures> figures;
        InstructionCounter counter;
        for (int round = 0; round < kRounds; ++round) {
            // The files take turns, each round in another order.
            for (size_t at = 0; at < workloads.size(); ++at) {
                const Workload& workload = workloads[(at + size_t(round)) % workloads.size()];
                Figures& mine = figures[restingName(workload.spec).toLatin1()];
                workload.round(removals / kRounds, round, [&](Kind kind, const std::function<void()>& work) {
                    const auto start = Clock::now();
                    counter.start();
                    work();
                    const double instructions = counter.stop();
                    mine.ms[kind].push_back(msSince(start));
                    if (counter.refusal().isEmpty())
                        mine.instructions[kind].push_back(instructions);
                });
            }
        }
        if (!counter.refusal().isEmpty()) {
            const int counted =
                arguments.size() > 1 ? arguments.value(1).toInt() : std::min(removals, kCountedRemovals);
            std::printf("the processor does not count (%s): callgrind counts %d removals of each file\n",
                        counter.refusal().toUtf8().constData(), counted);
            std::fflush(stdout);
            countByCallgrind(process.scratch(), counted, figures);
        }
        for (const Spec& spec : kFiles) {
            if (spec.zone)
                std::printf("%d slices, %s, near the change of the clocks:\n", spec.stored, spec.zone);
            else if (spec.daysBack != 0)
                std::printf("%d slices, those older than a week in the ISO form, removals %d days back:\n",
                            spec.stored, spec.daysBack);
            else if (spec.olderInIsoForm)
                std::printf("%d slices, those older than a week in the ISO form:\n", spec.stored);
            else
                std::printf("%d slices:\n", spec.stored);
            for (const Kind kind : {Kind::Removal, Kind::Undo, Kind::Refused})
                print(figures[restingName(spec).toLatin1()], kind);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    Models::releaseAll();
    platform::Clock::install(nullptr);
    return 0;
}

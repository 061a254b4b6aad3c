// How long the window's thread is held while an index owed since the launch is made, once the
// other program that held the data file at the launch lets go.
//
// Run:   scripts/build --bench && build-bench/bench/session/bench_owedindex [rounds] [slices]
//
// On a data file of 1,000,000 stored slices (the session benchmark's history, unless given),
// made once and copied afresh for every round (3 unless given), the index of the rows of other
// forms is one an earlier version made; another program (a connection of the bench's own) holds
// the file in a write transaction while the program opens it, which owes the index anew; then it
// lets go. The unattended turns that follow (the ones the look at ended copies makes every few
// seconds, here one every 20 milliseconds) run until the index is made as this version declares
// it. It prints the median of the longest turn on the window's thread, and of the time from the
// first turn until the index is in the file, in milliseconds.
//
// The process is set up as the program's own launch sets up its process, the local time zone
// pinned; the virtual clock stands still.

#include "bench/BenchHistory.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "records/OVDatabase.h"
#include "records/OVUnattendedWrite.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using benchhistory::RawFile;
using benchhistory::removeDataFile;
using benchtiming::Clock;
using benchtiming::median;
using benchtiming::msSince;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));
const char* const kIndex = "time_slices_other_forms_index";
// An index of that name as an earlier version made it: another condition.
const char* const kEarlier =
    "drop index time_slices_other_forms_index; create index time_slices_other_forms_index "
    "on time_slices(start_time) where stop_time is null";
constexpr int kTurnMs = 20;
// Turns enough for a minute: an index not made by then is a failure of the bench.
constexpr int kMostTurns = 60000 / kTurnMs;

// The text the file holds the index with, read as the file stands, whoever writes it.
QByteArray storedIndex(const QString& path)
{
    sqlite3* db = nullptr;
    benchtiming::check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
                       "open");
    // A reader waits only while a writer's commit moves the log's index, for a few milliseconds.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* read = nullptr;
    benchtiming::check(
        sqlite3_prepare_v2(db, "select sql from sqlite_master where name = ?", -1, &read, nullptr), db,
        "index");
    sqlite3_bind_text(read, 1, kIndex, -1, SQLITE_STATIC);
    const QByteArray sql = sqlite3_step(read) == SQLITE_ROW
                               ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)))
                               : QByteArray();
    sqlite3_finalize(read);
    sqlite3_close(db);
    return sql;
}

struct Round {
    double longestTurnMs = 0;
    double madeInMs = 0;
    int turns = 0;
};

// One round on a fresh copy of the resting file: the longest turn and the time until the index
// is made.
Round runRound(const QString& resting, const QByteArray& declared)
{
    const QString live = Models::dataFilePath();
    removeDataFile(live);
    if (!QFile::copy(resting, live))
        throw std::runtime_error("cannot copy the data file");
    RawFile(live).run(QByteArray(kEarlier).split(';'));
    Round round;
    {
        RawFile holder(live);
        holder.run("BEGIN IMMEDIATE");
        if (!Models::Database())
            throw std::runtime_error("the data file did not open");
        holder.run("ROLLBACK");
    }
    OVUnattendedWrite turn(QStringLiteral("bench"));
    const auto first = Clock::now();
    while (storedIndex(live) != declared) {
        if (++round.turns > kMostTurns)
            throw std::runtime_error("the index was not made within a minute");
        const auto start = Clock::now();
        turn.run(Models::Database(), [] {});
        round.longestTurnMs = std::max(round.longestTurnMs, msSince(start));
        QThread::msleep(kTurnMs);
    }
    round.madeInMs = msSince(first);
    Models::releaseAll();
    removeDataFile(live);
    return round;
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int rounds = arguments.isEmpty() ? 3 : arguments.value(0).toInt();
    const int slices = arguments.size() < 2 ? 1000000 : arguments.value(1).toInt();
    if (rounds <= 0 || slices <= 0)
        return 2;

    platform::Clock::install(std::make_shared<platform::VirtualClock>(kNow));
    try {
        const QString resting = benchhistory::restingHistory(kNow, slices);
        const QByteArray declared = storedIndex(resting);
        std::vector<double> longest;
        std::vector<double> made;
        int turns = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round round = runRound(resting, declared);
            longest.push_back(round.longestTurnMs);
            made.push_back(round.madeInMs);
            turns = std::max(turns, round.turns);
        }
        std::printf("%d slices, the index of other forms owed since the launch, %d rounds:\n", slices,
                    rounds);
        std::printf("  longest turn on the window's thread  median %9.1f ms\n", median(longest));
        std::printf("  index made, from the first turn      median %9.1f ms (at most %d turns %d ms apart)\n",
                    median(made), turns, kTurnMs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    Models::releaseAll();
    platform::Clock::install(nullptr);
    return 0;
}

// Speed of a tag switch through the session, against the floor of its own SQL.
//
// Run:   scripts/build --bench && build-bench/bench/session/bench_session [switches] [--sql] [--pair-index]
//
// For data files holding 1,000,000, 100,000 and 1,000 stored slices (two tags each), it runs
// the switches (1,000 of each kind and size unless given) through HMSession, each with every
// statement and every event a real switch has (listeners on the session and on the slice and
// link models). The files take turns in ten rounds, so that a change in the disk's mood
// between them does not pass for a difference of size. Two kinds:
//   - after the editable window has closed: the running slice is stopped, a new one is
//     inserted, its tags are copied, and the tag is switched;
//   - inside the window: the tag's link is inserted or deleted in place.
// The statements each switch handed to SQLite (the session's own BEGIN, COMMIT, SAVEPOINT and
// the like left out) are captured and replayed, interleaved with the session's run, on two
// copies of the same file through sqlite3_prepare_v2 / step / finalize on connections of
// their own in WAL, synchronous=FULL: one runs each statement in autocommit, the other the
// switch's statements in one transaction. These are the two raw floors of that very switch.
// It prints the median and the 99th percentile per switch for all three, the session's
// ratio to the one-transaction floor, and the ratios between file sizes. With --sql it also
// prints the statements of one switch of each kind; with --pair-index the history gets an
// index on time_tags (time_slice_id, tag_id) before the run, to show what that index gives.
//
// The virtual clock moves time, so the editable window closes without waiting. The process is
// set up as the program's own launch sets up its process, the local time zone pinned.

#include "bench/BenchHistory.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "platform/Clock.h"
#include "platform/SQLiteDatabase.h"
#include "platform/VirtualClock.h"
#include "records/OVDatabase.h"
#include "tracking/HMSession.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

using benchhistory::RawFile;
using benchtiming::percentile;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));

// Hears every event, as the views of the main window would.
class CountingListener final : public OVListenerInterface {
public:
    ~CountingListener() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent&, OVBroadcasterInterface*) override { ++heard; }
    long heard = 0;
};

// A statement that only opens, closes or marks a transaction.
bool isTransactionControl(const QByteArray& sql)
{
    const QByteArray word = sql.trimmed().toUpper();
    for (const char* control : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (word.startsWith(control))
            return true;
    }
    return false;
}

struct Timings {
    std::vector<double> session;
    std::vector<double> raw;
    std::vector<double> rawTransaction;
    long statements = 0;
    long events = 0;
    // The statements of the last switch, for a look at what a switch costs.
    QList<QByteArray> lastStatements;
};

double millisecondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Result {
    Timings closed;
    Timings open;
};

struct Options {
    int switches = 1000;
    int rounds = 10;
    bool showSql = false;
    bool pairIndex = false;
};

// One data file of a given history, and its copy for the raw floor. Between rounds it rests
// under a name of its own; a round puts it where the program looks for its data file.
class Workload {
public:
    Workload(int storedSlices, const Options& options) : stored(storedSlices)
    {
        // The schema and the tags come from the program; the history from a bulk insert.
        restingPath = benchhistory::restingHistory(kNow, storedSlices, options.pairIndex);
        rawPath = restingPath + QStringLiteral(".raw");
        rawTransactionPath = restingPath + QStringLiteral(".rawtx");
        if (!QFile::copy(restingPath, rawPath) || !QFile::copy(restingPath, rawTransactionPath))
            throw std::runtime_error("cannot copy the data file");
    }

    // Runs one round of switches of each kind and adds their timings.
    void round(int switches, platform::VirtualClock& clock)
    {
        benchhistory::runInPlace(restingPath, [&] { run(switches, clock); });
    }

    const int stored;
    Result result;

private:
    void run(int switches, platform::VirtualClock& clock)
    {
        RawFile raw(rawPath);
        RawFile rawTransaction(rawTransactionPath);
        const auto tags = Models::TagsModel()->Table();
        const auto alpha = tags->Record_(QStringLiteral("Alpha"));
        const auto beta = tags->Record_(QStringLiteral("Beta"));
        const auto gamma = tags->Record_(QStringLiteral("Gamma"));
        const auto session = Models::Session();
        CountingListener listener;
        OVEventGlobals::ListenTo(&listener, session.get());
        OVEventGlobals::ListenTo(&listener, Models::TimeSlicesModel().get());
        OVEventGlobals::ListenTo(&listener, Models::TimeTagsModel().get());

        QList<QByteArray> captured;
        const auto connection = Models::Database()->connection();
        connection->setStatementObserver([&captured](const QString& sql) {
            const QByteArray text = sql.toUtf8();
            if (!isTransactionControl(text))
                captured.append(text);
        });
        // Replays on both copies what the session ran since the last call, keeping the files
        // in step: statement by statement, and as one transaction.
        struct Replayed {
            double autocommitMs = 0;
            double transactionMs = 0;
            QList<QByteArray> statements;
        };
        const auto replay = [&]() {
            Replayed replayed;
            replayed.statements = std::exchange(captured, {});
            replayed.autocommitMs = millisecondsOf([&] { raw.run(replayed.statements); });
            replayed.transactionMs = millisecondsOf([&] {
                rawTransaction.run("BEGIN");
                rawTransaction.run(replayed.statements);
                rawTransaction.run("COMMIT");
            });
            return replayed;
        };
        const auto timeSwitch = [&](Timings& timings, const std::shared_ptr<HMTag>& tag) {
            // Whether the tag is on is the caller's knowledge, not part of the switch.
            const bool on = !session->TagStatus(tag);
            replay();
            const long before = listener.heard;
            timings.session.push_back(millisecondsOf([&] { session->setTagStatus(tag, on); }));
            timings.events += listener.heard - before;
            const Replayed replayed = replay();
            timings.raw.push_back(replayed.autocommitMs);
            timings.rawTransaction.push_back(replayed.transactionMs);
            timings.statements += replayed.statements.size();
            timings.lastStatements = replayed.statements;
        };

        session->setTagStatus(alpha, true);
        replay();
        for (int i = 0; i < switches; ++i) {
            // The window closes here, outside the timing; its statements are replayed untimed.
            clock.advance(31000);
            replay();
            timeSwitch(result.closed, beta);
        }
        for (int i = 0; i < switches; ++i)
            timeSwitch(result.open, gamma);
        session->StopActiveSlice();
        replay();
        connection->setStatementObserver(nullptr);
    }

    QString restingPath;
    QString rawPath;
    QString rawTransactionPath;
};

void print(const char* what, int stored, const Timings& timings, bool showSql)
{
    const double sessionMedian = percentile(timings.session, 0.5);
    const double rawMedian = percentile(timings.raw, 0.5);
    const double transactionMedian = percentile(timings.rawTransaction, 0.5);
    const auto count = double(timings.session.size());
    std::printf("%-20s %8d slices  session median %6.3f ms  p99 %6.3f ms | floor autocommit %6.3f ms "
                "| floor one transaction %6.3f ms  p99 %6.3f ms | x%.2f of that floor  (%.1f statements, "
                "%.1f events per switch)\n",
                what, stored, sessionMedian, percentile(timings.session, 0.99), rawMedian, transactionMedian,
                percentile(timings.rawTransaction, 0.99), sessionMedian / transactionMedian,
                double(timings.statements) / count, double(timings.events) / count);
    if (showSql) {
        for (const QByteArray& sql : timings.lastStatements)
            std::printf("    %s\n", sql.constData());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    Options options;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (argument == QStringLiteral("--sql"))
            options.showSql = true;
        else if (argument == QStringLiteral("--pair-index"))
            options.pairIndex = true;
        else
            options.switches = argument.toInt();
    }
    if (options.switches <= 0)
        return 2;
    options.rounds = std::min(options.rounds, options.switches);

    const auto clock = std::make_shared<platform::VirtualClock>(kNow);
    platform::Clock::install(clock);

    try {
        std::printf("%d switches of each kind in %d rounds; autocommit, WAL, synchronous=FULL%s\n",
                    options.switches, options.rounds,
                    options.pairIndex ? "; with an index on time_tags (time_slice_id, tag_id)" : "");
        Workload huge(1000000, options);
        Workload large(100000, options);
        Workload small(1000, options);
        std::vector<Workload*> workloads = {&huge, &large, &small};
        // The files take turns, each round in another order, so that all meet the same disk.
        const int perRound = std::max(1, options.switches / options.rounds);
        for (int round = 0; round < options.rounds; ++round) {
            for (Workload* workload : workloads)
                workload->round(perRound, *clock);
            std::rotate(workloads.begin(), workloads.begin() + 1, workloads.end());
        }
        for (const Workload* workload : {&huge, &large, &small}) {
            print("after window closed", workload->stored, workload->result.closed, options.showSql);
            print("inside the window", workload->stored, workload->result.open, options.showSql);
        }
        const auto median = [](const Timings& timings) { return percentile(timings.session, 0.5); };
        std::printf("median 1M / 1k: after window closed %.2f, inside the window %.2f\n",
                    median(huge.result.closed) / median(small.result.closed),
                    median(huge.result.open) / median(small.result.open));
        std::printf("median 100k / 1k: after window closed %.2f, inside the window %.2f\n",
                    median(large.result.closed) / median(small.result.closed),
                    median(large.result.open) / median(small.result.open));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    Models::releaseAll();
    platform::Clock::install(nullptr);
    return 0;
}

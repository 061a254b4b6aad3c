// Speed of the Tag Summary against the plain SQL of its totals, and of the Remove Old Tags
// slider.
//
// Run:   scripts/build --bench && build-bench/bench/tagboard/bench_tagsummary [repetitions] [--count-1m]
//
// For data files of 100,000 and 1,000,000 slices over a year, 30 tags on the main board, each
// slice carrying 1 to 3 of them (ten tags to the end of the year, the others each left unused
// from a later day on), it times (median of the repetitions, 5 unless given, 3 on the largest
// file):
//   - summary: the Tag Summary window opened (its list filled by its own search, with what it
//     tells) and closed again;
//   - floor:   the plain SQL of its totals on a connection of its own: per tag on the board its
//     latest stop and the sum of its slices' elapsed times, every row read;
// and checks that both give the same last uses and totals. It counts the instructions of each
// once, warm, in a process of this program under valgrind's callgrind (the processor's own
// count where the kernel lets a process count its own), on the 100,000-slice file, and on the
// 1,000,000-slice one too with --count-1m (a quarter of an hour more). On the 100,000-slice
// file it also moves the Remove Old Tags sheet's slider over all its weeks, one turn of the
// loop for each, and prints the time of the whole sweep and how many times the list's search
// statement ran. Its process is set up as the program's own launch sets up its process.

#include "bench/BenchHistory.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "editors/OVSlider.h"
#include "mainwindow/TagsFloater.h"
#include "platform/DateText.h"
#include "platform/GuiApplication.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "records/OVModelGlobals.h"
#include "records/OVUnitOfWork.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/OldTagRemover.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using namespace benchtiming;

const QDateTime kNow(QDate(2027, 1, 15), QTime(9, 0));
const QDate kFirstDay(2026, 1, 1);
constexpr int kTags = 30;
constexpr int kLifelongTags = 10;
using benchinstructions::kCountingArgument;

// ---- the data file ----------------------------------------------------------------------

// The day of the year from which the tag (1 to 30) is no longer used: never for the first
// ten, then every 18 days one more.
int retiredOn(int tag)
{
    return tag <= kLifelongTags ? 366 : (tag - kLifelongTags) * 18;
}

// A new data file of that many slices spread over 2026, the tags on the main board.
void makeFile(int slices)
{
    Models::releaseAll();
    const QString path = Models::dataFilePath();
    benchhistory::removeDataFile(path);
    Models::TimeSlicesModel();
    Models::TimeTagsModel();
    auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
    view->save();
    {
        OVUnitOfWork board(Models::Database().get());
        for (int tag = 1; tag <= kTags; ++tag) {
            const auto item = std::make_shared<HMTagInfo>(
                view->id(), HMTag::create(QStringLiteral("Tag %1").arg(tag, 2, 10, QLatin1Char('0'))));
            item->setX(10 + (tag % 6) * 100);
            item->setY(10 + (tag / 6) * 30);
            item->save();
        }
        board.commit();
    }
    Models::releaseAll();

    benchhistory::RawFile file(path);
    file.run("BEGIN");
    sqlite3_stmt* slice = nullptr;
    sqlite3_stmt* link = nullptr;
    check(sqlite3_prepare_v2(file.db, "insert into time_slices values (?, ?, ?, ?)", -1, &slice, nullptr),
          file.db, "slice");
    check(sqlite3_prepare_v2(file.db, "insert into time_tags (tag_id, time_slice_id) values (?, ?)", -1,
                             &link, nullptr),
          file.db, "link");
    QRandomGenerator random(20270115);
    const qint64 step = 365LL * 86400 / slices;
    const QDateTime yearStart = kFirstDay.startOfDay();
    for (int id = 1; id <= slices; ++id) {
        const QDateTime start = yearStart.addSecs(step * (id - 1));
        const int seconds = 60 + random.bounded(int(std::max<qint64>(120, step / 2)));
        const QByteArray times[] = {platform::DateText::sqlDateTime(start).toUtf8(),
                                    platform::DateText::sqlDateTime(start.addSecs(seconds)).toUtf8()};
        sqlite3_bind_int(slice, 1, id);
        sqlite3_bind_text(slice, 2, times[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(slice, 3, times[1].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(slice, 4, seconds);
        check(sqlite3_step(slice), file.db, "slice row");
        sqlite3_reset(slice);
        // Among the tags still in use that day.
        const int day = int(kFirstDay.daysTo(start.date()));
        QList<int> carried;
        const int count = 1 + random.bounded(3);
        while (carried.size() < count) {
            const int tag = 1 + random.bounded(kTags);
            if (retiredOn(tag) > day && !carried.contains(tag))
                carried.append(tag);
        }
        for (const int tag : std::as_const(carried)) {
            sqlite3_bind_int(link, 1, tag);
            sqlite3_bind_int(link, 2, id);
            check(sqlite3_step(link), file.db, "link row");
            sqlite3_reset(link);
        }
    }
    sqlite3_finalize(slice);
    sqlite3_finalize(link);
    file.run("COMMIT");
    file.run("PRAGMA wal_checkpoint(TRUNCATE)");
}

// ---- the pieces of work -------------------------------------------------------------------

// Per tag id: its last use and its total, as texts.
using Totals = std::map<int, QString>;

// The Tag Summary opened, its list filled and painted, and closed again; what its rows show.
[[gnu::noinline]] Totals openSummary()
{
    QPointer<TagsFloater> window = &TagsFloater::instance();
    QCoreApplication::processEvents();
    Totals shown;
    const HMTagListbox& list = window->tagslist();
    for (int row = 0; row < list.listCount(); ++row)
        shown[list.IDofRow(row)] = list.cell(row, 1) + QLatin1Char('|') + list.cell(row, 2);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window)
        throw std::runtime_error("the Tag Summary did not close");
    return shown;
}

// The plain SQL of the same totals, on a connection of its own.
[[gnu::noinline]] Totals plainTotals(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db,
                             "select tags.id as id, label, max(stop_time) as last_used, sum(elapsed_time) as "
                             "total  from tags, view_items left join time_tags on tags.id = time_tags.tag_id "
                             "left join time_slices on time_tags.time_slice_id = time_slices.id  and "
                             "stop_time != 'NULL' where tags.id = view_items.tag_id and view_items.view_id = "
                             "1 group by tags.id",
                             -1, &query, nullptr),
          db, "prepare");
    Totals totals;
    int code;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        const auto text = [query](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, column)));
        };
        totals[sqlite3_column_int(query, 0)] = text(2) + QLatin1Char('|') + text(3);
    }
    check(code, db, "step");
    sqlite3_finalize(query);
    sqlite3_close(db);
    return totals;
}

// ---- timing ---------------------------------------------------------------------------------

struct Figures {
    double summary = 0;
    double floor = 0;
};

Figures timeBoth(int repetitions)
{
    const QString path = Models::dataFilePath();
    std::vector<double> summary, floor;
    Totals shown, plain;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        shown = openSummary();
        summary.push_back(msSince(start));
        start = Clock::now();
        plain = plainTotals(path);
        floor.push_back(msSince(start));
    }
    if (shown != plain)
        throw std::runtime_error("the Tag Summary and the plain SQL disagree");
    return {median(summary), median(floor)};
}

// The Remove Old Tags sheet over a board, its slider moved from 2 to 52 weeks, one turn of
// the loop for each week, as a drag delivers them; the time of the sweep and how many times
// the list's search ran.
void sweepSlider(benchprocess::StartedProgram& program)
{
    QWidget host;
    host.resize(700, 500);
    auto* board = new HMTagCanvas(&host);
    board->resize(700, 500);
    host.show();
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("weeksUnused"), 2);
    int searches = 0;
    const auto connection = Models::Database()->connection();
    connection->setStatementObserver([&searches](const QString& sql) {
        if (sql.startsWith(QLatin1String("select tags.id as id")))
            ++searches;
    });
    QPointer<OldTagRemover> remover = OldTagRemover::openOn(*board);
    program.settle();
    QCoreApplication::processEvents();
    const int opening = searches;
    std::vector<int> listed;
    const auto start = Clock::now();
    for (int weeks = 3; weeks <= 52; ++weeks) {
        remover->weeksUnused().setValue(weeks);
        program.settle();
        listed.push_back(remover->tagsList().listCount());
    }
    const double sweep = msSince(start);
    connection->setStatementObserver(nullptr);
    remover->close();
    std::printf("slider 2 to 52 weeks: %.1f ms for 50 moves (%.1f ms a move); the search statement ran "
                "%d times opening the sheet and %d times over the moves; tags listed at 3, 26, 52 weeks: "
                "%d, %d, %d\n",
                sweep, sweep / 50, opening, searches - opening, listed.front(), listed[23], listed.back());
}

// ---- instructions ---------------------------------------------------------------------------

// Each piece of work once to warm up, then counted by count(name, work).
template <typename Count> std::map<QByteArray, double> countBoth(const Count& count)
{
    const QString path = Models::dataFilePath();
    const std::map<QByteArray, std::function<void()>> work{
        {"summary", [] { openSummary(); }},
        {"floor", [&path] { plainTotals(path); }},
    };
    std::map<QByteArray, double> counts;
    for (const auto& [name, run] : work) {
        run();
        counts[name] = count(name.constData(), run);
    }
    return counts;
}

void printInstructions(int slices, const std::map<QByteArray, double>& counts, const QString& countedBy)
{
    const double summary = counts.at("summary");
    const double floor = counts.at("floor");
    std::printf("%7d slices, instructions (%s): summary %8.1fM, floor %8.1fM, %.2fx\n", slices,
                countedBy.toUtf8().constData(), summary / 1e6, floor / 1e6, summary / floor);
}

void countInstructions(int slices, const QString& folder)
{
    benchinstructions::InstructionCounter counter;
    if (counter.refusal().isEmpty()) {
        printInstructions(slices, countBoth([&counter](const char*, const std::function<void()>& run) {
                              counter.start();
                              run();
                              return counter.stop();
                          }),
                          QStringLiteral("the processor, user space"));
        return;
    }
    const QString outFiles = folder + QStringLiteral("/callgrind-%1-slices.out").arg(slices);
    const QStringList callgrind = benchinstructions::callgrindCommand(outFiles);
    if (callgrind.isEmpty()) {
        std::printf("instructions: not available: %s; no valgrind to count them instead\n",
                    counter.refusal().toUtf8().constData());
        return;
    }
    Models::releaseAll();
    benchinstructions::runUnder(callgrind, benchprocess::kHandedHome, folder, {kCountingArgument},
                                QCoreApplication::applicationFilePath());
    printInstructions(slices, benchinstructions::callgrindCounts(outFiles), QStringLiteral("callgrind"));
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        benchprocess::StartedProgram program(kNow);
        if (arguments.value(0) == kCountingArgument) {
            countBoth([](const char* name, const std::function<void()>& run) {
                benchinstructions::countUnderCallgrind(name, run);
                return 0.0;
            });
            Models::releaseAll();
            return 0;
        }
        const int repetitions = std::max(1, arguments.value(0, QStringLiteral("5")).toInt());
        const bool countLarge = arguments.contains(QStringLiteral("--count-1m"));
        std::printf("median of %d runs (3 on the largest file); %d tags on the board\n", repetitions, kTags);
        for (const int slices : {100000, 1000000}) {
            makeFile(slices);
            const Figures figures = timeBoth(slices >= 1000000 ? std::min(repetitions, 3) : repetitions);
            std::printf("%7d slices: summary %8.1f ms, floor %8.1f ms, %.2fx\n", slices, figures.summary,
                        figures.floor, figures.summary / figures.floor);
            if (slices < 1000000)
                sweepSlider(program);
            // The measuring process gets the home that holds the file.
            if (slices < 1000000 || countLarge)
                countInstructions(slices, qEnvironmentVariable("HOURMARK_HOME"));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_tagsummary: %s\n", error.what());
        Models::releaseAll();
        return 1;
    }
    Models::releaseAll();
    return 0;
}

// Speed of a report's selection and export, against the floor of their own SQL.
//
// Run:   scripts/build --bench && build-bench/bench/reports/bench_reports [repetitions]
//
// For data files of 100,000, 10,000 and 1,000,000 slices spread over a year, each slice
// carrying 1 to 3 of 30 tags and one in five a note, it times (median of the repetitions, 5
// unless given, at most 3 on the largest file) two reports requiring one tag: Any, and June
// as a custom range; and one requiring none, over all dates, which lists every slice: All.
//   - selection: HMReportQuery::slices with their total;
//   - export:    ReportExport::Export of that report's query to a file;
//   - raw:       one sqlite3 prepared query on a connection of its own (join, the slices
//                carrying the tag found by its index, or those of the range by theirs, or
//                every slice, group by slice, sum) whose rows become the same lines, written
//                to a file; and the same query alone, stepping the rows and summing, as the
//                floor of the selection.
// It prints the ratios to the floors and the cost per slice of the file (Any, All) or per
// matching slice (June) on the larger files against the smallest. On the 100,000-slice file it also
// counts the instructions of each piece of work once, warm, and prints the same ratios in
// them, which a loaded machine does not move: counted by the processor where the kernel lets
// the process count its own, else by valgrind's callgrind in a measuring process of this
// program (about a minute more), else not at all, with the reason. Its process is set up as the
// program's own launch sets up its process, the local time zone pinned.

#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/FolderItem.h"
#include "platform/VirtualClock.h"
#include "records/OVDatabase.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportTagRecord.h"
#include "reports/ReportExport.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTags = 30;
constexpr int kRequiredTag = 1;

using namespace benchtiming;

// Fills the program's freshly made data file with a year of slices through a connection of
// its own, in one transaction.
void generate(const QString& path, int slices)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* tag = nullptr;
    sqlite3_stmt* slice = nullptr;
    sqlite3_stmt* link = nullptr;
    sqlite3_stmt* note = nullptr;
    check(sqlite3_prepare_v2(db, "insert into tags (id, label) values (?, ?)", -1, &tag, nullptr), db, "tag");
    check(sqlite3_prepare_v2(
              db, "insert into time_slices (id, start_time, stop_time, elapsed_time) values (?, ?, ?, ?)", -1,
              &slice, nullptr),
          db, "slice");
    check(sqlite3_prepare_v2(db, "insert into time_tags (tag_id, time_slice_id) values (?, ?)", -1, &link,
                             nullptr),
          db, "link");
    check(sqlite3_prepare_v2(db, "insert into time_slice_notes (time_slice_id, notes) values (?, ?)", -1,
                             &note, nullptr),
          db, "note");
    for (int id = 1; id <= kTags; ++id) {
        const QByteArray label = QStringLiteral("Tag %1").arg(id, 2, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_int(tag, 1, id);
        sqlite3_bind_text(tag, 2, label.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(tag), db, "tag row");
        sqlite3_reset(tag);
    }
    QRandomGenerator random(20261213);
    const QDateTime yearStart = QDate(2026, 1, 1).startOfDay();
    const qint64 step = 365LL * 86400 / slices;
    for (int id = 1; id <= slices; ++id) {
        const QDateTime start =
            yearStart.addSecs(step * (id - 1) + random.bounded(static_cast<int>(step / 4) + 1));
        const int seconds = 60 + random.bounded(static_cast<int>(std::max<qint64>(120, step / 2)));
        const QByteArray startText = platform::DateText::sqlDateTime(start).toUtf8();
        const QByteArray stopText = platform::DateText::sqlDateTime(start.addSecs(seconds)).toUtf8();
        sqlite3_bind_int(slice, 1, id);
        sqlite3_bind_text(slice, 2, startText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(slice, 3, stopText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(slice, 4, seconds);
        check(sqlite3_step(slice), db, "slice row");
        sqlite3_reset(slice);
        std::vector<int> tags;
        const int count = 1 + random.bounded(3);
        while (static_cast<int>(tags.size()) < count) {
            const int tagID = 1 + random.bounded(kTags);
            if (std::find(tags.begin(), tags.end(), tagID) == tags.end())
                tags.push_back(tagID);
        }
        for (const int tagID : tags) {
            sqlite3_bind_int(link, 1, tagID);
            sqlite3_bind_int(link, 2, id);
            check(sqlite3_step(link), db, "link row");
            sqlite3_reset(link);
        }
        if (id % 5 == 0) {
            const QByteArray text = QStringLiteral("Notes of slice %1").arg(id).toUtf8();
            sqlite3_bind_int(note, 1, id);
            sqlite3_bind_text(note, 2, text.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(note), db, "note row");
            sqlite3_reset(note);
        }
    }
    for (sqlite3_stmt* statement : {tag, slice, link, note})
        sqlite3_finalize(statement);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

struct RawResult {
    int slices = 0;
    qint64 total = 0;
    qint64 bytes = 0;
};

// The floor: one prepared statement doing the join, the grouping, the tag test and the sum;
// with lines, each row becomes the export's line and the whole text is written to the file.
// A report's dates, invalid for any date, and whether it requires the tag.
struct Range {
    QDateTime start;
    QDateTime end;
    bool tagged = true;
};

RawResult raw(const QString& path, const Range& range, const QString& outFile, bool lines)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* query = nullptr;
    // Without the tag every slice is read, those without tags too; with it, a month walks its
    // start times and over all dates the tag's index leads.
    const QByteArray joined =
        !range.tagged
            ? QByteArrayLiteral("left join time_tags tt on tt.time_slice_id = s.id left join tags t on "
                                "t.id = tt.tag_id")
            : (range.start.isValid() ? QByteArrayLiteral("cross join time_tags tt cross join tags t")
                                     : QByteArrayLiteral("join time_tags tt join tags t")) +
                  QByteArrayLiteral(" on tt.time_slice_id = s.id and t.id = tt.tag_id");
    QByteArrayList conditions;
    if (range.start.isValid())
        conditions.append(QByteArrayLiteral("s.start_time >= ?2 and s.stop_time <= ?3"));
    if (range.tagged && range.start.isValid())
        conditions.append(QByteArrayLiteral(
            "exists (select 1 from time_tags c where c.time_slice_id = s.id and c.tag_id = ?1)"));
    else if (range.tagged)
        conditions.append(
            QByteArrayLiteral("s.id in (select time_slice_id from time_tags where tag_id = ?1)"));
    const QByteArray selection =
        QByteArrayLiteral("select s.start_time, s.stop_time, s.elapsed_time,"
                          " coalesce(group_concat(case when t.id <> ?1 then t.label end, ', '),"
                          "          group_concat(t.label, ', ')),"
                          " (select notes from time_slice_notes where time_slice_id = s.id)"
                          " from time_slices s ") +
        joined + QByteArrayLiteral(" where ") +
        (conditions.isEmpty() ? QByteArrayLiteral("1") : conditions.join(" and ")) +
        QByteArrayLiteral(" group by s.id order by s.id");
    check(sqlite3_prepare_v2(db, selection.constData(), -1, &query, nullptr), db, "prepare");
    // No tag has the id 0: a report that requires none shows every tag of a slice.
    sqlite3_bind_int(query, 1, range.tagged ? kRequiredTag : 0);
    if (range.start.isValid()) {
        const QByteArray start = platform::DateText::sqlDateTime(range.start).toUtf8();
        const QByteArray end = platform::DateText::sqlDateTime(range.end).toUtf8();
        sqlite3_bind_text(query, 2, start.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 3, end.constData(), -1, SQLITE_TRANSIENT);
    }
    RawResult result;
    QString text;
    if (lines)
        text = ReportExport::kExportHeader() + QLatin1Char('\n');
    int code;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        const int elapsed = sqlite3_column_int(query, 2);
        ++result.slices;
        result.total += elapsed;
        if (!lines)
            continue;
        const auto column = [query](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, i)));
        };
        const QDateTime start = platform::DateText::fromSqlDateTime(column(0));
        const QDateTime stop = platform::DateText::fromSqlDateTime(column(1));
        text += QStringList{platform::DateText::shortDate(start),
                            platform::DateText::longTime(start),
                            platform::DateText::longTime(stop),
                            HMElapsedTime::ElapsedTimeAsString(elapsed),
                            HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(elapsed)),
                            column(3),
                            column(4)}
                    .join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    }
    check(code, db, "step");
    sqlite3_finalize(query);
    sqlite3_close(db);
    if (lines) {
        text += QStringList{ReportExport::kTotal(), QString(), QString(),
                            HMElapsedTime::ElapsedTimeAsString(static_cast<double>(result.total)),
                            HMElapsedTime::DecimalText(
                                HMElapsedTime::ElapsedTimeInDecimalHours(static_cast<double>(result.total)))}
                    .join(QLatin1Char('\t'));
        const QByteArray bytes = text.toUtf8();
        QFile file(outFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error("the raw export could not be written");
        result.bytes = bytes.size();
    }
    return result;
}

struct Figures {
    int slices = 0;
    int matched = 0;
    double selection = 0;
    double exporting = 0;
    double rawQuery = 0;
    double rawLines = 0;
};

// A new data file of that many slices.
void makeFile(int slices)
{
    Models::releaseAll();
    const QString path = Models::dataFilePath();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    Models::Database(); // a new file with every table and index of the program
    Models::releaseAll();
    generate(path, slices);
}

// The report of the measures: one required tag or none, over all dates or a custom range.
std::shared_ptr<HMReportRecord> makeReport(const Range& range)
{
    auto report = std::make_shared<HMReportRecord>();
    report->setName(range.tagged ? QStringLiteral("Tag 01") : QStringLiteral("All"));
    if (range.start.isValid()) {
        report->setDateSelection(HMReportRecord::kDateCustom);
        report->setStartDate(range.start);
        report->setEndDate(range.end);
    } else {
        report->setDateSelection(HMReportRecord::kDateAny);
    }
    report->save();
    if (!range.tagged)
        return report;
    auto link = std::make_shared<HMReportTagRecord>();
    link->setReport_id(report->id());
    link->setTag_id(kRequiredTag);
    link->save();
    return report;
}

// The four pieces of work measured, each kept out of line so that a profiler finds it.
struct Selected {
    int slices = 0;
    double total = 0;
};
[[gnu::noinline]] Selected select(const HMReportQuery& query)
{
    double total = 0;
    const auto found = query.slices(&total);
    return {static_cast<int>(found.size()), total};
}

[[gnu::noinline]] void exportTo(const HMReportQuery& query, const QString& file)
{
    ReportExport::Export(platform::FolderItem(file), query);
}

Figures measure(const QString& folder, int slices, const Range& range, int repetitions)
{
    const QString path = Models::dataFilePath();
    const HMReportQuery query(*makeReport(range));

    Figures figures;
    figures.slices = slices;
    std::vector<double> selection, exporting, rawQuery, rawLines;
    const QString ours = folder + QStringLiteral("/ours.txt");
    const QString floor = folder + QStringLiteral("/raw.txt");
    RawResult rawResult;
    Selected selected;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        selected = select(query);
        selection.push_back(msSince(start));
        figures.matched = selected.slices;

        start = Clock::now();
        rawResult = raw(path, range, floor, false);
        rawQuery.push_back(msSince(start));

        start = Clock::now();
        exportTo(query, ours);
        exporting.push_back(msSince(start));

        start = Clock::now();
        rawResult = raw(path, range, floor, true);
        rawLines.push_back(msSince(start));
    }
    if (rawResult.slices != figures.matched || rawResult.total != selected.total)
        throw std::runtime_error("the raw query and the report disagree");
    if (QFile(ours).size() != rawResult.bytes)
        std::printf("  note: export %lld bytes, raw %lld bytes\n", static_cast<long long>(QFile(ours).size()),
                    static_cast<long long>(rawResult.bytes));
    figures.selection = median(selection);
    figures.exporting = median(exporting);
    figures.rawQuery = median(rawQuery);
    figures.rawLines = median(rawLines);
    return figures;
}

void print(const char* name, const Figures& f)
{
    std::printf("%-4s %7d slices, %5d matching:  selection %8.1f ms (raw query %7.1f ms, %.2fx)   "
                "export %8.1f ms (raw lines %7.1f ms, %.2fx)\n",
                name, f.slices, f.matched, f.selection, f.rawQuery, f.selection / f.rawQuery, f.exporting,
                f.rawLines, f.exporting / f.rawLines);
}

// ---- instructions ----------------------------------------------------------------------------

using benchinstructions::kCountingArgument;

const Range kAny;
const Range kJune{QDate(2026, 6, 1).startOfDay(), QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59))};
const Range kAll{{}, {}, false};

// Each piece of work of each report on the file at hand, once to warm up and once counted by
// count(name, work), which answers its instructions (0 under callgrind, whose dumps hold them).
template <typename Count> std::map<QByteArray, double> countEach(const QString& folder, const Count& count)
{
    const QString path = Models::dataFilePath();
    std::map<QByteArray, double> counts;
    for (const auto& [name, range] :
         {std::pair{"Any", kAny}, std::pair{"June", kJune}, std::pair{"All", kAll}}) {
        const HMReportQuery query(*makeReport(range));
        const QString ours = folder + QStringLiteral("/ours.txt");
        const QString floor = folder + QStringLiteral("/raw.txt");
        const std::map<QByteArray, std::function<void()>> work{
            {"selection", [&] { select(query); }},
            {"raw query", [&] { raw(path, range, floor, false); }},
            {"export", [&] { exportTo(query, ours); }},
            {"raw lines", [&] { raw(path, range, floor, true); }},
        };
        for (const auto& [piece, run] : work) {
            run();
            const QByteArray key = QByteArray(name) + ' ' + piece;
            counts[key] = count(key.constData(), run);
        }
    }
    return counts;
}

// The measuring process under callgrind: its dumps hold the counts.
void countUnderCallgrind(const QString& folder)
{
    countEach(folder, [](const char* name, const std::function<void()>& run) {
        benchinstructions::countUnderCallgrind(name, run);
        return 0.0;
    });
}

// The instructions of each piece of work on the file at hand, and who counted them; nothing
// with the reason where nothing can count them.
struct Counts {
    std::map<QByteArray, double> counts;
    QString countedBy;
    QString refusal;
};

Counts countInstructions(const QString& folder)
{
    benchinstructions::InstructionCounter counter;
    if (counter.refusal().isEmpty()) {
        return {countEach(folder,
                          [&counter](const char*, const std::function<void()>& run) {
                              counter.start();
                              run();
                              return counter.stop();
                          }),
                QStringLiteral("the processor, user space"),
                {}};
    }
    const QString outFiles = folder + QStringLiteral("/callgrind.out");
    const QStringList callgrind = benchinstructions::callgrindCommand(outFiles);
    if (callgrind.isEmpty())
        return {{}, {}, counter.refusal() + QStringLiteral("; no valgrind to count them instead")};
    // The measuring process opens the same file: this one lets go of it meanwhile.
    Models::releaseAll();
    benchinstructions::runUnder(callgrind, benchprocess::kHandedHome, folder, {kCountingArgument},
                                QCoreApplication::applicationFilePath());
    return {benchinstructions::callgrindCounts(outFiles), QStringLiteral("callgrind"), {}};
}

void printInstructions(int slices, const Counts& counted)
{
    if (counted.counts.empty()) {
        std::printf("instructions: not available: %s\n", counted.refusal.toUtf8().constData());
        return;
    }
    const auto at = [&counted](const char* name, const char* piece) {
        const auto found = counted.counts.find(QByteArray(name) + ' ' + piece);
        if (found == counted.counts.end())
            throw std::runtime_error(std::string("no count of ") + name + " " + piece);
        return found->second;
    };
    for (const char* name : {"Any", "June", "All"}) {
        std::printf("%-4s %7d slices, instructions (%s):  selection %7.1fM (raw query %7.1fM, %.2fx)   "
                    "export %7.1fM (raw lines %7.1fM, %.2fx)\n",
                    name, slices, counted.countedBy.toUtf8().constData(), at(name, "selection") / 1e6,
                    at(name, "raw query") / 1e6, at(name, "selection") / at(name, "raw query"),
                    at(name, "export") / 1e6, at(name, "raw lines") / 1e6,
                    at(name, "export") / at(name, "raw lines"));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const bool counting = argc > 1 && QString::fromLocal8Bit(argv[1]) == kCountingArgument;
    const int repetitions = argc > 1 && !counting ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    platform::Clock::install(
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2027, 1, 15), QTime(9, 0))));

    try {
        if (counting) {
            countUnderCallgrind(process.scratch());
            Models::releaseAll();
            return 0;
        }
        std::printf(
            "median of %d runs; reports requiring one tag of 30: Any, and June; requiring none: All\n",
            repetitions);
        struct Size {
            int slices;
            Figures any;
            Figures june;
            Figures all;
        };
        std::vector<Size> sizes{{100000, {}, {}, {}}, {10000, {}, {}, {}}, {1000000, {}, {}, {}}};
        for (Size& size : sizes) {
            makeFile(size.slices);
            const int runs = size.slices >= 1000000 ? std::min(repetitions, 3) : repetitions;
            size.any = measure(process.scratch(), size.slices, kAny, runs);
            print("Any", size.any);
            size.june = measure(process.scratch(), size.slices, kJune, runs);
            print("June", size.june);
            size.all = measure(process.scratch(), size.slices, kAll, runs);
            print("All", size.all);
            // The same pieces of work on the first file, in instructions, which a loaded
            // machine does not change.
            if (&size == &sizes.front())
                printInstructions(size.slices, countInstructions(process.scratch()));
        }
        // Any and All read the whole file: their cost per slice of the file; June a month: per
        // match.
        const auto perSlice = [](double ms, const Figures& f) { return ms / f.slices; };
        const auto perMatch = [](double ms, const Figures& f) { return ms / f.matched; };
        const Size& small = sizes[1];
        for (const Size* large : {&sizes[0], &sizes[2]}) {
            std::printf(
                "per-slice cost %dk / 10k:  Any selection %.2f, export %.2f (raw query %.2f, raw lines "
                "%.2f);  June selection %.2f, export %.2f (raw query %.2f, raw lines %.2f);  All selection "
                "%.2f, export %.2f (raw query %.2f, raw lines %.2f)\n",
                large->slices / 1000,
                perSlice(large->any.selection, large->any) / perSlice(small.any.selection, small.any),
                perSlice(large->any.exporting, large->any) / perSlice(small.any.exporting, small.any),
                perSlice(large->any.rawQuery, large->any) / perSlice(small.any.rawQuery, small.any),
                perSlice(large->any.rawLines, large->any) / perSlice(small.any.rawLines, small.any),
                perMatch(large->june.selection, large->june) / perMatch(small.june.selection, small.june),
                perMatch(large->june.exporting, large->june) / perMatch(small.june.exporting, small.june),
                perMatch(large->june.rawQuery, large->june) / perMatch(small.june.rawQuery, small.june),
                perMatch(large->june.rawLines, large->june) / perMatch(small.june.rawLines, small.june),
                perSlice(large->all.selection, large->all) / perSlice(small.all.selection, small.all),
                perSlice(large->all.exporting, large->all) / perSlice(small.all.exporting, small.all),
                perSlice(large->all.rawQuery, large->all) / perSlice(small.all.rawQuery, small.all),
                perSlice(large->all.rawLines, large->all) / perSlice(small.all.rawLines, small.all));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_reports: %s\n", error.what());
        Models::releaseAll();
        return 1;
    }
    Models::releaseAll();
    return 0;
}

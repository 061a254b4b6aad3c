// Speed of the Reports window on a large file: a stored report selected in the window's list,
// in View mode, until its time sheet has painted its first rows, beside the raw queries for
// those rows and for the total the sheet shows.
//
// Run:   scripts/build --bench && build-bench/bench/reports/bench_reportswindow [rounds] [slices]
//
// It makes one data file of 1,000,000 slices (unless given) over the three years 2024 to 2026,
// about 95 s apart, each carrying one of the four projects Alpha, Beta, Gamma and Delta in
// turn and every other one also one of ten activities, one in five with a note; and two
// stored reports requiring Alpha: "All dates" (Any) and "2025" (a custom range over that
// year). Then, for each report, rounds (3 unless given) of a fresh process on that file
// (offscreen, the file only read), which:
//   - opens the Reports window in View mode with no report selected and lets it paint;
//   - clicks the report's row in the window's list and runs the loop until the time sheet's
//     list has painted its rows: the time from the click to the end of that paint, and the
//     resident memory then (VmRSS, and the peak VmHWM);
//   - then, 5 times each, the raw floors on a connection of their own (sqlite3): the query for
//     the rows the list fetched first (the same slices, the same columns, by ascending id,
//     LIMIT that many); and the floor of all the sheet shows, the count and the sum of the
//     elapsed times of every matching slice (the total under the list) and then those rows;
//   - and, for the record, the report's select() and its first page read again, once each.
// It prints the medians and the ratios with their goals: the click at most 5x the floor of
// what the sheet shows, and under 150 MB resident. Its file (about 150 MB) goes to the
// temporary folder: TMPDIR when set. Every process is set up as the program's own launch
// sets up its process, the local time zone pinned.

#include "reports/ReportsWindow.h"

#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "editors/OVQueryListbox.h"
#include "platform/DateText.h"
#include "platform/GuiApplication.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMReportListbox.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportTagRecord.h"
#include "reports/ReportTimeSheetView.h"
#include "shell/App.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace benchtiming;

const QDateTime kNow(QDate(2027, 1, 5), QTime(9, 0));
const QDateTime kFirstSlice = QDate(2024, 1, 1).startOfDay();
const QStringList kProjects{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                            QStringLiteral("Delta")};
constexpr int kActivities = 10;
constexpr int kRawRounds = 5;
constexpr double kPatienceMs = 600000;
const QString kAllDates = QStringLiteral("All dates");
const QString kYear = QStringLiteral("2025");

// ---- the data file ------------------------------------------------------------------------

// The data file below that home folder; its folder is made when missing.
QString dataFileIn(const QString& home)
{
    qputenv("HOURMARK_HOME", home.toUtf8());
    return Models::dataFilePath();
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, sql);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values in order, runs the statement once and resets it.
    void insert(sqlite3* db, std::initializer_list<QByteArray> values)
    {
        int index = 0;
        for (const QByteArray& value : values)
            sqlite3_bind_text(statement, ++index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(statement), db, "insert");
        sqlite3_reset(statement);
    }

    sqlite3_stmt* statement = nullptr;
};

// Fills the program's freshly made file straight through SQLite, in one transaction.
void storeSlices(const QString& path, int slices)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, sqlite3_close);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    {
        Statement tag(db, "insert into tags (id, label) values (?, ?)");
        Statement slice(
            db, "insert into time_slices (id, start_time, stop_time, elapsed_time) values (?, ?, ?, ?)");
        Statement link(db, "insert into time_tags (tag_id, time_slice_id) values (?, ?)");
        Statement note(db, "insert into time_slice_notes (time_slice_id, notes) values (?, ?)");
        QStringList labels = kProjects;
        for (int i = 1; i <= kActivities; ++i)
            labels << QStringLiteral("Activity %1").arg(i);
        for (qsizetype i = 0; i < labels.size(); ++i)
            tag.insert(db, {QByteArray::number(i + 1), labels[i].toUtf8()});
        const qint64 step =
            (QDate(2027, 1, 1).startOfDay().toSecsSinceEpoch() - kFirstSlice.toSecsSinceEpoch()) / slices;
        for (int id = 1; id <= slices; ++id) {
            const QDateTime start = kFirstSlice.addSecs(step * (id - 1));
            const int seconds = int(step / 2 + id % (step / 3));
            const QByteArray number = QByteArray::number(id);
            slice.insert(db, {number, platform::DateText::sqlDateTime(start).toUtf8(),
                              platform::DateText::sqlDateTime(start.addSecs(seconds)).toUtf8(),
                              QByteArray::number(seconds)});
            link.insert(db, {QByteArray::number(1 + id % kProjects.size()), number});
            if (id % 2)
                link.insert(db, {QByteArray::number(kProjects.size() + 1 + (id / 2) % kActivities), number});
            if (id % 5 == 0)
                note.insert(db, {number, "Notes of slice " + number});
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// A stored report requiring Alpha (the tag of id 1), over all dates or over 2025.
void storeReport(const QString& name, bool year)
{
    auto report = std::make_shared<HMReportRecord>();
    report->setName(name);
    if (year) {
        report->setDateSelection(HMReportRecord::kDateCustom);
        report->setStartDate(QDate(2025, 1, 1).startOfDay());
        report->setEndDate(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    } else {
        report->setDateSelection(HMReportRecord::kDateAny);
    }
    report->save();
    auto link = std::make_shared<HMReportTagRecord>();
    link->setReport_id(report->id());
    link->setTag_id(1);
    link->save();
}

void makeDataFile(const QString& home, int slices)
{
    const QString path = dataFileIn(home);
    Models::releaseAll();
    Models::Database(); // a new file with every table and index of the program
    Models::releaseAll();
    storeSlices(path, slices);
    storeReport(kAllDates, false);
    storeReport(kYear, true);
    Models::releaseAll();
}

// ---- the measuring process ------------------------------------------------------------------

// The program started, the clock standing after the last slice, and the Reports window to
// open in View mode with no report selected.
class Program final : public benchprocess::StartedProgram {
public:
    Program() : StartedProgram(kNow)
    {
        const auto prefs = OVModelGlobals::displayPrefsModel();
        prefs->setOVValue(QStringLiteral("ReportMode"), 1);
        prefs->setOVValue(QStringLiteral("ReportMode_value"), 1);
        prefs->setOVValue(QStringLiteral("SelectedReport"), -1);
    }

    ~Program()
    {
        if (QPointer<ReportsWindow> window = ReportsWindow::existing()) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// Notes when the time sheet's rows have been painted: the first paint of its list's viewport
// while the list holds rows, timed once that paint is done, not when it is asked for. The
// list's frame paints before its rows do, so it is not what is waited for.
class SheetPaintWatch final : public QObject {
public:
    SheetPaintWatch() { qApp->installEventFilter(this); }
    ~SheetPaintWatch() override { qApp->removeEventFilter(this); }
    SheetPaintWatch(const SheetPaintWatch&) = delete;
    SheetPaintWatch& operator=(const SheetPaintWatch&) = delete;

    bool painted = false;
    Clock::time_point when;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted || delivering || event->type() != QEvent::Paint || !isSheetRows(*watched))
            return false;
        // An application filter runs before the paint; delivering the event from here is the
        // one way to run something after it, through the viewport's own filters as ever.
        delivering = true;
        QCoreApplication::sendEvent(watched, event);
        delivering = false;
        when = Clock::now();
        painted = true;
        return true;
    }

private:
    static bool isSheetRows(const QObject& watched)
    {
        const auto* list = qobject_cast<const HMReportListbox*>(watched.parent());
        return list && list->objectName() == QLatin1String("timeSheetList") && list->viewport() == &watched &&
               list->listCount() > 0;
    }

    bool delivering = false;
};

using benchprocess::statusKilobytes;

void waitFor(Program& program, const std::function<bool()>& done, const char* what)
{
    const auto start = Clock::now();
    while (!done()) {
        if (msSince(start) > kPatienceMs)
            throw std::runtime_error(what);
        program.settle();
    }
}

// A left press and release in the middle of the list's row, as the window system gives them.
void clickRow(platform::ListBox& list, int row)
{
    QWidget* viewport = list.viewport();
    const QPoint at = list.visualItemRect(list.topLevelItem(row)).center();
    const QPointF global(viewport->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

int rowNamed(platform::ListBox& list, const QString& name)
{
    for (int row = 0; row < list.listCount(); ++row) {
        if (list.cell(row, 0) == name)
            return row;
    }
    throw std::runtime_error("no report " + name.toStdString() + " in the window's list");
}

// A connection of its own on the data file, only reading.
std::unique_ptr<sqlite3, int (*)(sqlite3*)> openReading(const QString& path)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> opened(db, sqlite3_close);
    check(code, db, "open");
    return opened;
}

// The slices a report selects, as the tail of a query over time_slices s: those carrying
// Alpha, and for the year's report those of 2025, whose bounds bindYear gives.
QByteArray matchingSlices(bool year)
{
    return QByteArrayLiteral(" from time_slices s where exists (select 1 from time_tags c"
                             " where c.time_slice_id = s.id and c.tag_id = 1)") +
           (year ? QByteArrayLiteral(" and s.start_time >= ?1 and s.stop_time <= ?2") : QByteArray());
}

void bindYear(Statement& query)
{
    const QByteArray start = platform::DateText::sqlDateTime(QDate(2025, 1, 1).startOfDay()).toUtf8();
    const QByteArray end =
        platform::DateText::sqlDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))).toUtf8();
    sqlite3_bind_text(query.statement, 1, start.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query.statement, 2, end.constData(), -1, SQLITE_TRANSIENT);
}

struct RawTotal {
    qint64 count = 0;
    qint64 seconds = 0;
};

// What the total under the sheet needs, straight from the file: how many slices the report
// selects and the sum of their elapsed times.
RawTotal rawTotal(sqlite3* db, bool year)
{
    Statement query(
        db, (QByteArrayLiteral("select count(*), total(s.elapsed_time)") + matchingSlices(year)).constData());
    if (year)
        bindYear(query);
    check(sqlite3_step(query.statement), db, "total");
    return {sqlite3_column_int64(query.statement, 0), qint64(sqlite3_column_double(query.statement, 1))};
}

// The rows the time sheet shows first, straight from the file: the slices the report selects
// by ascending id, with their times, the labels of their other tags and their first note.
int rawFirstRows(sqlite3* db, bool year, int limit)
{
    const QByteArray sql =
        QByteArrayLiteral(
            "select s.id, s.start_time, s.stop_time, s.elapsed_time,"
            " (select group_concat(t.label, ', ') from time_tags l join tags t on t.id = l.tag_id"
            "  where l.time_slice_id = s.id and t.id <> 1),"
            " (select coalesce(n.notes, '') from time_slice_notes n where n.time_slice_id = s.id"
            "  order by n.id limit 1)") +
        matchingSlices(year) + QByteArrayLiteral(" order by s.id limit ?3");
    Statement query(db, sql.constData());
    if (year)
        bindYear(query);
    sqlite3_bind_int(query.statement, 3, limit);
    QList<QStringList> rows;
    int code;
    while ((code = sqlite3_step(query.statement)) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(query.statement, i)));
        rows << cells;
    }
    check(code, db, "step");
    return int(rows.size());
}

void printLine(const char* name, double value)
{
    benchprocess::printFigures(name, {value});
}

void measureReport(Program& program, const QString& name)
{
    ReportsWindow& window = ReportsWindow::instance(std::make_shared<OVUserActionHistory>());
    OVQueryListbox& reports = window.ReportsList();
    waitFor(
        program, [&] { return reports.listCount() >= 2 && window.isVisible(); },
        "the Reports window did not list its reports");
    for (int turn = 0; turn < 3; ++turn)
        program.settle();
    if (window.CurrentReport())
        throw std::runtime_error("the Reports window opened with a report selected");
    const int row = rowNamed(reports, name);

    const SheetPaintWatch watch;
    const auto start = Clock::now();
    clickRow(reports, row);
    waitFor(
        program, [&] { return watch.painted; }, "the time sheet did not paint its rows");
    printLine("painted", std::chrono::duration<double, std::milli>(watch.when - start).count());
    printLine("rss", double(statusKilobytes("VmRSS")) / 1024);
    printLine("peak", double(statusKilobytes("VmHWM")) / 1024);
    const ReportTimeSheetView* view = window.displayView();
    if (!view || view->report()->name() != name)
        throw std::runtime_error("the click did not show the report's time sheet");
    const int fetched = view->timeSheetList().listCount();
    printLine("fetched", fetched);
    benchprocess::printText("total", view->totalFeedback().text());

    const QString path = Models::dataFilePath();
    const bool year = name == kYear;
    std::vector<double> rows, sheet;
    RawTotal total;
    for (int i = 0; i < kRawRounds; ++i) {
        auto rawStart = Clock::now();
        const int alone = rawFirstRows(openReading(path).get(), year, fetched);
        rows.push_back(msSince(rawStart));
        rawStart = Clock::now();
        int withTotal = 0;
        {
            const auto db = openReading(path);
            total = rawTotal(db.get(), year);
            withTotal = rawFirstRows(db.get(), year, fetched);
        }
        sheet.push_back(msSince(rawStart));
        if (alone != fetched || withTotal != fetched)
            throw std::runtime_error("the raw query found another number of rows than the sheet shows");
    }
    printLine("raw", median(rows));
    printLine("rawsheet", median(sheet));

    // Where the click's time goes: the selection of every matching id and the total, and the
    // reading of the first page of slices, each once more on the report the sheet shows.
    const auto report = view->report();
    HMReportQuery query(*report);
    auto partStart = Clock::now();
    const HMReportQuery::Selection selection = query.select();
    printLine("select", msSince(partStart));
    printLine("matching", double(selection.ids.size()));
    if (selection.ids.size() != total.count || qint64(selection.total) != total.seconds)
        throw std::runtime_error("the raw total and the report's selection disagree");
    partStart = Clock::now();
    query.slicesOf(selection.ids.mid(0, fetched));
    printLine("page", msSince(partStart));
}

// ---- the run ----------------------------------------------------------------------------------

int measure(int rounds, int slices)
{
    QTemporaryDir root;
    if (!root.isValid())
        throw std::runtime_error("no temporary folder");
    const QString home = root.filePath(QStringLiteral("data"));
    const auto start = Clock::now();
    makeDataFile(home, slices);
    std::printf("made a data file of %d slices in %.1f s (%.0f MB)\n", slices, msSince(start) / 1000,
                double(QFileInfo(dataFileIn(home)).size()) / (1024 * 1024));
    std::fflush(stdout);

    std::map<QString, benchprocess::Findings> results;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& report : {kAllDates, kYear})
            results[report].add(benchprocess::runMeasuring(home, {QStringLiteral("--report"), report}));
    }
    std::printf("\nReports window, View mode: a click on the report's row to the end of the paint of its "
                "time sheet's rows; median of %d fresh processes\n",
                rounds);
    std::printf("%-12s %12s %17s %14s %12s %7s %5s %12s %12s\n", "report", "click->paint", "raw rows + total",
                "ratio (<=5)", "raw rows", "ratio", "rows", "VmRSS MB", "VmHWM MB");
    for (const QString& report : {kAllDates, kYear}) {
        const benchprocess::Findings& found = results[report];
        const double painted = found.median("painted");
        const double sheet = found.median("rawsheet");
        const double rows = found.median("raw");
        const double rss = found.median("rss");
        const double peak = found.median("peak");
        std::printf("%-12s %9.1f ms %14.1f ms %9.1fx %-3s %9.2f ms %6.0fx %5.0f %9.1f %-3s %9.1f %s\n",
                    report.toUtf8().constData(), painted, sheet, painted / sheet,
                    painted / sheet <= 5 ? "ok" : "MISS", rows, painted / rows, found.median("fetched"), rss,
                    rss < 150 ? "ok" : "MISS", peak, peak < 150 ? "ok" : "(peak over 150)");
        std::printf(
            "%-12s %.0f matching slices, \"%s\"; of the click: select() %.1f ms, first page read %.1f ms\n",
            "", found.median("matching"), found.text("total").constData(), found.median("select"),
            found.median("page"));
    }
    std::printf("goals: the painted first rows within 5x the raw queries for what the sheet shows (its "
                "total and those rows), resident under 150 MB\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.value(0) == QStringLiteral("--report")) {
            Program program;
            measureReport(program, arguments.value(1));
            return 0;
        }
        const int rounds = arguments.isEmpty() ? 3 : arguments.value(0).toInt();
        const int slices = arguments.size() > 1 ? arguments.value(1).toInt() : 1000000;
        if (rounds <= 0 || slices < 1000) {
            std::fprintf(stderr, "usage: bench_reportswindow [rounds] [slices, at least 1000]\n");
            return 2;
        }
        std::printf("bench_reportswindow: %d rounds on %d slices, offscreen\n", rounds, slices);
        return measure(rounds, slices);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_reportswindow: %s\n", error.what());
        return 1;
    }
}

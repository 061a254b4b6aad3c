// Speed of the main window: a tag switch by a click on the board with every view of the
// window attached, beside the session's own switch, as the file and as today's list grow, and
// the start-up to the painted window.
//
// Run:   scripts/build --bench && build-bench/bench/mainwindow/bench_mainwindow [switches] [rounds]
//
// It makes data files of 1,000, 100,000 and 1,000,000 slices (the session benchmark's
// history: one every 10 minutes before Monday 2 March 2026 09:00, so 54 of them today, and
// 30 tags on the main board), and one of 100,000 slices of which 2,000 are today's (one every
// 16 s since midnight, the rest every 10 minutes before), then:
//   - Tag switches (500 per file unless given), on the files of 1,000 and 100,000 slices,
//     in rounds (5 unless given) that take turns between the files, each round in a fresh
//     process on a fresh copy. The virtual clock moves 31 s before each switch, so that the
//     editable window has closed and the switch replaces the running slice, as a user's
//     switch does. First the session alone (HMSession::setTagStatus, no window), then the
//     main window (MainWindow::instance(), whatever views it holds) with a press and a
//     release on the pill of the board "HMTagCanvas1": once the click is handled, and once
//     the events it posted and the repaints have run. Median and 99th percentile of each,
//     the views' share (the window's median less the session's), and the ratio of the two
//     files.
//   - Today's list as the day grows: in the same rounds, the same clicks on Beta's pill with
//     no session switches before them, on the two files of 100,000 slices, one with 54 of
//     today's slices, the other with 2,000; each click adds a row, so the lists end with that
//     many more. The medians, the 99th percentiles, and the ratio of the two files. Beside them
//     the instructions of a painted click, counted by the processor in user space on the
//     click's own thread (perf_event_open), median per file and their ratio: wall-clock
//     medians on a loaded machine hide a cost that grows with the rows, a count does not.
//     Where the kernel refuses to count (perf_event_paranoid above 2, or a machine without the
//     counter, as many virtual machines are), the line says so.
//   - Start-up, on the files of 1,000, 100,000 and 1,000,000 slices, each in a fresh process
//     (9 rounds that take turns between the files, on the file itself: opening writes
//     nothing): from the process's main() to the main window painted with its board and
//     today's list ("TimeList", when the window has one) loaded; with the resident memory
//     then (VmRSS, and the peak VmHWM). The file was just written, so it is read from
//     the page cache, as on a machine where the program ran a moment ago. Beside each, the
//     yardstick: a bare Qt window of the same size with one label, from main() to its first
//     paint, in a process of this same program (--bare), and the ratio of the two.
// Every process re-runs this program with an argument (--switches, --clicks, --startup or
// --bare) and is set up as the program's own launch sets up its process, the local time zone
// pinned. The files (the largest about 160 MB, and one copy of a 100k file at a time) go to
// the temporary folder: TMPDIR when set.

#include "mainwindow/MainWindow.h"

#include "bench/BenchBoard.h"
#include "bench/BenchHistory.h"
#include "bench/BenchInstructions.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "platform/GuiApplication.h"
#include "platform/ListBox.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/App.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace benchtiming;

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));
constexpr int kBoardTags = 30;
constexpr int kWarmUpSwitches = 3;
constexpr int kStartupRounds = 9;
constexpr int kDayFileSlices = 100000;
constexpr int kSlicesToday = 2000;
// Longer than any start-up or settling should take; a wait that runs out says so.
constexpr double kPatienceMs = 60000;

// ---- the program, as its start-up makes it --------------------------------------------

// The program started, with the first run's settings, the virtual clock at the files' "now",
// and the session reading its settings.
class Program final : public benchprocess::StartedProgram {
public:
    Program() : StartedProgram(kNow)
    {
        const auto settings = DesktopAppGlobals::framework().settingsModel(true);
        settings->setOVValue(QStringLiteral("TagTextSize"), 13);
        settings->setOVValue(QStringLiteral("TagColorOff"), quint32(0xBAE2F5));
        settings->setOVValue(QStringLiteral("TagColorOn"), quint32(0x3F7CF0));
        settings->setOVValue(QStringLiteral("interruptOnScreenSaver"), false);
        settings->setOVValue(QStringLiteral("StopTagsOnSleep"), true);
        const auto prefs = OVModelGlobals::displayPrefsModel();
        prefs->setOVValue(QStringLiteral("RidezuTourShown"), true);
        prefs->setOVValue(QStringLiteral("toolbar_Hourmark"), true);
        prefs->setOVValue(QStringLiteral("weeksUnused"), 8);
        prefs->setOVValue(QStringLiteral("NotesHeight"), 27);
        HMSessionHooks::installSettings([](const QString& key) {
            return DesktopAppGlobals::framework().settingsModel(true)->OVValue(key);
        });
    }

    ~Program()
    {
        if (QPointer<MainWindow> window = MainWindow::existing()) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data(); // one that refused to close
        }
    }

    // Two turns of the program's loop, for what the first turn posted.
    void settle()
    {
        StartedProgram::settle();
        StartedProgram::settle();
    }
};

// Notes which named controls of the main window have painted (themselves or a child), from
// before the window exists: it may paint while it is being shown.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QStringList names) : myNames(std::move(names)) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Every watched control that the window shows has painted; one of no size never paints.
    bool allPainted(const QWidget& window) const
    {
        return std::all_of(myNames.begin(), myNames.end(), [&](const QString& name) {
            const auto* control = window.findChild<QWidget*>(name);
            return !control || !control->isVisible() || control->rect().isEmpty() || myPainted.contains(name);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            for (auto* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
                if (myNames.contains(widget->objectName()) && qobject_cast<MainWindow*>(widget->window()))
                    myPainted.insert(widget->objectName());
            }
        }
        return false;
    }

private:
    QStringList myNames;
    QSet<QString> myPainted;
};

template <class T> T& control(QWidget& window, const char* name)
{
    auto* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the main window has no ") + name);
    return *found;
}

// Today's list when the window has one.
QWidget* todaysList(QWidget& window)
{
    return window.findChild<QWidget*>(QStringLiteral("TimeList"));
}

// The main window's named views and panes that this window holds, for the record.
void printViews(QWidget& window)
{
    QStringList held;
    for (const char* name : {"HMTagCanvas1", "TimeList", "reportsnote", "ActiveSliceEditor1", "NoteEditor1",
                             "CustomMainToolbar1"}) {
        if (window.findChild<QWidget*>(QString::fromLatin1(name)))
            held << QString::fromLatin1(name);
    }
    benchprocess::printText("views", held.join(QStringLiteral(", ")));
}

// The rows of today's list; -1 when the window has none.
double rowsOf(QWidget* list)
{
    const auto* rows = dynamic_cast<platform::ListBox*>(list);
    return rows ? rows->listCount() : -1;
}

// Makes the main window and runs the loop until its board and today's list have painted
// and the list holds its rows; answers the window.
MainWindow& openPaintedWindow(Program& program)
{
    const PaintWatch watch({QStringLiteral("HMTagCanvas1"), QStringLiteral("TimeList")});
    MainWindow& window = MainWindow::instance(std::make_shared<OVUserActionHistory>());
    control<QWidget>(window, "HMTagCanvas1");
    const auto start = Clock::now();
    const auto loaded = [&] {
        QWidget* list = todaysList(window);
        return watch.allPainted(window) && (!list || rowsOf(list) != 0);
    };
    while (!loaded()) {
        if (msSince(start) > kPatienceMs)
            throw std::runtime_error("the main window did not paint its board and today's list");
        program.settle();
    }
    return window;
}

std::shared_ptr<HMTag> storedTag(const QString& label)
{
    const auto tag = Models::TagsModel()->Table()->Record_(label);
    if (!tag)
        throw std::runtime_error("no tag " + label.toStdString());
    return tag;
}

// ---- counting instructions --------------------------------------------------------------

using benchinstructions::InstructionCounter;

// ---- the data files ---------------------------------------------------------------------

using benchboard::dataFileIn;

void makeDataFile(const QString& home, int slices, int today = 0)
{
    benchboard::makeDataFile(home, kNow, slices, kBoardTags, today);
}

// ---- the measuring processes ------------------------------------------------------------

using benchprocess::printFigures;

// The session's switch of Beta, the editable window closed before each.
void sessionSwitches(Program& program, int count)
{
    const auto session = Models::Session();
    const auto alpha = storedTag(QStringLiteral("Alpha"));
    const auto beta = storedTag(QStringLiteral("Beta"));
    session->setTagStatus(alpha, true);
    std::vector<double> times;
    for (int i = -kWarmUpSwitches; i < count; ++i) {
        program.clock->advance(31000);
        const bool on = !session->TagStatus(beta);
        const auto start = Clock::now();
        session->setTagStatus(beta, on);
        if (i >= 0)
            times.push_back(msSince(start));
    }
    session->StopActiveSlice();
    printFigures("session", times);
}

// A left press and release at a point of the board, as the window system delivers them.
void click(QWidget& board, QPoint at)
{
    const QPointF global(board.mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&board, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&board, &release);
}

// A point inside the tag's pill, in the board's coordinates.
QPoint pillPoint(HMTagCanvas& board, const QString& label)
{
    for (const auto& tag : board.tags()) {
        if (tag->label() == label) {
            const auto item = board.TagViewItem(tag);
            return QPoint(item->x() + 5, item->y() + 5);
        }
    }
    throw std::runtime_error("no pill " + label.toStdString() + " on the board");
}

// One click on the pill and the events it posted and the repaints, handled: its time to the
// click handled and to the end, and its instructions. Kept out of line, so that a profiler
// can collect exactly the painted clicks (callgrind --toggle-collect='*paintedClick*').
struct ClickFigures {
    double handled = 0;
    double painted = 0;
    double instructions = 0;
};
[[gnu::noinline]] ClickFigures paintedClick(Program& program, HMTagCanvas& board, QPoint pill,
                                            InstructionCounter& counter)
{
    ClickFigures figures;
    const auto start = Clock::now();
    counter.start();
    click(board, pill);
    figures.handled = msSince(start);
    program.settle();
    figures.instructions = counter.stop();
    figures.painted = msSince(start);
    return figures;
}

// The same switches by clicks on Beta's pill in the main window.
void windowSwitches(Program& program, int count)
{
    MainWindow& window = openPaintedWindow(program);
    auto& board = control<HMTagCanvas>(window, "HMTagCanvas1");
    const auto session = Models::Session();
    const auto beta = storedTag(QStringLiteral("Beta"));
    printFigures("rowsfirst", {rowsOf(todaysList(window))});
    click(board, pillPoint(board, QStringLiteral("Alpha")));
    program.settle();
    InstructionCounter counter;
    std::vector<double> handled, painted, instructions;
    for (int i = -kWarmUpSwitches; i < count; ++i) {
        program.clock->advance(31000);
        program.settle();
        const bool on = !session->TagStatus(beta);
        const ClickFigures figures =
            paintedClick(program, board, pillPoint(board, QStringLiteral("Beta")), counter);
        if (session->TagStatus(beta) != on)
            throw std::runtime_error("a click on Beta's pill did not switch it");
        if (i >= 0) {
            handled.push_back(figures.handled);
            painted.push_back(figures.painted);
            instructions.push_back(figures.instructions);
        }
    }
    session->StopActiveSlice();
    program.settle();
    printFigures("handled", handled);
    printFigures("painted", painted);
    if (counter.refusal().isEmpty())
        printFigures("instructions", instructions);
    else
        benchprocess::printText("uncounted", counter.refusal());
    printFigures("rows", {rowsOf(todaysList(window))});
    printViews(window);
}

using benchprocess::statusKilobytes;

void startup(Program& program, Clock::time_point processStart)
{
    const auto start = Clock::now();
    MainWindow& window = openPaintedWindow(program);
    printFigures("total", {msSince(processStart)});
    printFigures("opening", {msSince(start)});
    printFigures("rss", {double(statusKilobytes("VmRSS")) / 1024});
    printFigures("peak", {double(statusKilobytes("VmHWM")) / 1024});
    printFigures("rows", {rowsOf(todaysList(window))});
}

// The yardstick: a bare Qt window of the main window's default size with one label, from
// main() to its first paint, in a process of this same program (the same libraries to load).
class BareWindow final : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        painted = true;
    }
};

int bareWindow(int argc, char* argv[], Clock::time_point processStart)
{
    QApplication qtApp(argc, argv);
    BareWindow window;
    window.resize(756, 390);
    QLabel label(QStringLiteral("Hourmark"), &window);
    window.show();
    const auto start = Clock::now();
    while (!window.painted) {
        if (msSince(start) > kPatienceMs)
            throw std::runtime_error("the bare window did not paint");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    printFigures("bare", {msSince(processStart)});
    return 0;
}

// ---- the run ------------------------------------------------------------------------------

using benchprocess::Findings;

// Runs this program with the arguments on a fresh copy of the data file in that home, so
// that a run that writes leaves the file as the next run needs it.
Findings runOnCopy(const QString& dataHome, const QStringList& arguments)
{
    QTemporaryDir copyHome;
    if (!copyHome.isValid() || !QFile::copy(dataFileIn(dataHome), dataFileIn(copyHome.path())))
        throw std::runtime_error("cannot copy the data file");
    return benchprocess::runMeasuring(copyHome.path(), arguments);
}

struct DataFile {
    int slices = 0;
    QString home;
    Findings switches;
    Findings clicks;
    Findings startups;
};

// The rows of today's list the last run gave under that name.
QByteArray rowsText(const Findings& found, const char* name)
{
    const double rows = found.values(name).back();
    return rows < 0 ? QByteArrayLiteral("(no list)") : QByteArray::number(rows, 'f', 0);
}

// A line of median / 99th percentile of a figure on two files, and the ratio of the medians.
void printPair(const char* caption, const std::vector<double>& a, const std::vector<double>& b,
               const char* goal = "")
{
    std::printf("%-34s %7.3f / %7.3f %7.3f / %7.3f   %.2f%s\n", caption, median(a), percentile(a, 0.99),
                median(b), percentile(b, 0.99), median(b) / median(a), goal);
}

void printSwitches(const DataFile& small, const DataFile& large)
{
    std::printf("\nTag switch, 31 s apart (each replaces the running slice): median / 99th percentile, ms\n");
    std::printf("%-34s %9s slices %9s slices   100k/1k median\n", "", "1,000", "100,000");
    const auto row = [&](const char* caption, const char* name) {
        printPair(caption, small.switches.values(name), large.switches.values(name));
    };
    row("session alone (setTagStatus)", "session");
    row("window click, handled", "handled");
    row("window click, handled and painted", "painted");
    const auto share = [](const DataFile& file) {
        return file.switches.median("painted") - file.switches.median("session");
    };
    std::printf("%-34s %7.3f %25.3f ms\n", "views' share (painted - session)", share(small), share(large));
    const auto ratio = [](const DataFile& file) {
        return file.switches.median("painted") / file.switches.median("session");
    };
    std::printf("%-34s %7.2f %25.2f      (goal: at most 8)\n", "painted click / session switch", ratio(small),
                ratio(large));
    std::printf("%-34s %7.2f                            (goal: at most 1.2)\n", "painted click, 100k / 1k",
                large.switches.median("painted") / small.switches.median("painted"));
    std::printf("%zu switches on each file; the window held %s; today's list ended with %s and %s rows\n",
                small.switches.values("session").size(), small.switches.text("views").constData(),
                rowsText(small.switches, "rows").constData(), rowsText(large.switches, "rows").constData());
}

void printToday(const DataFile& few, const DataFile& many)
{
    std::printf("\nToday's list as the day grows: clicks on Beta's pill, 31 s apart, on %d slices, no "
                "session switches before them: median / 99th percentile, ms\n",
                few.slices);
    std::printf("%-34s %11s today %11s today   %s/%s median\n", "",
                rowsText(few.clicks, "rowsfirst").constData(), rowsText(many.clicks, "rowsfirst").constData(),
                rowsText(many.clicks, "rowsfirst").constData(),
                rowsText(few.clicks, "rowsfirst").constData());
    printPair("window click, handled", few.clicks.values("handled"), many.clicks.values("handled"));
    printPair("window click, handled and painted", few.clicks.values("painted"),
              many.clicks.values("painted"), "   (goal: at most 1.2)");
    if (few.clicks.has("instructions") && many.clicks.has("instructions")) {
        const double fewer = few.clicks.median("instructions");
        const double more = many.clicks.median("instructions");
        std::printf("click instructions, painted, user space: %.2fM with %s of today's rows, %.2fM with %s: "
                    "%.2fx (goal: at most 1.2x)\n",
                    fewer / 1e6, rowsText(few.clicks, "rowsfirst").constData(), more / 1e6,
                    rowsText(many.clicks, "rowsfirst").constData(), more / fewer);
    } else {
        const QByteArray why = many.clicks.text("uncounted");
        std::printf("click instructions: not available: the kernel does not count this process's "
                    "instructions (%s)\n",
                    why.isEmpty() ? "no reason given" : why.constData());
    }
    std::printf(
        "%zu clicks on each file; each adds a row: today's list went from %s to %s rows, and from %s to "
        "%s\n",
        few.clicks.values("painted").size(), rowsText(few.clicks, "rowsfirst").constData(),
        rowsText(few.clicks, "rows").constData(), rowsText(many.clicks, "rowsfirst").constData(),
        rowsText(many.clicks, "rows").constData());
}

void printStartups(const std::vector<DataFile>& files)
{
    std::printf("\nStart-up to the painted main window (board and today's list), median of %d fresh "
                "processes a file, the files taking turns\n",
                kStartupRounds);
    std::printf("%-34s", "slices");
    for (const DataFile& file : files)
        std::printf(" %12d", file.slices);
    std::printf("   last/first\n");
    const auto row = [&](const char* caption, const char* name) {
        std::printf("%-34s", caption);
        for (const DataFile& file : files)
            std::printf(" %12.1f", file.startups.median(name));
        std::printf("   %.2f\n", files.back().startups.median(name) / files.front().startups.median(name));
    };
    row("main() to painted, ms", "total");
    row("bare Qt window, main() to painted, ms", "bare");
    std::printf("%-34s", "painted / bare window (goal: 1.5)");
    for (const DataFile& file : files)
        std::printf(" %12.2f", file.startups.median("total") / file.startups.median("bare"));
    std::printf("\n");
    row("  of it MainWindow::instance(), ms", "opening");
    row("resident then (VmRSS), MB", "rss");
    row("peak resident (VmHWM), MB", "peak");
    std::printf("%-34s", "rows in today's list");
    for (const DataFile& file : files)
        std::printf(" %12s", rowsText(file.startups, "rows").constData());
    std::printf("\n");
}

struct Options {
    int switches = 500;
    int rounds = 5;
};

DataFile makeFile(const QTemporaryDir& root, int slices, int today = 0)
{
    DataFile file;
    file.slices = slices;
    file.home = root.filePath(QStringLiteral("%1-%2").arg(slices).arg(today));
    const auto start = Clock::now();
    makeDataFile(file.home, slices, today);
    // Without its own day, a file has the slices of its 10-minute series since midnight.
    const qint64 todays =
        today > 0 ? today : std::min<qint64>(slices, kNow.date().startOfDay().secsTo(kNow) / 600);
    std::printf("made a data file of %7d slices, %4lld of them today, in %6.1f s (%.0f MB)\n", slices,
                static_cast<long long>(todays), msSince(start) / 1000,
                double(QFileInfo(dataFileIn(file.home)).size()) / (1024 * 1024));
    std::fflush(stdout);
    return file;
}

int measure(const Options& options)
{
    QTemporaryDir root;
    if (!root.isValid())
        throw std::runtime_error("no temporary folder");
    std::vector<DataFile> files;
    for (const int slices : {1000, 100000, 1000000})
        files.push_back(makeFile(root, slices));
    DataFile day = makeFile(root, kDayFileSlices, kSlicesToday);

    // The files take turns, each round in the other order, so that both of a pair meet the
    // same disk; the 100k file is in both pairs.
    const int perRound = std::max(1, options.switches / options.rounds);
    const QString count = QString::number(perRound);
    std::vector<DataFile*> switching{&files[0], &files[1]};
    std::vector<DataFile*> growing{&files[1], &day};
    for (int round = 0; round < options.rounds; ++round) {
        for (DataFile* file : switching)
            file->switches.add(runOnCopy(file->home, {QStringLiteral("--switches"), count}));
        for (DataFile* file : growing)
            file->clicks.add(runOnCopy(file->home, {QStringLiteral("--clicks"), count}));
        std::reverse(switching.begin(), switching.end());
        std::reverse(growing.begin(), growing.end());
    }
    std::vector<DataFile*> starting{&files[0], &files[1], &files[2]};
    for (int round = 0; round < kStartupRounds; ++round) {
        for (DataFile* file : starting) {
            file->startups.add(benchprocess::runMeasuring(file->home, {QStringLiteral("--startup")}));
            file->startups.add(benchprocess::runMeasuring(file->home, {QStringLiteral("--bare")}));
        }
        std::rotate(starting.begin(), starting.begin() + 1, starting.end());
    }
    printSwitches(files[0], files[1]);
    printToday(files[1], day);
    printStartups(files);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto processStart = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        try {
            return bareWindow(argc, argv, processStart);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_mainwindow: %s\n", error.what());
            return 1;
        }
    }
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.value(0) == QStringLiteral("--startup")) {
            Program program;
            startup(program, processStart);
            return 0;
        }
        const int count = std::max(1, arguments.value(1).toInt());
        if (arguments.value(0) == QStringLiteral("--switches")) {
            Program program;
            sessionSwitches(program, count);
            windowSwitches(program, count);
            return 0;
        }
        if (arguments.value(0) == QStringLiteral("--clicks")) {
            Program program;
            windowSwitches(program, count);
            return 0;
        }
        Options options;
        if (!arguments.isEmpty())
            options.switches = arguments.value(0).toInt();
        if (arguments.size() > 1)
            options.rounds = arguments.value(1).toInt();
        if (options.switches <= 0 || options.rounds <= 0) {
            std::fprintf(stderr, "usage: bench_mainwindow [switches] [rounds]\n");
            return 2;
        }
        options.rounds = std::min(options.rounds, options.switches);
        std::printf("bench_mainwindow: %d tag switches per file in %d rounds, offscreen\n", options.switches,
                    options.rounds);
        return measure(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_mainwindow: %s\n", error.what());
        return 1;
    }
}

// Memory of the undo history: tag clicks on the board of the offscreen main window, each
// recorded in the program's one history, while the running slice holds a note of 1,000,000
// characters. The resident memory (VmRSS) before the first click and after the last, and what
// each click kept on average, for clicks 5 s apart (the running slice changes in place and
// keeps its note) and 31 s apart (each click ends the running slice and starts another; the
// window then opens on each new slice). Every action of the history keeps only what it
// changed, so the figure stays flat however large the note.
//
// Run:   scripts/build --bench && build-bench/bench/mainwindow/bench_undohistory [clicks]

#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "mainwindow/MainWindow.h"
#include "platform/GuiApplication.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/HMSession.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <cstdio>
#include <stdexcept>

namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));

class Program final : public benchprocess::StartedProgram {
public:
    Program() : StartedProgram(kNow) {}
    ~Program()
    {
        if (QPointer<MainWindow> window = MainWindow::existing()) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
        }
    }
};

std::shared_ptr<HMTag> boardTag(const QString& label, int x)
{
    auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
    if (!view->exists())
        view->save();
    auto tag = HMTag::create(label);
    const auto item = std::make_shared<HMTagInfo>(view->id(), tag);
    item->setX(x);
    item->setY(10);
    item->save();
    return tag;
}

void click(HMTagCanvas& board, const std::shared_ptr<HMTag>& tag)
{
    const auto item = board.TagViewItem(tag);
    if (!item)
        throw std::runtime_error("no pill on the board");
    const QPointF at(item->x() + 5, item->y() + 5);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, board.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &event);
    }
}

// Clicks `clicks` times, `apart` seconds apart, switching Beta on and off in a slice that holds
// Alpha and the note; answers the resident memory before and after, in kB.
std::pair<long, long> clickAway(int clicks, int apart)
{
    Program program;
    const auto alpha = boardTag(QStringLiteral("Alpha"), 10);
    const auto beta = boardTag(QStringLiteral("Beta"), 150);
    auto history = std::make_shared<OVUserActionHistory>();
    MainWindow& window = MainWindow::instance(history);
    window.show();
    program.settle();
    HMTagCanvas& board = *window.tagCanvas();
    click(board, alpha);
    const auto notes = std::make_shared<TimeSliceNotesRecord>();
    notes->setTime_slice_id(Models::Session()->ActiveSlice()->id());
    notes->setNotes(QString(1000000, QLatin1Char('x')));
    notes->save();
    for (int i = 0; i < 3; ++i)
        program.settle();
    const long before = benchprocess::statusKilobytes("VmRSS");
    for (int i = 0; i < clicks; ++i) {
        program.clock->advance(qint64(apart) * 1000);
        click(board, beta);
        program.settle();
    }
    if (!history->canUndo())
        throw std::runtime_error("the clicks were not recorded");
    const long after = benchprocess::statusKilobytes("VmRSS");
    return {before, after};
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        // One measuring process for each spacing, so that neither inherits the other's heap.
        if (arguments.value(0) == QStringLiteral("--apart")) {
            const auto [before, after] = clickAway(arguments.value(2).toInt(), arguments.value(1).toInt());
            std::printf("%ld %ld\n", before, after);
            return 0;
        }
        const int clicks = arguments.isEmpty() ? 200 : arguments.value(0).toInt();
        if (clicks <= 0) {
            std::fprintf(stderr, "usage: bench_undohistory [clicks]\n");
            return 2;
        }
        std::printf("%d recorded clicks, a note of 1,000,000 characters on the running slice\n", clicks);
        for (const int apart : {5, 31}) {
            QProcess measuring;
            measuring.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--apart"), QString::number(apart), QString::number(clicks)});
            if (!measuring.waitForFinished(600000) || measuring.exitCode() != 0)
                throw std::runtime_error("the measuring process failed: " +
                                         measuring.readAllStandardError().toStdString());
            const QList<QByteArray> figures = measuring.readAllStandardOutput().trimmed().split(' ');
            const double before = figures.value(0).toDouble() / 1024.0;
            const double after = figures.value(1).toDouble() / 1024.0;
            std::printf("  %2d s apart: resident %.1f MB before the clicks, %.1f MB after, %.4f MB a click\n",
                        apart, before, after, (after - before) / clicks);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_undohistory: %s\n", error.what());
        return 1;
    }
    return 0;
}

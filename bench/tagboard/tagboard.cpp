// Speed of the tag board over a generated view of 500 pills.
//
// Run:   scripts/build --bench && build-bench/bench/tagboard/bench_tagboard
//
// - Paint/cached: one full repaint of the board while every view item keeps its pill, as
//   every redraw after the first does; Paint/first: the same repaint after every pill was
//   dropped (the board's Enable, which changes each item's state), so that all 500 are built
//   again. Their ratio is what the kept pills save per paint.
// - Band/report: one drag report of a rubber band over the 500 pills, the band moving
//   between two ends so that 20 pills enter and leave the selection on every report; those
//   that leave are deselected, which would store them if they had changed. Band/floor: the
//   same 500 intersection tests and the same two redraw requests with the items left alone:
//   the report with saving (and selecting) taken out. The aim is a ratio of at most 1.5; the
//   run also prints how many view_items rows the reports wrote (none: the pills never moved).
#include "bench/BenchProcess.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "platform/Clock.h"
#include "platform/GuiApplication.h"
#include "platform/Picture.h"
#include "platform/VirtualClock.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVUnitOfWork.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/OVMarchingAnts.h"
#include "tracking/HMTag.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPills = 500;
constexpr int kColumns = 20;

// Counts the rows the view-items model reports written.
class WriteCounter final : public OVListenerInterface {
public:
    ~WriteCounter() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.is(OVRecordIO::kRecordChanged) || event.is(OVRecordIO::kRecordAdded))
            ++writes;
    }
    int writes = 0;
};

struct Board {
    std::unique_ptr<HMTagCanvas> canvas;
    WriteCounter counter;
};

Board* theBoard = nullptr;

// 500 stored tags on the view "MainView", 20 to a row, in one transaction.
void makeView()
{
    auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
    view->save();
    OVUnitOfWork pills(Models::Database().get());
    for (int i = 0; i < kPills; ++i) {
        auto tag = HMTag::create(QStringLiteral("Tag number %1").arg(i));
        auto item = std::make_shared<HMTagInfo>(view->id(), tag);
        item->setX(10 + (i % kColumns) * 80);
        item->setY(10 + (i / kColumns) * 30);
        item->setZ(i);
        item->save();
    }
    pills.commit();
}

void render(benchmark::State& state, bool dropPills)
{
    HMTagCanvas& canvas = *theBoard->canvas;
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.render(&target);
    for (auto _ : state) {
        if (dropPills)
            canvas.Enable(true);
        canvas.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void paintCached(benchmark::State& state)
{
    render(state, false);
}

void paintFirst(benchmark::State& state)
{
    render(state, true);
}

// The band from (5, 5) alternately to the two ends, over the whole board: every report
// tests all 500 pills.
QPoint bandEnd(int report)
{
    return report % 2 == 0 ? QPoint(1000, 400) : QPoint(1000, 430);
}

void bandReport(benchmark::State& state)
{
    HMTagCanvas& canvas = *theBoard->canvas;
    canvas.MouseDown(5, 5, false);
    int report = 0;
    for (auto _ : state) {
        const QPoint end = bandEnd(report++);
        canvas.MouseDrag(end.x(), end.y());
    }
    canvas.MouseUpDone();
    canvas.deselectAll();
}

void bandFloor(benchmark::State& state)
{
    HMTagCanvas& canvas = *theBoard->canvas;
    OVMarchingAnts band(5, 5, 5, 5);
    int report = 0;
    for (auto _ : state) {
        const OVMarchingAnts old(band);
        const QPoint end = bandEnd(report++);
        band.SetSecondPoint(end.x(), end.y());
        int hits = 0;
        for (const auto& tag : canvas.tags()) {
            const auto item = canvas.TagViewItem(tag);
            const auto pic = item->Pic();
            const OVRectangle pill(item->x(), item->y(), item->x() + pic->width(), item->y() + pic->height());
            hits += band.intersects(pill) ? 1 : 0;
            canvas.Refresh(item);
        }
        canvas.update(QRect(old.Left, old.Top, old.Width + 1, old.Height + 1));
        canvas.update(QRect(band.Left, band.Top, band.Width + 1, band.Height + 1));
        benchmark::DoNotOptimize(hits);
    }
}

} // namespace

BENCHMARK(paintCached)->Name("Paint/cached");
BENCHMARK(paintFirst)->Name("Paint/first");
BENCHMARK(bandReport)->Name("Band/report");
BENCHMARK(bandFloor)->Name("Band/floor");

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    platform::Clock::install(std::make_shared<platform::VirtualClock>());
    auto settings = std::make_shared<OVModel>();
    settings->setOVValue(QStringLiteral("TagTextSize"), 13);
    settings->setOVValue(QStringLiteral("TagColorOff"), quint32(0xBAE2F5));
    settings->setOVValue(QStringLiteral("TagColorOn"), quint32(0x3F7CF0));
    DesktopAppGlobals::framework().setSettingsModel(settings);
    makeView();

    {
        Board board;
        board.canvas = std::make_unique<HMTagCanvas>();
        board.canvas->resize(1640, 770);
        board.canvas->ViewCurrentSlice = true;
        board.canvas->setViewName(QStringLiteral("MainView"));
        board.canvas->open();
        board.canvas->show();
        OVEventGlobals::ListenTo(&board.counter, Models::ViewItemsModel().get());
        theBoard = &board;

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf("pills on the board: %d; view_items rows written by the band reports: %d\n",
                    int(board.canvas->tags().size()), board.counter.writes);
        theBoard = nullptr;
        board.canvas->close();
    }
    Models::releaseAll();
    return 0;
}

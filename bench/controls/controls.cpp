// Speed of the pictures the controls paint with.
//
// Run:   scripts/build --bench && build-bench/bench/controls/bench_controls
//
// - Lookup/cached: a picture of the list-button volume asked for again with the cache on,
//   as every paint of a list button or the grip does; Lookup/fresh: the same path read,
//   decoded and masked anew (cache off). Their ratio is what the cache saves per paint.
// - Paint/dial14: one paint of a 14-pixel dial half full with its needle, the slice
//   editor's dial, which repaints every second while a slice is editable.
// - Paint/radioBar: one paint of the reports window's two-segment radio bar, which composes
//   both segments from their pieces on every paint.
// - Paint/calendar: one paint of the date field's pop-up month (155 by 175, a day selected),
//   which draws its buttons, title, weekday initials and six rows of days on every paint.
#include "bench/BenchProcess.h"
#include "controls/ListButtonImages.h"
#include "controls/OVImagesVolume.h"
#include "controls/OVProgressDialCanvas.h"
#include "controls/OVRadioBar.h"
#include "controls/calCanvasClass.h"
#include "platform/GuiApplication.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

const QString kPath = QStringLiteral("edit.tif");

void lookupCached(benchmark::State& state)
{
    OVImagesVolume& volume = ListButtonImages::vol();
    volume.image(kPath, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(volume.image(kPath, true));
}

void lookupFresh(benchmark::State& state)
{
    OVImagesVolume& volume = ListButtonImages::vol();
    for (auto _ : state)
        benchmark::DoNotOptimize(volume.image(kPath, false));
}

// Paints a shown control into an image, as the window system asks it to.
void paintLoop(benchmark::State& state, QWidget& control)
{
    QImage target(control.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        control.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void paintDial(benchmark::State& state)
{
    QWidget window;
    window.resize(100, 50);
    OVProgressDialCanvas dial(&window);
    dial.setGeometry(10, 10, 14, 14);
    window.show();
    dial.setMaximum(30);
    dial.setValue(15);
    dial.setSecondValue(20);
    paintLoop(state, dial);
}

void paintRadioBar(benchmark::State& state)
{
    QWidget window;
    window.resize(300, 50);
    OVRadioBar bar(&window);
    bar.setObjectName(QStringLiteral("BenchMode"));
    bar.captions = QStringLiteral("Edit,View");
    bar.setGeometry(10, 10, 89, 22);
    window.show();
    paintLoop(state, bar);
}

void paintCalendar(benchmark::State& state)
{
    QWidget window;
    window.resize(165, 185);
    calCanvasClass calendar(&window);
    calendar.setGeometry(5, 5, 155, 175);
    calendar.theDate = QDateTime(QDate(2026, 12, 14), QTime(12, 0));
    window.show();
    paintLoop(state, calendar);
}

} // namespace

BENCHMARK(lookupCached)->Name("Lookup/cached");
BENCHMARK(lookupFresh)->Name("Lookup/fresh");
BENCHMARK(paintDial)->Name("Paint/dial14");
BENCHMARK(paintRadioBar)->Name("Paint/radioBar");
BENCHMARK(paintCalendar)->Name("Paint/calendar");

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of an error on its way to the error window, as the history grows.
//
// Run:   scripts/build --bench && build-bench/bench/sheets/bench_sheets [entries] [rounds]
//
// Sends level-4 entries (2,000 unless given) through the application log to the error
// window's sink, which hands each to the open error window: the entry joins the history,
// the window shows it (title, time, message, badge, the skip box read from the store) and
// the alert rule runs. Each entry is timed together with one turn of the event loop, so the
// window's repaint counts too. It prints the mean cost per entry of the first 200 and of the
// last 200, and their ratio (aim: at most 1.5), for each round (3 unless given) and the
// median ratio; nothing should grow with the history. The display preferences and the skip
// store have their files in a temporary folder, and the run reports whether the skip file
// was written at all: showing an entry must write nothing.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; beeps are counted, not sounded.

#include "bench/BenchProcess.h"
#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/Attention.h"
#include "platform/GuiApplication.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class BenchApplication final : public platform::Application {};

double meanMicros(const std::vector<double>& costs, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += costs[i];
    return sum / double(count);
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    BenchApplication app;
    const int entries = argc > 1 ? std::max(400, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    const QString prefsFile = process.scratch() + QStringLiteral("/Display Settings.xpref");
    const QString skipsFile = process.scratch() + QStringLiteral("/Error Skips.xpref");
    OVModelGlobals::displayPrefsModel()->setIo(std::make_shared<OVFlatFileIO>(prefsFile));
    OVLogInterfaceGlobals::errorSkipModel()->setIo(std::make_shared<OVFlatFileIO>(skipsFile));
    OVLogInterfaceGlobals::setSkipped(QStringLiteral("Some other message"), true);
    const QDateTime skipsWritten = QFileInfo(skipsFile).lastModified();
    const auto prefs = OVModelGlobals::displayPrefsModel();
    prefs->setOVValue(QStringLiteral("BeepOnError"), true);
    prefs->setOVValue(QStringLiteral("alertInBG"), true);
    int beeps = 0;
    platform::Attention::setBeepHandler([&] { ++beeps; });
    platform::Attention::setRequestHandler([](QWidget*) {});
    platform::Attention::setActiveHandler([] { return true; });
    OVLog::log().remember(40);
    const auto sink = std::make_shared<OVErrorWindowPopper>();
    OVLog::AddHandler(sink);
    sink->setLevel(4);

    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> costs;
        costs.reserve(std::size_t(entries));
        for (int i = 0; i < entries; ++i) {
            const QString message = QStringLiteral("Error number %1: the data file could not be read").arg(i);
            const auto start = std::chrono::steady_clock::now();
            OVLog::AddLogEntry(message, 4);
            QCoreApplication::processEvents();
            costs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        const OVErrorWindow* window = OVErrorWindow::existing();
        const double first = meanMicros(costs, 0, 200);
        const double last = meanMicros(costs, costs.size() - 200, 200);
        ratios.push_back(last / first);
        std::printf("round %d: %d entries in the window; first 200: %.1f us/entry, last 200: %.1f us/entry, "
                    "ratio %.2f\n",
                    round + 1, window ? window->count() : 0, first, last, last / first);
        delete OVErrorWindow::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "median ratio last/first: %.2f (aim <= 1.5); beeps: %d; skip file written during the run: %s\n",
        ratios[ratios.size() / 2], beeps, QFileInfo(skipsFile).lastModified() == skipsWritten ? "no" : "yes");
    OVLog::RemoveHandler(QStringLiteral("ErrorWindowPopper"));
    return 0;
}

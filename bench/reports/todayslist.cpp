// Speed of today's list: its search of a full day, and its share of one tag switch on a
// small and on a large data file.
//
// Run:   scripts/build --bench && build-bench/bench/reports/bench_todayslist [repetitions]
//
// It times (median of the repetitions, 5 unless given):
//   - runSearch of today's list over a day of 1,000 tagged slices;
//   - one tag switch of the session (the running slice stops and a new one starts) while
//     today's list is open, on files of 1,000 and of 100,000 slices with the same 20 slices
//     today: the time the list spends on the switch's events, and the whole switch (the
//     session's writes and commit included); the ratios show whether anything grows with
//     the file.
// The list runs offscreen; painting is not timed (rows read their descriptions when shown).
// The process is set up as the program's own launch sets up its process, the zone pinned.

#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "reports/HMTodaysList.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTags = 30;
const QDateTime kNow(QDate(2027, 1, 15), QTime(18, 0));

using namespace benchtiming;

// A fresh data file of the program: `earlier` slices over the year before today, then
// `today` slices of today from midnight on, each with two of the 30 tags.
void makeFile(int earlier, int today)
{
    Models::releaseAll();
    const QString path = Models::dataFilePath();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    Models::Database();
    Models::releaseAll();

    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (int id = 1; id <= kTags; ++id) {
        const QByteArray sql =
            QStringLiteral("insert into tags (id, label) values (%1, 'Tag %1')").arg(id).toUtf8();
        check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db, "tag");
    }
    sqlite3_stmt* slice = nullptr;
    sqlite3_stmt* link = nullptr;
    check(sqlite3_prepare_v2(
              db, "insert into time_slices (id, start_time, stop_time, elapsed_time) values (?, ?, ?, ?)", -1,
              &slice, nullptr),
          db, "slice");
    check(sqlite3_prepare_v2(db, "insert into time_tags (tag_id, time_slice_id) values (?, ?)", -1, &link,
                             nullptr),
          db, "link");
    const QDateTime midnight = kNow.date().startOfDay();
    const auto add = [&](int id, const QDateTime& start, int seconds) {
        const QByteArray startText = platform::DateText::sqlDateTime(start).toUtf8();
        const QByteArray stopText = platform::DateText::sqlDateTime(start.addSecs(seconds)).toUtf8();
        sqlite3_bind_int(slice, 1, id);
        sqlite3_bind_text(slice, 2, startText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(slice, 3, stopText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(slice, 4, seconds);
        check(sqlite3_step(slice), db, "slice row");
        sqlite3_reset(slice);
        for (const int tag : {1 + id % kTags, 1 + (id * 7 + 3) % kTags}) {
            sqlite3_bind_int(link, 1, tag);
            sqlite3_bind_int(link, 2, id);
            check(sqlite3_step(link), db, "link row");
            sqlite3_reset(link);
        }
    };
    const qint64 yearStep = 365LL * 86400 / std::max(1, earlier);
    for (int id = 1; id <= earlier; ++id)
        add(id, midnight.addSecs(-365LL * 86400 + yearStep * (id - 1)), 60);
    const qint64 dayStep = 17 * 3600 / std::max(1, today);
    for (int i = 0; i < today; ++i)
        add(earlier + 1 + i, midnight.addSecs(dayStep * i),
            static_cast<int>(std::max<qint64>(1, dayStep - 1)));
    sqlite3_finalize(slice);
    sqlite3_finalize(link);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// Today's list, adding up the time it spends on the events it receives.
class TimedList final : public HMTodaysList {
public:
    using HMTodaysList::HMTodaysList;
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override
    {
        const auto start = Clock::now();
        HMTodaysList::handleOVEvent(event, source);
        handling += msSince(start);
    }
    double handling = 0;
};

std::unique_ptr<TimedList> openList(QWidget& host)
{
    auto list = std::make_unique<TimedList>(&host);
    list->resize(250, 400);
    host.show();
    list->show();
    return list;
}

double searchDay(int repetitions)
{
    makeFile(0, 1000);
    QWidget host;
    const auto list = openList(host);
    if (list->listCount() != 1000)
        throw std::runtime_error("the day's search found " + std::to_string(list->listCount()) + " slices");
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        list->runSearch();
        times.push_back(msSince(start));
    }
    return median(times);
}

struct SwitchFigures {
    double whole = 0;
    double list = 0;
};

SwitchFigures oneSwitch(int earlier, int repetitions, platform::VirtualClock& clock)
{
    makeFile(earlier, 20);
    QWidget host;
    const auto list = openList(host);
    const auto session = Models::Session();
    const auto tag = [](int id) {
        return std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getRecord(id));
    };
    session->setTagStatus(tag(1), true);
    std::vector<double> whole, handling;
    for (int i = 0; i < repetitions; ++i) {
        // Past the editable window, so each switch stops a slice and starts a new one.
        clock.advance(31000);
        list->handling = 0;
        const auto start = Clock::now();
        session->setTagStatus(tag(2 + i % (kTags - 1)), i % 2 == 0);
        whole.push_back(msSince(start));
        handling.push_back(list->handling);
    }
    if (list->listCount() != 21 + repetitions)
        throw std::runtime_error("the list did not follow the switches");
    session->StopActiveSlice();
    return {median(whole), median(handling)};
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const int repetitions = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto clock = std::make_shared<platform::VirtualClock>(kNow);
    platform::Clock::install(clock);
    HMSessionHooks::installAsker([](const HMSessionHooks::Question&) { return QStringLiteral("OK"); });

    try {
        std::printf("median of %d runs\n", repetitions);
        std::printf("runSearch of a day of 1,000 slices: %8.2f ms\n", searchDay(repetitions));
        const SwitchFigures small = oneSwitch(1000, repetitions, *clock);
        const SwitchFigures large = oneSwitch(100000, repetitions, *clock);
        std::printf("one tag switch, the list's handling:  1,000 slices %6.3f ms   100,000 slices %6.3f ms   "
                    "ratio %.2f\n",
                    small.list, large.list, large.list / small.list);
        std::printf("one tag switch, whole (session, commit and list):  1,000 slices %6.2f ms   "
                    "100,000 slices %6.2f ms   ratio %.2f\n",
                    small.whole, large.whole, large.whole / small.whole);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_todayslist: %s\n", error.what());
        Models::releaseAll();
        return 1;
    }
    Models::releaseAll();
    return 0;
}

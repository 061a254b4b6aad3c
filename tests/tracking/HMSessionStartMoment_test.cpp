// A running slice's elapsed time counts from the moment it began, however its start is read
// back: in the hour repeated when summer time ends, the stored text names the first pass.
#include "SessionTestSupport.h"
#include "support/LocalZone.h"
#include "tracking/HMSleepMonitor.h"

#include <QTimeZone>
#include <functional>

using sessiontest::SessionTest;
using sessiontest::SliceRow;

namespace {

// Berlin, 25 October 2026: the clocks go back from 03:00 to 02:00, so 02:05:02 comes twice.
class StartMomentTest : public SessionTest {
protected:
    // 02:05:02 in the second pass.
    static QDateTime secondPass() { return QDateTime(QDate(2026, 10, 25), QTime(1, 5, 2), QTimeZone::utc()); }

    // Another copy of the slice's row saved as it is, as a view that saves the running row
    // does: the session's own copy reads the row back.
    void saveAnotherCopy(int id) { storedSlice(id)->save(); }

    QStringList stored(int from) const
    {
        QStringList rows;
        for (const SliceRow& row : slices()) {
            if (row.id >= from)
                rows << QStringList({row.start, row.stop, row.elapsed}).join(QLatin1Char('|'));
        }
        return rows;
    }
};

} // namespace

TEST_F(StartMomentTest, ASliceReadBackInTheRepeatedHourCountsFromItsMomentOnEveryRoadThatStopsIt)
{
    struct Road {
        const char* what;
        // Runs from 40 s after the start, the slice's window closed; ends tracking.
        std::function<void()> stop;
        QStringList stored; // start|stop|elapsed of the slice and those after it
    };
    const QString start = QStringLiteral("2026-10-25 02:05:02");
    int id = -1;
    const auto alphaThen = [&](const char* stop, const char* elapsed) {
        return start + QLatin1Char('|') + QString::fromLatin1(stop) + QLatin1Char('|') +
               QString::fromLatin1(elapsed);
    };
    const QList<Road> roads{
        {"stop", [&] { session->StopActiveSlice(); }, {alphaThen("2026-10-25 02:05:42", "40")}},
        {"quit", [&] { session->StopTracking(); }, {alphaThen("2026-10-25 02:05:42", "40")}},
        {"sleep",
         [&] { session->SleepMonitor().prepareForSleep(true); },
         {alphaThen("2026-10-25 02:05:42", "40")}},
        {"a switch after the window",
         [&] {
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
             advanceSeconds(10);
             session->StopActiveSlice();
         },
         {alphaThen("2026-10-25 02:05:42", "40"), "2026-10-25 02:05:42|2026-10-25 02:05:52|10"}},
        {"an interruption finished, its slice read back too",
         [&] {
             session->StartInterruption();
             advanceSeconds(4);
             saveAnotherCopy(session->ActiveSlice()->id());
             advanceSeconds(6);
             session->FinishInterruption();
             session->StopActiveSlice(); // the slice that continues Alpha's tags
         },
         {alphaThen("2026-10-25 02:05:42", "40"), "2026-10-25 02:05:42|2026-10-25 02:05:52|10",
          "2026-10-25 02:05:52|2026-10-25 02:05:52|0"}},
        {"an interruption cancelled",
         [&] {
             session->StartInterruption();
             advanceSeconds(10);
             session->CancelInterruption();
             advanceSeconds(10);
             session->StopActiveSlice();
         },
         {alphaThen("2026-10-25 02:06:02", "60")}},
        {"its start changed in the editor, then Cancel",
         [&] {
             session->EditSlice(storedSlice(id)); // the editor opens again on the running slice
             const auto edited = storedSlice(id);
             edited->setStart_time(now().addSecs(-100));
             edited->save();
             session->CancelActiveSlice(); // the start it had comes back
             session->StopActiveSlice();
         },
         {alphaThen("2026-10-25 02:05:42", "40")}},
        {"a new slice: the slice stays stopped and its tags go on again in another",
         [&] {
             session->StopAndStartNewSlice();
             advanceSeconds(10);
             session->SwitchTagsNow({tag(QStringLiteral("Alpha"))}, {});
             session->StopActiveSlice();
         },
         {alphaThen("2026-10-25 02:05:42", "40"), "2026-10-25 02:05:42|2026-10-25 02:05:52|10"}},
        {"a switch after the window, undone in the slice it started",
         [&] {
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
             advanceSeconds(10);
             session->SwitchTagsNow({}, {tag(QStringLiteral("Beta"))});
             session->StopActiveSlice();
         },
         {alphaThen("2026-10-25 02:05:42", "40"), "2026-10-25 02:05:42|2026-10-25 02:05:52|10"}},
        {"the midnight split",
         [&] {
             clock->advance(QDateTime(QDate(2026, 10, 26), QTime(0, 0, 5)).toMSecsSinceEpoch() -
                            now().toMSecsSinceEpoch());
             session->StopActiveSlice();
         },
         // 21:54:57 from 01:05:02 UTC to 22:59:59 UTC.
         {alphaThen("2026-10-25 23:59:59", "78897"), "2026-10-26 00:00:00|2026-10-26 00:00:05|5"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        TearDown();
        SetUp();
        const testsupport::LocalZone berlin("Europe/Berlin");
        clock->setWallClock(secondPass().addSecs(-3));
        advanceSeconds(3); // the midnight timer takes the new date in
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        id = session->ActiveSlice()->id();
        ASSERT_EQ(row(id).start, start);
        advanceSeconds(4);
        saveAnotherCopy(id);
        EXPECT_EQ(session->ActiveSliceStart(), secondPass()) << "what the elapsed time counts from";
        advanceSeconds(36);

        road.stop();

        EXPECT_EQ(stored(id), road.stored);
        EXPECT_EQ(session->ActiveSlice(), nullptr);
    }
}

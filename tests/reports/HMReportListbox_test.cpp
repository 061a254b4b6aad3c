/*
 * Drives an HMReportListbox set up as a five-column timesheet in a shown host, over slices the
 * fixture stores. The report must be set and then searched before rows appear. The tests check the
 * text of each column, refresh after a saved slice, times in a skipped hour, header clicks, the
 * loading flag and failures during a search, and the running total. They also check that the total
 * stays equal to the rows' own sum under random changes, and that an owner's paint handler is
 * called for every column.
 */
#include "ReportListsFixture.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportListbox.h"
#include "tracking/SliceTimes.h"

#include <QHeaderView>
#include <QTest>
#include <random>

using reportstest::ReportListsTest;

namespace {

class HMReportListboxTest : public ReportListsTest {
protected:
    // start_time is named twice because column 0 shows the start's date and column 1 its time. The
    // object name is the prefix of the display-pref key the header test reads. The host is shown
    // so that grab() and mouse clicks reach a visible widget.
    HMReportListbox* makeList()
    {
        auto* list = new HMReportListbox(host.get());
        list->setObjectName(QStringLiteral("timeSheetList"));
        list->setColumnCount(5);
        list->setHasHeading(true);
        list->columnNames = QStringLiteral("start_time,start_time,stop_time,elapsed_time,tagsandnotes");
        list->setGeometry(0, 0, 516, 302);
        showHost();
        return list;
    }
    // The locale's short time, as the user's settings write it.
    static QString t(int hour, int minute)
    {
        // The text follows the machine's locale; the check that 14:05 starts with "2:05" confirms
        // a 12-hour format, which the fixed expectations need.
        return QLocale().toString(QTime(hour, minute), QLocale::ShortFormat);
    }
    static QStringList row(const HMReportListbox& list, int row)
    {
        // Columns 0–3 go through the list's formatting accessors; column 4 is the raw cell.
        return {list.AbbreviatedDate(row), list.StartTime(row), list.StopTime(row), list.ElapsedTime(row),
                list.cell(row, 4)};
    }
};

// A report whose selection fails after its dates were set.
class FailingReport final : public HMReportRecord {
public:
    // Throws from tag_names, so a search with this report fails after it has begun.
    QStringList tag_names() override { throw OVException(QStringLiteral("no file")); }
};

TEST_F(HMReportListboxTest, RowsShowTheSearchedSlicesInTheReportsOrderFormattedWhenRead)
{
    const auto design = tag(QStringLiteral("Design"));
    // Rows come out in the order the slices are stored, not by time: this Dec 12 slice is row 1.
    // It lasts 59 seconds, which shows as "0:00".
    slice(at(2026, 12, 13, 9, 15), at(2026, 12, 13, 14, 5), {design}, QStringLiteral("Kick-off"));
    slice(at(2026, 12, 12, 9), at(2026, 12, 12, 9, 0, 59), {design});
    slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {}); // no tag
    slice(at(2026, 12, 13, 16), at(2026, 12, 13, 16, 30), {},
          QStringLiteral("Called back"));               // no tag, a note
    // A null stop marks the slice as running, which leaves its stop and elapsed cells blank.
    slice(at(2026, 12, 13, 15), QDateTime(), {design}); // running
    HMReportListbox* list = makeList();
    EXPECT_EQ(list->model(), std::static_pointer_cast<OVModel>(Models::TimeSlicesModel()));

    // Setting a report does not search on its own; only runSearch fills the rows.
    list->runSearch(); // no report: nothing
    EXPECT_EQ(list->listCount(), 0);
    list->setReport(report(HMReportRecord::kDateAny));
    EXPECT_EQ(list->listCount(), 0);
    list->runSearch();
    ASSERT_EQ(list->listCount(), 5);
    EXPECT_TRUE(t(14, 5).startsWith(QStringLiteral("2:05")));
    // 9:15 to 14:05 is 4 h 50 min, shown as "4:50"; a tag and a note are joined by " : ", and a
    // note with no tag shows alone.
    EXPECT_EQ(row(*list, 0),
              (QStringList{"Sun, Dec 13, 2026", t(9, 15), t(14, 5), "4:50", "Design : Kick-off"}));
    EXPECT_EQ(row(*list, 1), (QStringList{"Sat, Dec 12, 2026", t(9, 0), t(9, 0), "0:00", "Design"}));
    EXPECT_EQ(row(*list, 2), (QStringList{"Sun, Dec 13, 2026", t(8, 0), t(9, 0), "1:00", ""}));
    EXPECT_EQ(row(*list, 3), (QStringList{"Sun, Dec 13, 2026", t(16, 0), t(16, 30), "0:30", "Called back"}));
    EXPECT_EQ(row(*list, 4), (QStringList{"Sun, Dec 13, 2026", t(15, 0), "", "", "Design"}));

    // Cells that hold no date or number show nothing.
    for (const char* text : {"", "NULL", "null", "2026-13-45 99:99:99"}) {
        list->setCell(0, 2, QString::fromLatin1(text));
        EXPECT_EQ(list->StopTime(0), QString()) << text;
    }
    list->setCell(0, 2, QStringLiteral("2026-12-13 14:05:00"));
    struct Elapsed {
        const char* cell;
        const char* shown;
    };
    // Seconds become h:mm with the remainder dropped: 3725 s is 1 h 2 min 5 s, shown as "1:02";
    // 90000 s shows "25:00", so hours do not wrap at 24.
    for (const Elapsed& each : {Elapsed{"59", "0:00"}, Elapsed{"3600", "1:00"}, Elapsed{"3725", "1:02"},
                                Elapsed{"90000", "25:00"}, Elapsed{"NULL", ""}, Elapsed{"abc", ""}}) {
        list->setCell(0, 3, QString::fromLatin1(each.cell));
        EXPECT_EQ(list->ElapsedTime(0), QString::fromLatin1(each.shown)) << each.cell;
    }
}

// A row painted once shows its slice's new times after the slice is saved with them.
TEST_F(HMReportListboxTest, ARowShowsTheNewTimesOfItsSliceAfterAPaint)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto moved = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    HMReportListbox* list = makeList();
    list->setReport(report(HMReportRecord::kDateAny));
    list->runSearch();
    // grab() paints the list. The second grab after the save must show the moved slice: one day
    // earlier, 9:30 to 10:45, which is 1:15.
    list->grab();
    EXPECT_EQ(row(*list, 0), (QStringList{"Sun, Dec 13, 2026", t(9, 0), t(10, 0), "1:00", "Design"}));

    moved->setStart_time(at(2026, 12, 12, 9, 30));
    moved->setStop_time(at(2026, 12, 12, 10, 45));
    moved->save();
    list->grab();
    EXPECT_EQ(row(*list, 0), (QStringList{"Sat, Dec 12, 2026", t(9, 30), t(10, 45), "1:15", "Design"}));
}

// A slice stored in the hour the local clocks skip (the file was written in another zone)
// shows its date and times, not blank cells.
TEST_F(HMReportListboxTest, TimesStoredInTheSkippedHourAreShown)
{
    const auto a = tag(QStringLiteral("A"));
    const auto skipped = slice(at(2026, 3, 8, 1), at(2026, 3, 8, 1, 30), {a});
    // Raw SQL writes 02:15 to 02:45 on a day whose 2–3 o'clock hour the local clock skips. The
    // expected 3:15 and 3:45 show the times moved forward past the gap, while the elapsed 1800 s
    // still shows 0:30.
    fileExecute(QStringLiteral("update time_slices set start_time = '2026-03-08 02:15:00', stop_time = "
                               "'2026-03-08 02:45:00', elapsed_time = 1800 where id = %1")
                    .arg(skipped->id()));
    HMReportListbox* list = makeList();
    list->setReport(report(HMReportRecord::kDateAny));
    list->runPagedSearch();
    ASSERT_EQ(list->listCount(), 1);
    EXPECT_EQ(row(*list, 0), (QStringList{QStringLiteral("Sun, Mar 8, 2026"), t(3, 15), t(3, 45),
                                          QStringLiteral("0:30"), QStringLiteral("A")}));
}

TEST_F(HMReportListboxTest, AHeaderPressNeverSortsAndStoresNoSortColumn)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    slice(at(2026, 12, 12, 9), at(2026, 12, 12, 10), {design});
    HMReportListbox* list = makeList();
    list->setReport(report(HMReportRecord::kDateAny));
    list->runSearch();
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // An absent pref would also convert to 0. A sort by column 0 would put the Dec 12 slice first,
    // but row 0 still holds the Dec 13 slice stored first, as raw text.
    EXPECT_EQ(
        OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("timeSheetList_selectedColumn")).toInt(),
        0);
    EXPECT_EQ(list->headingIndex(), -1);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("2026-12-13 09:00:00"));
}

TEST_F(HMReportListboxTest, LoadingHoldsForEverySearchedRowAndEndsAfterAFailure)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    HMReportListbox* list = makeList();
    QList<bool> seen;
    // Returns false (show) while loading and true (refuse) otherwise, so only rows arriving
    // outside a search are dropped; seen must hold one true, one call per searched row.
    list->queryHandlers.dontShow = [&](OVRecord&) {
        seen << list->loading;
        return !list->loading;
    };
    list->setReport(report(HMReportRecord::kDateToday));
    list->runSearch();
    EXPECT_EQ(seen, (QList<bool>{true}));
    EXPECT_FALSE(list->loading);
    // A slice recorded afterwards is refused by this owner.
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12), {design});
    EXPECT_EQ(list->listCount(), 1);

    list->setReport(std::make_shared<FailingReport>());
    // Even when the search throws, loading is reset and the list is left empty.
    EXPECT_THROW(list->runSearch(), OVException);
    EXPECT_FALSE(list->loading);
    EXPECT_EQ(list->listCount(), 0);
}

// Whatever changes the rows, one at a time: slices recorded, stopped, moved or deleted
// elsewhere, rows the user removes, rows taken away or cells rewritten without a word to the
// list. After each change the total is the sum of the rows as they show, read afresh, and the
// owner has heard it.
TEST_F(HMReportListboxTest, TheTotalFollowsEveryChangeOfTheRows)
{
    const auto design = tag(QStringLiteral("Design"));
    // A fixed seed makes the 400 changes repeat identically on every run.
    std::mt19937 random(20261213);
    const auto pick = [&random](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    const auto anyTime = [&pick] { return at(2026, 12, 1 + pick(12), pick(24), pick(60), pick(60)); };
    const auto storedSlice = [this, &design, &anyTime, &pick] {
        const QDateTime start = anyTime();
        // Durations run from 1 to 600 minutes.
        return slice(start, start.addSecs(60 * (1 + pick(600))), {design});
    };
    QList<std::shared_ptr<HMTimeSliceRecord>> slices;
    for (int i = 0; i < 30; ++i)
        slices << storedSlice();
    HMReportListbox* list = makeList();
    list->setReport(report(HMReportRecord::kDateAny));
    double heard = -1;
    list->reportHandlers.TotalChanged = [&] { heard = list->total(); };
    list->runSearch();
    ASSERT_EQ(list->listCount(), 30);
    const auto shownSum = [list] {
        double seconds = 0;
        for (int row = 0; row < list->listCount(); ++row) {
            if (!list->ElapsedTime(row).isEmpty())
                seconds +=
                    SliceTimes::count(list->cell(row, 1), list->cell(row, 2), list->cell(row, 3)).seconds;
        }
        return seconds;
    };
    // Elapsed texts include a negative, a half-number, NULL and a value past 32-bit int range;
    // stop texts include garbage, an impossible date and a date with no time.
    const QStringList elapsedTexts{"0", "59", "3600", "86399", "-300", "12abc", "NULL", "9000000000"};
    const QStringList stopTexts{"2026-12-14 10:00:00", "garbage", "NULL", "2026-02-30 10:00:00",
                                "2026-12-14"};
    int changes = 0;
    for (int step = 0; step < 400; ++step) {
        const int rows = list->listCount();
        const int row = rows > 0 ? pick(rows) : -1;
        const auto sliceOf = [list](int at) {
            return std::dynamic_pointer_cast<HMTimeSliceRecord>(list->recordOfRow(at));
        };
        // With no rows only case 0 can run, since every other change needs a row to act on.
        switch (rows == 0 ? 0 : pick(7)) {
        case 0:
            slices << storedSlice();
            break;
        case 1: {
            const auto moved = sliceOf(row);
            const QDateTime start = anyTime();
            moved->setStart_time(start);
            // The stop lands 0 to 899 minutes after the start or up to 89 minutes before it, so
            // some spans are negative.
            moved->setStop_time(start.addSecs(pick(2) == 0 ? 60 * pick(900) : -60 * pick(90)));
            moved->save();
            break;
        }
        case 2:
            sliceOf(row)->deleteRecord();
            break;
        case 3:
            list->setListIndex(row);
            list->removeSelectedRows();
            break;
        case 4:
            list->RemoveRow(row, true);
            break;
        case 5:
            list->setCell(row, 3, elapsedTexts[pick(elapsedTexts.size())]);
            break;
        default:
            list->setCell(row, 2, stopTexts[pick(stopTexts.size())]);
            break;
        }
        ++changes;
        ASSERT_EQ(list->total(), shownSum()) << "after change " << changes;
        // heard holds the total read in the most recent TotalChanged call, so it matches only if
        // the handler fired with the current value.
        ASSERT_EQ(heard, list->total()) << "after change " << changes;
    }
}

TEST_F(HMReportListboxTest, AnOwnersPaintHandlerReplacesEveryColumn)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    HMReportListbox* list = makeList();
    list->setReport(report(HMReportRecord::kDateAny));
    list->runSearch();
    QList<int> columns;
    // Returning true claims each cell; the sorted list of columns must be 0–4, so every column of
    // the one row went through the handler.
    list->reportHandlers.CellTextPaint = [&](platform::Graphics&, int, int column, int, int) {
        columns << column;
        return true;
    };
    list->grab();
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, (QList<int>{0, 1, 2, 3, 4}));
}

} // namespace

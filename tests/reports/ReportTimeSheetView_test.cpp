#include "ReportListsFixture.h"
#include "reports/HMGlobals.h"
#include "reports/HMRemoveSliceAction.h"
#include "reports/HMReportListbox.h"
#include "reports/HMReportQuery.h"
#include "reports/ReportExport.h"
#include "reports/ReportTimeSheetView.h"
#include "support/PaintedText.h"
#include "tagboard/ovUserAction.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QLabel>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

using reportstest::ReportListsTest;

namespace {

using ReportTimeSheetViewTest = ReportListsTest;

// The application's style, keeping the length of the longest text a list asks it to measure
// for the size of a cell.
class MeasuringStyle final : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
            longest = std::max(longest, item->text.size());
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable qsizetype longest = 0;
};

TEST_F(ReportTimeSheetViewTest, ShowsTheSlicesAndTotalOfTheReportAtOpenOnly)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 0), at(2026, 12, 13, 10), {design});      // 36000 s
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 13, 30), {design}); // 9000 s
    auto* view = new ReportTimeSheetView(report(HMReportRecord::kDateToday), host.get());
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: \\1"));
    EXPECT_EQ(view->timeSheetList().listCount(), 0);
    showHost();
    HMReportListbox& list = view->timeSheetList();
    EXPECT_EQ(list.listCount(), 2);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 12:30"));
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(list.headerItem()->text(4), QStringLiteral("Description"));
    EXPECT_EQ(list.AbbreviatedDate(0), QStringLiteral("Sun, Dec 13, 2026"));

    // Recorded while the view is open: neither a row nor a new total.
    slice(at(2026, 12, 13, 14), at(2026, 12, 13, 15), {design});
    EXPECT_EQ(list.listCount(), 2);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 12:30"));

    // Another report set after opening loads at once, in the same words.
    const auto other = report(HMReportRecord::kDateAny, {design});
    view->setReport(other);
    EXPECT_EQ(list.listCount(), 3);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 13:30"));
    EXPECT_EQ(list.Report(), other);
}

// A description of a million letters is measured and painted only as far as its cell shows
// it, elided at the cell's end, while the row holds the whole of it.
TEST_F(ReportTimeSheetViewTest, ALongNoteIsLaidOutOnlyAsFarAsItsCellShows)
{
    const auto design = tag(QStringLiteral("Design"));
    const QList<std::pair<const char*, QString>> notes{
        {"no break", QString(1'000'000, QLatin1Char('m'))},
        {"words", QStringLiteral("call about the campaign ").repeated(40'000)}};
    for (const auto& [shape, note] : notes) {
        const auto made = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design}, note);
        MeasuringStyle style;
        auto* view = new ReportTimeSheetView(report(HMReportRecord::kDateToday), host.get());
        HMReportListbox& list = view->timeSheetList();
        list.setStyle(&style);
        view->show();
        showHost();
        testsupport::PaintedText painted(list.viewport()->size());
        list.viewport()->render(&painted);

        const QString description = QStringLiteral("Design : ") + note;
        ASSERT_EQ(list.listCount(), 1) << shape;
        EXPECT_TRUE(list.cell(0, 4) == description) << shape;
        EXPECT_GT(style.longest, 0) << shape;
        EXPECT_LT(style.longest, 20'000) << shape;
        const qsizetype shown = painted.text().indexOf(QStringLiteral("Design : "));
        ASSERT_GE(shown, 0) << shape;
        EXPECT_LT(painted.text().size(), 1000) << shape;
        EXPECT_TRUE(painted.text().endsWith(QChar(0x2026))) << shape;
        EXPECT_TRUE(description.startsWith(painted.text().mid(shown).chopped(1))) << shape;
        delete view;
        made->deleteRecord();
    }
}

TEST_F(ReportTimeSheetViewTest, ANullReportLeavesTheListEmptyAndTheLineUnfilled)
{
    auto* view = new ReportTimeSheetView(nullptr, host.get());
    showHost();
    EXPECT_EQ(view->timeSheetList().listCount(), 0);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: \\1"));
}

// A slice too long to be real (200 years, more seconds than 32 bits hold, as a damaged or
// hand-made file may have it) and one whose stop lies before its start: the list, its total,
// the export and the printed sheet's field show each duration alike, the second as none.
TEST_F(ReportTimeSheetViewTest, ADurationShowsAlikeInTheListTheExportAndTheSheet)
{
    const auto design = tag(QStringLiteral("Design"));
    const QDateTime start = at(2026, 12, 13, 9);
    const auto longest = slice(start, start.addYears(200), {design});
    fileExecute(QStringLiteral("update time_slices set elapsed_time = %1 where id = %2")
                    .arg(start.secsTo(start.addYears(200)))
                    .arg(longest->id()));
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 10, 55), {design}); // -300 s
    const auto all = report(HMReportRecord::kDateAny);
    const QStringList expected{QStringLiteral("1753152:00"), QString()};

    auto* view = new ReportTimeSheetView(all, host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    ASSERT_EQ(list.listCount(), 2);
    EXPECT_EQ((QStringList{list.ElapsedTime(0), list.ElapsedTime(1)}), expected);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 1753152:00"));

    EXPECT_EQ(HMReportQuery(*all).slices().value(0)->formattedField(QStringLiteral("elapsed_time")),
              expected[0]);

    const QList<QByteArray> lines = ReportExport::exportText(HMReportQuery(*all)).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ((QStringList{QString::fromUtf8(lines[1].split('\t').value(3)),
                           QString::fromUtf8(lines[2].split('\t').value(3))}),
              expected);
    EXPECT_EQ(lines[1].split('\t').value(4), "1753152.0");
    EXPECT_EQ(lines[3], "Total:\t\t\t1753152:00\t1753152.0");
}

// A report of 10,000 slices: the sheet holds a page of them at first and gains rows as it is
// scrolled to its end; there it shows the last slice, every row in the order and with the
// texts of the full selection, and the total the full selection gives, which is also the sum
// of its rows.
TEST_F(ReportTimeSheetViewTest, ALongReportFetchesItsRowsAsTheyScrollIntoView)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto other = tag(QStringLiteral("Other"));
    fileExecute(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
        "insert into time_slices (start_time, stop_time, elapsed_time) select "
        "datetime('2026-01-01 08:00:00', '+' || (i / 8) || ' days', '+' || (i % 8) || ' hours'), "
        "datetime('2026-01-01 08:00:00', '+' || (i / 8) || ' days', '+' || (i % 8) || ' hours', "
        "'+' || (i % 601) || ' seconds'), i % 601 from n"));
    fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) select %1, id from time_slices")
                    .arg(design->id()));
    fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) select %1, id from time_slices "
                               "where id % 3 = 0")
                    .arg(other->id()));
    fileExecute(QStringLiteral("insert into time_slice_notes (time_slice_id, notes) select id, 'Note ' || id "
                               "from time_slices where id % 7 = 0"));
    const auto all = report(HMReportRecord::kDateAny, {design});
    HMReportQuery query(*all);
    double expectedTotal = 0;
    const auto expected = query.slices(&expectedTotal);
    ASSERT_EQ(expected.size(), 10000);

    auto* view = new ReportTimeSheetView(all, host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    EXPECT_GT(list.listCount(), 0);
    EXPECT_LT(list.listCount(), 1000);
    const QString total = QStringLiteral("Total Time: ") + HMElapsedTime::ElapsedTimeAsString(expectedTotal);
    EXPECT_EQ(view->totalFeedback().text(), total);

    for (int scrolls = 0; list.canFetchMore() && scrolls < 1000; ++scrolls) {
        QCoreApplication::processEvents();
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    }
    ASSERT_EQ(list.listCount(), 10000);
    list.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.topLevelItem(9999)).center()));
    EXPECT_EQ(list.IDofRow(9999), expected.last()->id());
    double rows = 0;
    for (int row = 0; row < list.listCount(); ++row) {
        ASSERT_EQ(list.IDofRow(row), expected[row]->id()) << row;
        EXPECT_EQ(list.cell(row, 4), expected[row]->TagsAndNotes()) << row;
        rows += SliceTimes::count(list.cell(row, 1), list.cell(row, 2), list.cell(row, 3)).seconds;
    }
    EXPECT_EQ(list.cell(9995, 4), QStringLiteral("Other : Note 9996"));
    EXPECT_EQ(list.cell(9999, 4), QStringLiteral("Design"));
    EXPECT_EQ(rows, expectedTotal);
    EXPECT_EQ(view->totalFeedback().text(), total);

    // The export reads the same slices a few hundred at a time: every one, in order.
    const QList<QByteArray> lines = ReportExport::exportText(HMReportQuery(*all)).split('\n');
    ASSERT_EQ(lines.size(), 10002);
    EXPECT_EQ(lines[9996].split('\t').mid(5), (QList<QByteArray>{"Other", "Note 9996"}));
    EXPECT_EQ(lines[10000].split('\t').mid(5), (QList<QByteArray>{"Design", ""}));
    EXPECT_EQ(QString::fromUtf8(lines.last()),
              QStringLiteral("Total:\t\t\t%1\t%2")
                  .arg(HMElapsedTime::ElapsedTimeAsString(expectedTotal),
                       HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(expectedTotal))));
}

// Slices read a page at a time may have changed since the search: the last one was running
// then and has been stopped by another copy, another was removed. Scrolled to the end, the
// line under the list adds up the rows it shows.
TEST_F(ReportTimeSheetViewTest, TheTotalFollowsTheRowsOfEachPage)
{
    const auto design = tag(QStringLiteral("Design"));
    fileExecute(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                       "insert into time_slices (start_time, stop_time, elapsed_time) select "
                       "datetime('2026-01-01 08:00:00', '+' || i || ' hours'), "
                       "datetime('2026-01-01 08:00:00', '+' || i || ' hours', '+60 seconds'), 60 from n"));
    fileExecute(
        QStringLiteral("update time_slices set stop_time = 'NULL', elapsed_time = NULL where id = 500"));
    fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) select %1, id from time_slices")
                    .arg(design->id()));
    auto* view = new ReportTimeSheetView(report(HMReportRecord::kDateAny), host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    ASSERT_LT(list.listCount(), 499);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 8:19"));

    fileExecute(QStringLiteral("update time_slices set stop_time = datetime(start_time, '+3600 seconds'), "
                               "elapsed_time = 3600 where id = 500"));
    fileExecute(QStringLiteral("delete from time_slices where id = 499"));
    for (int scrolls = 0; list.canFetchMore() && scrolls < 100; ++scrolls) {
        QCoreApplication::processEvents();
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    }
    ASSERT_EQ(list.listCount(), 499);
    double rows = 0;
    for (int row = 0; row < list.listCount(); ++row)
        rows += SliceTimes::count(list.cell(row, 1), list.cell(row, 2), list.cell(row, 3)).seconds;
    EXPECT_EQ(rows, 498 * 60 + 3600);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 9:18"));
}

} // namespace

namespace {

// A row removed from a report's time sheet (Backspace, Clear) removes its slice as one
// undoable action, handed on to be recorded; undone, the slice is back with its times, tags
// and notes under its own id, and so is its row. Removed for good, 5,000 characters of notes
// went with one key. The descriptions follow the slices' tags, whoever switches them.
TEST_F(ReportTimeSheetViewTest, ARemovedRowsSliceComesBackByItsUndoAndRowsFollowTheirTags)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto calls = tag(QStringLiteral("Calls"));
    const int kept =
        slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design}, QStringLiteral("Sketches"))->id();
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12), {design});
    auto* view = new ReportTimeSheetView(report(HMReportRecord::kDateAny), host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    std::shared_ptr<ovUserAction> handed;
    list.reportHandlers.PerformUserAction = [&handed](const std::shared_ptr<ovUserAction>& action) {
        action->Perform();
        handed = action;
        return true;
    };
    const auto stored = [this, kept] {
        return fileRows(
            QStringLiteral("select 'slice', start_time, stop_time, elapsed_time from time_slices "
                           "where id = %1 union all select 'link', tag_id, '', '' from time_tags "
                           "where time_slice_id = %1 union all select 'notes', notes, '', '' from "
                           "time_slice_notes where time_slice_id = %1")
                .arg(kept));
    };
    const auto before = stored();

    list.setListIndex(list.rowOfID(kept));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Backspace);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->Description(), HMRemoveSliceAction::kDescription());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(list.rowOfID(kept), -1);
    EXPECT_EQ(list.listCount(), 1);

    handed->Undo();
    EXPECT_EQ(stored(), before);
    ASSERT_GE(list.rowOfID(kept), 0);
    EXPECT_EQ(list.cell(list.rowOfID(kept), 4), QStringLiteral("Design : Sketches"));

    const std::shared_ptr<hmTagStatusManager> again =
        std::dynamic_pointer_cast<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table()->getRecord(kept));
    again->setTagStatus(calls, true);
    EXPECT_EQ(list.cell(list.rowOfID(kept), 4), QStringLiteral("Design \u00B7 Calls : Sketches"));
    again->setTagStatus(design, false);
    EXPECT_EQ(list.cell(list.rowOfID(kept), 4), QStringLiteral("Calls : Sketches"));
}

} // namespace

// A slice removed elsewhere, or before the sheet was made, comes back in the sheet when its
// removal is undone, where the report selects it; a slice recorded since still does not.
TEST_F(ReportTimeSheetViewTest, ASliceBroughtBackByAnUndoComesBackInEverySheetThatSelectsIt)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto calls = tag(QStringLiteral("Calls"));
    const int removed = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design})->id();
    const int other = slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12), {calls})->id();
    slice(at(2026, 12, 13, 13), at(2026, 12, 13, 14), {design});
    HMRemoveSliceAction removal(Models::Session(), removed);
    removal.Perform();
    HMRemoveSliceAction otherRemoval(Models::Session(), other);
    otherRemoval.Perform();
    auto* view = new ReportTimeSheetView(report(HMReportRecord::kDateAny, {design}), host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    ASSERT_EQ(list.listCount(), 1);

    removal.Undo();
    otherRemoval.Undo();
    EXPECT_GE(list.rowOfID(removed), 0);
    EXPECT_EQ(list.rowOfID(other), -1) << "the report requires Design";
    slice(at(2026, 12, 13, 15), at(2026, 12, 13, 16), {design});
    EXPECT_EQ(list.listCount(), 2);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 2:00"));
}

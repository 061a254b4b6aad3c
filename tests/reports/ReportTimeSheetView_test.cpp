#include "ReportListsFixture.h"
#include "reports/HMReportListbox.h"
#include "reports/ReportTimeSheetView.h"

#include <QLabel>

using reportstest::ReportListsTest;

namespace {

using ReportTimeSheetViewTest = ReportListsTest;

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

TEST_F(ReportTimeSheetViewTest, ANullReportLeavesTheListEmptyAndTheLineUnfilled)
{
    auto* view = new ReportTimeSheetView(nullptr, host.get());
    showHost();
    EXPECT_EQ(view->timeSheetList().listCount(), 0);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: \\1"));
}

// A slice too long to be real (200 years, more seconds than 32 bits hold, as a damaged or
// hand-made file may have it) and one whose stop lies before its start: the list, its total,
// the export and the printed sheet's field show each duration alike.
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
    const QStringList expected{QStringLiteral("1753152:00"), QStringLiteral("-0:05")};

    auto* view = new ReportTimeSheetView(all, host.get());
    showHost();
    HMReportListbox& list = view->timeSheetList();
    ASSERT_EQ(list.listCount(), 2);
    EXPECT_EQ((QStringList{list.ElapsedTime(0), list.ElapsedTime(1)}), expected);
    EXPECT_EQ(view->totalFeedback().text(), QStringLiteral("Total Time: 1753151:55"));

    QStringList sheet;
    for (const auto& each : all->slices())
        sheet << each->formattedField(QStringLiteral("elapsed_time"));
    EXPECT_EQ(sheet, expected);

    const QList<QByteArray> lines = all->exportText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ((QStringList{QString::fromUtf8(lines[1].split('\t').value(3)),
                           QString::fromUtf8(lines[2].split('\t').value(3))}),
              expected);
    EXPECT_EQ(lines[1].split('\t').value(4), "1753152.0");
    EXPECT_EQ(lines[3], "Total:\t\t\t1753151:55\t1753151.917");
}

} // namespace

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

} // namespace

/*
 * Builds the on-screen time sheet: a five-column list of the report's slices above a bold, centred
 * total label, both locked to the view's edges. Nothing loads until the lifecycle helper calls
 * Open, which sets doneConstructiong; after that each setReport reloads at once. A load runs the
 * list's paged search and then writes the total, and the list calls showTotal again whenever its
 * total changes.
 */
#include "reports/ReportTimeSheetView.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "reports/HMReportListbox.h"
#include "reports/HMReportRecord.h"
#include "tracking/HMElapsedTime.h"

#include <QLabel>

using platform::EdgeLocks;

ReportTimeSheetView::ReportTimeSheetView(std::shared_ptr<HMReportRecord> report, QWidget* parent)
    : QWidget(parent)
{
    resize(515, 324);
    const QFont small = platform::FontNames::font(QStringLiteral("SmallSystem"));

    m_list = new HMReportListbox(this);
    m_list->setObjectName(QStringLiteral("timeSheetList"));
    m_list->setGeometry(-1, 0, 516, 302);
    m_list->setColumnCount(5);
    // The first four columns get 120, 70, 70 and 50 pixels; "*" gives the Description column the
    // rest.
    m_list->setColumnWidths(QStringLiteral("120,70,70,50,*"));
    m_list->setHeaderLabels(QStringLiteral("Date\tStart\tStop\tTotal\tDescription").split(QLatin1Char('\t')));
    m_list->setHasHeading(true);
    m_list->AlternateRowColors = true;
    m_list->setSelectionType(platform::ListBox::SelectionType::Single);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setFont(small);
    // One name per column in header order: Date and Start both read start_time, shown differently
    // by the list.
    m_list->columnNames = QStringLiteral("start_time,start_time,stop_time,elapsed_time,tagsandnotes");
    // The list asks this before showing a record; see timeSheetList_dontShow.
    m_list->queryHandlers.dontShow = [this](OVRecord& record) { return timeSheetList_dontShow(record); };
    m_list->reportHandlers.TotalChanged = [this] { showTotal(); };
    EdgeLocks::of(*this).setLocks(*m_list,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("totalFeedback"));
    m_total->setGeometry(0, 304, 515, 20);
    m_total->setTextFormat(Qt::PlainText);
    m_total->setAlignment(Qt::AlignCenter);
    QFont bold = small;
    bold.setBold(true);
    m_total->setFont(bold);
    m_total->setStyleSheet(QStringLiteral("color: black"));
    // Until the first load the label shows kTotal with its \1 still unfilled.
    m_total->setText(kTotal());
    EdgeLocks::of(*this).setLocks(*m_total, EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom);

    m_life = new platform::ControlLifecycle(*this, [this] { Open(); });
    // doneConstructiong is still false here, so setReport only stores the report and passes it to
    // the list.
    setReport(std::move(report));
}

ReportTimeSheetView::~ReportTimeSheetView() = default;

QString ReportTimeSheetView::kTotal()
{
    return platform::localized("ReportTimeSheetView.kTotal", "Total Time: \\1");
}

void ReportTimeSheetView::setReport(std::shared_ptr<HMReportRecord> report)
{
    myReport = std::move(report);
    m_list->setReport(myReport);
    // Before Open the report is only stored; Open loads it.
    if (doneConstructiong)
        load();
}

void ReportTimeSheetView::Open()
{
    doneConstructiong = true;
    load();
}

void ReportTimeSheetView::load()
{
    // The total is read from the list after the search, so it covers the rows loaded so far.
    m_list->runPagedSearch();
    showTotal();
}

void ReportTimeSheetView::showTotal()
{
    // Without a report there is no total to give: the line stays as it is. With one, the line
    // adds up what the list holds, also after a page of slices that changed since the search.
    if (myReport)
        m_total->setText(
            OVLog::fillintheBlanks(kTotal(), {HMElapsedTime::ElapsedTimeAsString(m_list->total())}));
}

bool ReportTimeSheetView::timeSheetList_dontShow(OVRecord& /*record*/) const
{
    // Only the slices of a search: one recorded while the sheet is open is not the sheet's.
    return !m_list->loading;
}

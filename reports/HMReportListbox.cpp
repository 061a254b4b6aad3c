#include "reports/HMReportListbox.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "platform/DateText.h"
#include "platform/Graphics.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "reports/HMRemoveSliceAction.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportRecord.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMSession.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>

namespace {

bool isNullText(const QString& text)
{
    return text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// Enough for the rows of many screens; past it the texts are read again as rows are shown.
constexpr qsizetype kShownDatesKept = 2000;

// The stored date as shown in one form, remembered by the stored text; empty for a text that
// holds no date.
QString shownDate(QHash<QString, QString>& shown, const QString& stored, QString (*form)(const QDateTime&))
{
    const auto found = shown.constFind(stored);
    if (found != shown.cend())
        return *found;
    if (shown.size() >= kShownDatesKept)
        shown.clear();
    const QDateTime date = SliceTimes::readDate(stored).when;
    const QString text = date.isValid() ? form(date) : QString();
    shown.insert(stored, text);
    return text;
}

// Sets loading for the length of a search, also when the search fails.
class LoadingFlag final {
public:
    explicit LoadingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~LoadingFlag() { m_flag = false; }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

HMReportListbox::HMReportListbox(QWidget* parent) : OVQueryListbox(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fetchNearTheEnd(); });
    followRows();
}

void HMReportListbox::followRows()
{
    // The total follows the item model itself, row by row, whoever adds, removes or rewrites a
    // row: a tag switch changes a row or two of a day's list, and reading every row again at
    // each of its events made a click cost more the longer the day.
    const QAbstractItemModel* rows = QTreeWidget::model();
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    rowsAdded(first, last);
            });
    connect(rows, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    rowsGone(first, last);
            });
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                cellsChanged(topLeft, bottomRight, roles);
            });
    // Rows that moved as a whole, or all at once: rare, so counted again in full.
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { recountRows(); });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { recountRows(); });
    connect(rows, &QAbstractItemModel::rowsMoved, this, [this] { recountRows(); });
}

SliceTimes::Count HMReportListbox::readCount(int row) const
{
    return SliceTimes::count(cell(row, kStartCell), cell(row, kStopCell), cell(row, kElapsedCell));
}

SliceTimes::Count HMReportListbox::keptCount(int row) const
{
    return row >= 0 && row < myCounts.size() ? myCounts[row] : readCount(row);
}

void HMReportListbox::rowsAdded(int first, int last)
{
    if (first > myCounts.size()) {
        recountRows();
        return;
    }
    for (int row = first; row <= last; ++row) {
        const SliceTimes::Count counted = readCount(row);
        myCounts.insert(row, counted);
        myRowsSeconds.add(counted.seconds);
    }
    followTotal();
}

void HMReportListbox::rowsGone(int first, int last)
{
    if (last >= myCounts.size()) {
        recountRows();
        return;
    }
    for (int row = first; row <= last; ++row)
        myRowsSeconds.remove(myCounts[row].seconds);
    myCounts.remove(first, last - first + 1);
    followTotal();
}

void HMReportListbox::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles)
{
    if (topLeft.parent().isValid() || bottomRight.column() < kStartCell || topLeft.column() > kElapsedCell)
        return;
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (row >= myCounts.size()) {
            recountRows();
            return;
        }
        const SliceTimes::Count counted = readCount(row);
        myRowsSeconds.remove(myCounts[row].seconds);
        myRowsSeconds.add(counted.seconds);
        myCounts[row] = counted;
    }
    followTotal();
}

void HMReportListbox::recountRows()
{
    myCounts.clear();
    myRowsSeconds = {};
    for (int row = 0; row < listCount(); ++row) {
        myCounts.append(readCount(row));
        myRowsSeconds.add(myCounts.last().seconds);
    }
    followTotal();
}

double HMReportListbox::total() const
{
    SliceTimes::Total both = myRowsSeconds;
    both.add(myUnfetchedSeconds);
    return both.seconds();
}

void HMReportListbox::followTotal()
{
    // A search announces its total once, when its rows are in.
    const double now = total();
    if (loading || now == myAnnouncedTotal)
        return;
    myAnnouncedTotal = now;
    ReportTotalChanged();
}

SliceTimes::Tally HMReportListbox::rowsTally() const
{
    SliceTimes::Tally tally;
    for (const SliceTimes::Count& each : myCounts)
        tally.add(each.fault);
    return tally;
}

HMReportListbox::~HMReportListbox() = default;

void HMReportListbox::Open()
{
    // The model first: the owner's Open handler, raised by the base's open, may search.
    setModel(Models::TimeSlicesModel());
    // The base stops every subscription of the list when it closes.
    OVEventGlobals::ListenTo(this, Models::TimeTagsModel().get());
    OVEventGlobals::ListenTo(this, Models::TagsModel().get());
    OVQueryListbox::Open();
    ReportOpen();
}

void HMReportListbox::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    // The links are no rows of this list: the base must not take them for slices.
    if (source == Models::TimeTagsModel().get()) {
        followLink(event);
        return;
    }
    // Nor are the tags; a relabelled one is shown anew in every row, as a list opened on the
    // file would show it.
    if (source == Models::TagsModel().get()) {
        if (event.is(OVRecordIO::kRecordChanged)) {
            for (int row = 0; row < listCount(); ++row)
                describeAgain(row);
        }
        return;
    }
    OVQueryListbox::handleOVEvent(event, source);
}

void HMReportListbox::followLink(const OVEvent& event)
{
    int sliceID = -1;
    if (event.is(OVRecordIO::kRecordAdded)) {
        if (const auto link = OVRecordIO::fromVariant<HMTimeTagRecord>(
                event.getNamedParameter(OVRecordIO::kRecordParameter)))
            sliceID = link->time_slice_id();
    } else if (event.is(OVRecordIO::kRecordDeleted)) {
        const QVariant named = event.getNamedParameter(HMTimeTagRecord::kSliceParameter);
        // A deletion announced without its slice (a rolled-back link): any row may have lost it.
        if (!named.isValid()) {
            for (int row = 0; row < listCount(); ++row)
                describeAgain(row);
            return;
        }
        sliceID = named.toInt();
    } else {
        return;
    }
    const int row = rowOfID(sliceID);
    if (row >= 0)
        describeAgain(row);
}

void HMReportListbox::describeAgain(int row)
{
    const auto slice = std::dynamic_pointer_cast<HMTimeSliceRecord>(recordOfRow(row));
    setCell(row, kDescriptionCell, slice ? slice->TagsAndNotes() : QString());
}

bool HMReportListbox::dontShow(OVRecord& record)
{
    if (!loading && broughtBack(record.id()))
        return false;
    return OVQueryListbox::dontShow(record);
}

bool HMReportListbox::broughtBack(int sliceID)
{
    if (myRemovedSlices.contains(sliceID))
        return true;
    if (!myReport || sliceID > myLastIdAtSearch)
        return false;
    return !HMReportQuery(*myReport).slicesOf({sliceID}).isEmpty();
}

int HMReportListbox::rowForNewRecord(OVRecord& record) const
{
    // The search adds its rows in order: the place is found at the end at once.
    int row = listCount();
    while (row > 0 && IDofRow(row - 1) > record.id())
        --row;
    return row;
}

bool HMReportListbox::CancelRemove(int row)
{
    if (OVQueryListbox::CancelRemove(row))
        return true;
    const int id = IDofRow(row);
    const auto session = Models::Session();
    // What is being tracked is cancelled, as its editor's Cancel cancels it: the time it ran
    // stays tracked, so there is nothing for an undo to take back.
    if (session->Runs(id)) {
        session->CancelWhatRuns();
        return true;
    }
    myRemovedSlices.insert(id);
    const auto action = std::make_shared<HMRemoveSliceAction>(session, id);
    const auto owner = reportHandlers.PerformUserAction;
    if (!owner || !owner(action))
        action->Perform();
    // A slice that was gone already announces nothing: its row goes here.
    const int left = rowOfID(id);
    if (left >= 0 && !Models::TimeSlicesModel()->Table()->HasSlice(id))
        RemoveRow(left, true);
    return true;
}

void HMReportListbox::clearRows()
{
    myLastIdAtSearch = Models::TimeSlicesModel()->Table()->LastIdHandedOut();
    myPagedQuery.reset();
    myUnfetched.clear();
    myCounted.clear();
    myUnfetchedSeconds = {};
    myFetched = 0;
    const bool hadRows = listCount() > 0;
    deleteAllRows();
    // Rows that the search adds announce themselves; rows it takes away must too, or an owner
    // that follows the contents (the note over an empty today's list) never sees the list
    // empty, also when the search then fails.
    if (hadRows)
        contentsChanged();
}

void HMReportListbox::runSearch()
{
    if (!myReport)
        return;
    clearRows();
    {
        const LoadingFlag searching(loading);
        // A preset such as Today means the day of the search, on the row as in the query.
        myReport->SetDateFields();
        const QList<std::shared_ptr<HMTimeSliceRecord>> found = HMReportQuery(*myReport).slices();
        for (const auto& slice : found)
            addRecord(*slice);
    }
    followTotal();
    SliceTimes::tell(myReport->name(), rowsTally());
}

void HMReportListbox::runPagedSearch()
{
    if (!myReport)
        return;
    clearRows();
    SliceTimes::Tally uncounted;
    {
        const LoadingFlag searching(loading);
        myReport->SetDateFields();
        myPagedQuery.emplace(*myReport);
        HMReportQuery::Selection selection = myPagedQuery->select();
        myUnfetched = std::move(selection.ids);
        myCounted = std::move(selection.seconds);
        for (const qint64 seconds : std::as_const(myCounted))
            myUnfetchedSeconds.add(seconds);
        uncounted = selection.uncounted;
    }
    fetchMore();
    followTotal();
    SliceTimes::tell(myReport->name(), uncounted);
}

void HMReportListbox::fetchMore()
{
    if (!canFetchMore() || !myPagedQuery)
        return;
    const qsizetype first = myFetched;
    const QList<int> page = myUnfetched.mid(first, kRowsAtOnce);
    myFetched += page.size();
    {
        const LoadingFlag searching(loading);
        // A slice read now may hold another time than when it was selected (stopped since, or
        // gone): the total follows the rows as shown, which count themselves as they come.
        const QList<std::shared_ptr<HMTimeSliceRecord>> found = myPagedQuery->slicesOf(page);
        for (qsizetype i = 0; i < page.size(); ++i)
            myUnfetchedSeconds.remove(myCounted.value(first + i));
        for (const auto& slice : found)
            addRecord(*slice);
    }
    followTotal();
}

void HMReportListbox::fetchNearTheEnd()
{
    const QScrollBar* bar = verticalScrollBar();
    if (canFetchMore() && bar->value() >= bar->maximum() - bar->pageStep())
        fetchMore();
}

QString HMReportListbox::ShortTime(const QString& text) const
{
    return shownDate(myShortTimes, text, &platform::DateText::shortTime);
}

QString HMReportListbox::AbbreviatedDate(int row) const
{
    return shownDate(myAbbreviatedDates, cell(row, 0), &platform::DateText::abbreviatedDate);
}

QString HMReportListbox::StartTime(int row) const
{
    return ShortTime(cell(row, 1));
}

QString HMReportListbox::StopTime(int row) const
{
    return ShortTime(cell(row, 2));
}

QString HMReportListbox::ElapsedTime(int row) const
{
    const SliceTimes::Count counted = keptCount(row);
    if (counted.fault != SliceTimes::Fault::None || isNullText(cell(row, kElapsedCell)))
        return {};
    return HMElapsedTime::ElapsedTimeAsString(static_cast<double>(counted.seconds));
}

bool HMReportListbox::HeaderPressed(int /*column*/)
{
    // The rows keep the order of the search: nothing is sorted now or at the next open.
    OVModelGlobals::displayPrefsModel()->setOVValue(objectName() + QStringLiteral("_selectedColumn"), 0);
    setHeadingIndex(-1);
    return true;
}

void HMReportListbox::withCellGraphics(QPainter& painter, const QSize& cell,
                                       const std::function<void(platform::Graphics&)>& draw)
{
    const int size = QFontInfo(painter.font()).pixelSize();
    platform::Graphics g(painter, cell.width(), cell.height());
    g.setTextSize(size);
    draw(g);
}

bool HMReportListbox::CellTextPaint(QPainter& painter, const QSize& cell, int row, int column, int x, int y)
{
    bool painted = false;
    withCellGraphics(painter, cell, [&](platform::Graphics& g) {
        if (ReportCellTextPaint(g, row, column, x, y)) {
            painted = true;
            return;
        }
        QString text;
        switch (column) {
        case 0:
            text = AbbreviatedDate(row);
            break;
        case 1:
            text = StartTime(row);
            break;
        case 2:
            text = StopTime(row);
            break;
        case 3:
            text = ElapsedTime(row);
            break;
        default:
            return;
        }
        g.drawString(text, 0, g.textAscent());
        painted = true;
    });
    return painted;
}

bool HMReportListbox::ReportCellTextPaint(platform::Graphics& g, int row, int column, int x, int y)
{
    return reportHandlers.CellTextPaint ? reportHandlers.CellTextPaint(g, row, column, x, y) : false;
}

void HMReportListbox::ReportTotalChanged()
{
    if (reportHandlers.TotalChanged)
        reportHandlers.TotalChanged();
}

void HMReportListbox::ReportOpen()
{
    if (reportHandlers.Open)
        reportHandlers.Open();
}

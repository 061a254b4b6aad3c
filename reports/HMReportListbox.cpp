#include "reports/HMReportListbox.h"

#include "core/OVEvent.h"
#include "platform/DateText.h"
#include "platform/Graphics.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportRecord.h"
#include "reports/SliceTimes.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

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
}

HMReportListbox::~HMReportListbox() = default;

void HMReportListbox::Open()
{
    // The model first: the owner's Open handler, raised by the base's open, may search.
    setModel(Models::TimeSlicesModel());
    OVQueryListbox::Open();
    ReportOpen();
}

void HMReportListbox::clearRows()
{
    myUnfetched.clear();
    myCounted.clear();
    myTotal = 0;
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
    const LoadingFlag searching(loading);
    // A preset such as Today means the day of the search.
    myReport->SetDateFields();
    const QList<std::shared_ptr<HMTimeSliceRecord>> found = myReport->slices();
    for (const auto& slice : found)
        addRecord(*slice);
    recountTotal();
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
        HMReportRecord::Selection selection = myReport->select();
        myUnfetched = std::move(selection.ids);
        myCounted = std::move(selection.seconds);
        myTotal = selection.total;
        uncounted = selection.uncounted;
    }
    fetchMore();
    SliceTimes::tell(myReport->name(), uncounted);
}

void HMReportListbox::fetchMore()
{
    if (!canFetchMore() || !myReport)
        return;
    const qsizetype first = myFetched;
    const QList<int> page = myUnfetched.mid(first, kRowsAtOnce);
    myFetched += page.size();
    const double before = myTotal;
    {
        const LoadingFlag searching(loading);
        // A slice read now may hold another time than when it was selected (stopped since, or
        // gone): the total follows the rows as shown. Both lists go by ascending id.
        const QList<std::shared_ptr<HMTimeSliceRecord>> found = myReport->slicesOf(page);
        qsizetype next = 0;
        for (qsizetype i = 0; i < page.size(); ++i) {
            myTotal -= static_cast<double>(myCounted.value(first + i));
            if (next < found.size() && found[next]->id() == page[i]) {
                HMTimeSliceRecord& slice = *found[next++];
                myTotal += static_cast<double>(SliceTimes::count(slice).seconds);
                addRecord(slice);
            }
        }
    }
    if (myTotal != before)
        ReportTotalChanged();
}

void HMReportListbox::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    const int rowsBefore = listCount();
    OVQueryListbox::handleOVEvent(event, source);
    // A slice this copy stops, edits or removes while the list is shown changes its row, or
    // takes it away without a word to the owner: the total must still be the rows' sum.
    if (!loading && (listCount() != rowsBefore || changesElapsedTime(event)))
        recountTotal();
}

void HMReportListbox::contentsChangedEvent()
{
    OVQueryListbox::contentsChangedEvent();
    // Rows the user removed, or added from outside a search; a search counts its own.
    if (!loading)
        recountTotal();
}

bool HMReportListbox::changesElapsedTime(const OVEvent& event) const
{
    if (event.name.compare(OVRecordIO::kRecordChanged, Qt::CaseInsensitive) != 0)
        return false;
    const QVariant changed = event.getNamedParameter(QStringLiteral("changedFields"));
    if (!changed.canConvert<platform::TextDictionary>())
        return false;
    // What a row counts follows its times as well as its elapsed time.
    const platform::TextDictionary fields = changed.value<platform::TextDictionary>();
    return fields.hasKey(columns.value(1)) || fields.hasKey(columns.value(2)) ||
           fields.hasKey(columns.value(3));
}

SliceTimes::Count HMReportListbox::readCount(int row) const
{
    return SliceTimes::count(cell(row, 1), cell(row, 2), cell(row, 3));
}

SliceTimes::Tally HMReportListbox::rowsTally() const
{
    SliceTimes::Tally tally;
    for (int row = 0; row < listCount(); ++row)
        tally.add(readCount(row).fault);
    return tally;
}

void HMReportListbox::recountTotal()
{
    SliceTimes::Total sum;
    for (int row = 0; row < listCount(); ++row)
        sum.add(readCount(row).seconds);
    for (qsizetype i = myFetched; i < myCounted.size(); ++i)
        sum.add(myCounted[i]);
    if (sum.seconds() == myTotal)
        return;
    myTotal = sum.seconds();
    ReportTotalChanged();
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
    const SliceTimes::Count counted = readCount(row);
    if (counted.fault != SliceTimes::Fault::None || isNullText(cell(row, 3)))
        return {};
    return HMGlobals::ElapsedTimeAsString(static_cast<double>(counted.seconds));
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

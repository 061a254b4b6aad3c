#include "reports/HMTodaysList.h"

#include "controls/HMImages.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "platform/Graphics.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "records/OVRecordIO.h"
#include "reports/HMReportRecord.h"
#include "tagboard/TypeSelector.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/MidnightTimer.h"
#include "tracking/Models.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

namespace {

int sliceID(const OVEvent& event, QLatin1String key)
{
    const auto slice = OVRecordIO::fromVariant<HMTimeSliceRecord>(event.getNamedParameter(key));
    return slice ? slice->id() : -1;
}

} // namespace

HMTodaysList::HMTodaysList(QWidget* parent) : HMReportListbox(parent)
{
    columnNames = QStringLiteral("start_time,start_time,stop_time,elapsed_time,tagsandnotes");
    setColumnCount(1);
    setHasHeading(false);
    setDefaultRowHeight(48);
    setSelectionType(SelectionType::Single);
    // The area below the last row.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(0xE5, 0xE5, 0xE5));
    setPalette(palette);
}

HMTodaysList::~HMTodaysList()
{
    OVEventGlobals::stopListening(this);
}

QString HMTodaysList::kReportName()
{
    return platform::localized("HMTodaysList.kReportName", "Today");
}

void HMTodaysList::setDate()
{
    Report()->setDateSelection(HMReportRecord::kDateToday);
    Report()->SetDateFields();
}

void HMTodaysList::ReportOpen()
{
    setReport(std::make_shared<HMReportRecord>());
    setDate();
    Report()->setName(kReportName());
    const std::shared_ptr<HMSession> session = Models::Session();
    OVEventGlobals::ListenTo(this, session.get());
    OVEventGlobals::ListenTo(this, &session->MidnightTimer());
    HMReportListbox::ReportOpen();
    runSearch();
}

void HMTodaysList::ReceivedEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (dynamic_cast<MidnightTimer*>(source)) {
        setDate();
        runSearch();
    } else if (event.is(HMSession::kActiveSliceTagsChanged)) {
        const int id = sliceID(event, HMSession::kTimeSliceParameter);
        if (id >= 0) {
            clearDescription(rowOfID(id));
            redrawAll();
        }
    } else if (event.is(HMSession::kActiveSliceChanged)) {
        const int id = sliceID(event, HMSession::kValueParameter);
        if (id >= 0)
            selectActiveRow(rowOfID(id));
    } else if (event.is(OVRecordIO::kRecordChanged)) {
        redrawAll();
    }
    HMReportListbox::ReceivedEvent(event, source);
}

void HMTodaysList::clearDescription(int row)
{
    if (row < 0)
        return;
    // Emptying the cache is no edit of the user's: the list's item signals stay quiet.
    const QSignalBlocker quiet(this);
    setCell(row, kDescriptionCell, QString());
}

void HMTodaysList::describeAgain(int row)
{
    clearDescription(row);
    redrawAll();
}

void HMTodaysList::keyPressEvent(QKeyEvent* event)
{
    // The main window gives typing to the board, which selects the tags it names; a search of
    // the rows by typed letters would take it, and Backspace, the board's key for removing
    // the tags found, would then remove the slice found here.
    if (!platform::Keyboard::commandKey() && TypeSelector::isTypeToSelectKey(event->text())) {
        event->ignore();
        return;
    }
    HMReportListbox::keyPressEvent(event);
}

void HMTodaysList::selectActiveRow(int row)
{
    // Selecting a row replaces the selection in one step: the rows are not walked, and the
    // list's buttons see no empty selection in between.
    if (row < 0) {
        setListIndex(-1);
        return;
    }
    // The list scrolls only as far as the row needs, and never back up: the item view's own
    // scrolling to a new current row is undone first. A row just added is laid out first.
    executeDelayedItemsLayout();
    const int before = scrollPosition();
    setListIndex(row);
    setScrollPosition(before);
    const int rowHeight = actualLineHeight();
    const int bottom = (row + 1) * rowHeight;
    const int height = viewport()->height();
    if (bottom > height && rowHeight > 0) {
        setScrollPosition((bottom - height + rowHeight - 1) / rowHeight);
    }
}

void HMTodaysList::redrawAll()
{
    viewport()->update();
}

bool HMTodaysList::CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int /*column*/)
{
    const bool sliceRow = row < listCount() && IDofRow(row) >= 0;
    HMImages::drawListBackground(g, QRect(QPoint(0, 0), cell), sliceRow && isRowSelected(row), sliceRow);
    return true;
}

bool HMTodaysList::ReportCellTextPaint(platform::Graphics& g, int row, int /*column*/, int /*x*/, int /*y*/)
{
    const bool selected = isRowSelected(row);
    const double ascent = g.textAscent();
    g.setForeColor(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));
    QString first = StartTime(row) + QStringLiteral(" \u2013 ");
    const QString stop = StopTime(row);
    if (!stop.isEmpty())
        first += stop;
    g.drawString(first, 0, ascent + 4);
    const QString elapsed = ElapsedTime(row);
    if (!elapsed.isEmpty()) {
        const int x = std::max(static_cast<int>(g.stringWidth(first) + 10),
                               static_cast<int>(g.width() - g.stringWidth(elapsed) - 5));
        g.drawString(elapsed, x, ascent + 4);
    }
    g.setForeColor(selected ? QColor(255, 255, 255) : QColor(99, 99, 99));
    if (cell(row, kDescriptionCell).isEmpty()) {
        if (const auto record = recordOfRow(row)) {
            const QString description = record->field(QStringLiteral("tagsandnotes")).toString();
            const QSignalBlocker quiet(this);
            setCell(row, kDescriptionCell, description);
        }
    }
    g.drawString(cell(row, kDescriptionCell), 0, 2 * ascent + 8, g.width());
    return true;
}

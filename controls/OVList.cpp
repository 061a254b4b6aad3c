#include "controls/OVList.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/MenuItem.h"
#include "platform/RuntimeException.h"
#include "records/OVBroadcastingTimer.h"
#include "records/OVDatabaseException.h"
#include "shell/MenuItemGetters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const QString kTimerName = QStringLiteral("ListCMMClick");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- DynamicCanvas ----

DynamicCanvas::DynamicCanvas(QWidget* parent) : QWidget(parent)
{
    setGeometry(0, 0, 300, 300);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void DynamicCanvas::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (myPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, myPicture);
}

// ---- OVList ----

OVList::OVList(QWidget* parent) : platform::ListBox(parent)
{
    bindMenuHandler(QStringLiteral("EditClear"), [this] {
        removeSelectedRows();
        return true;
    });
    bindMenuHandler(QStringLiteral("EditSelectAll"), [this] {
        if (selectionType() != SelectionType::Multiple)
            return true;
        bufferMyImage(false);
        try {
            selectAll();
        } catch (...) {
            // Select All has nothing to undo; the list must not stay frozen.
            OVLog::process(std::current_exception(), QStringLiteral("OVList.EditSelectAll"), false);
        }
        unbufferMyImage();
        return true;
    });
}

OVList::~OVList()
{
    OVEventGlobals::stopListening(this);
    delete myBuffer.data();
}

// ---- the removal protocol ----

void OVList::removeSelectedRows()
{
    try {
        const int selected = selCount();
        if (selected == 0)
            return;
        if (selected == 1) {
            const int row = listIndex();
            if (!cancelRemove(row)) {
                raiseRowRemoved(row, QStringLiteral("OVList.Subclass.rowRemoved."));
                ListBox::removeRow(row);
            }
        } else if (selected == listCount()) {
            RemoveAllRows();
        } else {
            removeSeveralRows();
        }
        contentsChanged();
        doneRemoving();
    } catch (const platform::ThreadEndException&) {
        // A thread that is being ended passes through unchanged, but never leaves the list
        // hidden behind its picture.
        if (isFrozen())
            unbufferMyImage();
        throw;
    } catch (...) {
        // A removal that failed half-way must not leave the list hidden behind its picture.
        if (isFrozen())
            unbufferMyImage();
        // A change the data file refused is the user's to know, with the file and the cause.
        if (const std::exception_ptr shown = OVDatabaseException::forUser(std::current_exception()))
            std::rethrow_exception(shown);
        OVException failure(QStringLiteral(
            "Internal error in OVList.removeSelectedRows. It is probably safe to ignore this."));
        failure.setLevel(OVLogLevel::Warning);
        throw failure;
    }
}

void OVList::removeSeveralRows()
{
    if (cancelRemove(listIndex()))
        return;
    bufferMyImage(false);
    // From the bottom up, so the rows still to be visited keep their indices.
    for (int row = listCount() - 1; row >= 0; --row) {
        if (!selectionModel()->hasSelection())
            break;
        if (!isRowSelected(row))
            continue;
        raiseRowRemoved(row, QStringLiteral("OVList.Subclass2.rowRemoved."));
        ListBox::removeRow(row);
    }
    unbufferMyImage();
}

void OVList::raiseRowRemoved(int row, const QString& location)
{
    try {
        rowRemoved(row);
    } catch (...) {
        // A row whose record the data file kept stays, as the file holds it, and the removal
        // ends there; any other failure of the handler is noted and the row goes.
        if (const std::exception_ptr shown = OVDatabaseException::forUser(std::current_exception()))
            std::rethrow_exception(shown);
        OVLog::process(std::current_exception(), location + QString::number(row), false);
    }
}

void OVList::RemoveRow(int row, bool silent)
{
    if (silent) {
        ListBox::removeRow(row);
        return;
    }
    if (cancelRemove(row))
        return;
    rowRemoved(row);
    ListBox::removeRow(row);
    contentsChanged();
}

void OVList::RemoveAllRows()
{
    if (cancelRemoveAll())
        return;
    deleteAllRows();
    allRowsRemoved();
    contentsChanged();
}

void OVList::contentsChanged()
{
    contentsChangedEvent();
}

void OVList::openSelectedRow()
{
    openSelectedRowEvent();
}

void OVList::smartAddRow(const QVariant& value)
{
    smartAddRowEvent(value);
}

// The framework's user-cancel test (Command-period) has no counterpart here: it answers
// false, so both loops always run to the end.
void OVList::selectAll()
{
    const int count = listCount();
    for (int row = 0; row < count; ++row)
        setRowSelected(row, true);
}

void OVList::deselectAll()
{
    const int count = listCount();
    for (int row = 0; row < count; ++row)
        setRowSelected(row, false);
}

int OVList::actualLineHeight() const
{
    if (defaultRowHeight() != -1)
        return defaultRowHeight();
    return QFontMetrics(font()).height() + 2;
}

int OVList::listWidth() const
{
    // Each part counts as the number its leading characters spell ("40", "-5", "12.5px"),
    // anything else ("*", "") as 0; the sum is a whole number after each addition.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d*)?"));
    double sum = 0;
    for (const QString& part : columnWidths().split(QLatin1Char(','))) {
        const QRegularExpressionMatch number = leadingNumber.match(part);
        const double value = number.hasMatch() ? number.captured(0).trimmed().toDouble() : 0.0;
        sum = std::trunc(sum + value);
        if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
            return -1;
    }
    return static_cast<int>(sum);
}

// ---- the frozen look ----

void OVList::bufferMyImage(bool force)
{
    if (myBuffer) {
        if (!force)
            return;
        delete myBuffer.data();
    }
    if (QWidget* holder = parentWidget()) {
        auto* canvas = new DynamicCanvas(holder);
        canvas->setPicture(grab().toImage());
        canvas->setGeometry(geometry());
        canvas->show();
        canvas->raise();
        myBuffer = canvas;
    }
    hide();
}

void OVList::unbufferMyImage()
{
    show();
    setFocus();
    delete myBuffer.data();
    viewport()->repaint();
}

// ---- the contextual click ----

bool OVList::onMouseDown(int x, int y)
{
    if (MouseDown(x, y))
        return true;
    if (!isContextualClick())
        return false;
    // A press outside the rows counts as one on an unselected row: the list selects what
    // lies under the pointer (or nothing) first, then the hook hears of it.
    const int row = rowAt(x, y);
    if (row >= 0 && isRowSelected(row)) {
        CMMClick(x, y);
        return true;
    }
    deferContextualClick(x, y);
    return false;
}

void OVList::deferContextualClick(int x, int y)
{
    mySpentTimers.clear();
    mousePosition = {x, y};
    auto timer = std::make_unique<OVBroadcastingTimer>(kTimerName);
    OVBroadcastingTimer* raw = timer.get();
    myTimers.push_back(std::move(timer));
    OVEventGlobals::ListenTo(this, raw);
}

void OVList::retireTimer(OVBroadcastingTimer* timer)
{
    timer->destroy();
    // The timer is still delivering this event: keep it until that call has returned.
    for (auto it = myTimers.begin(); it != myTimers.end(); ++it) {
        if (it->get() == timer) {
            mySpentTimers.push_back(std::move(*it));
            myTimers.erase(it);
            break;
        }
    }
    QMetaObject::invokeMethod(
        this, [this] { mySpentTimers.clear(); }, Qt::QueuedConnection);
}

void OVList::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    auto* timer = dynamic_cast<OVBroadcastingTimer*>(source);
    if (timer && event.is(OVBroadcastingTimer::kTimerAction) &&
        sameText(timer->getBroadcasterName(), kTimerName)) {
        try {
            CMMClick(mousePosition[0], mousePosition[1]);
        } catch (...) {
            retireTimer(timer);
            throw;
        }
        retireTimer(timer);
    }
    ReceivedEvent(event, source);
}

// ---- the list box's other events ----

void OVList::onClose()
{
    EnableMenuItems();
    Close();
}

void OVList::onSelectionChange()
{
    EnableMenuItems();
    Change();
}

void OVList::onDoubleClick()
{
    if (DoubleClick())
        return;
    if (isHierarchical()) {
        const int row = listIndex();
        if (row >= 0)
            setRowExpanded(row, !rowExpanded(row));
        return;
    }
    openSelectedRow();
}

bool OVList::onKeyDown(int key, const QString& text)
{
    if (keyDown(key, text))
        return true;
    if (key == Qt::Key_Backspace || text == QString(QChar(8))) {
        removeSelectedRows();
        return true;
    }
    return false;
}

bool OVList::onCellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column)
{
    if (CellBackgroundPaint(g, cell, row, column))
        return true;
    if (AlternateRowColors && !isHierarchical() && row % 2 == 1)
        g.fillRect(QRect(QPoint(0, 0), cell), alternateRowColor());
    return false;
}

bool OVList::onCellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y)
{
    // A disabled container disables the list with it, so one test covers both cases.
    if (!isEnabled())
        g.setPen(disabledTextColor());
    return CellTextPaint(g, cell, row, column, x, y);
}

void OVList::onEnableMenuItems()
{
    if (selCount() > 0 && platform::Application::instance()) {
        if (const auto clear = MenuItemGetters::EditClear())
            clear->setEnabled(true);
    }
    EnableMenuItems();
}

// ---- default hooks: the window's handlers ----

void OVList::allRowsRemoved()
{
    if (handlers.allRowsRemoved)
        handlers.allRowsRemoved();
}

bool OVList::cancelRemove(int row)
{
    return handlers.cancelRemove && handlers.cancelRemove(row);
}

bool OVList::cancelRemoveAll()
{
    return handlers.cancelRemoveAll && handlers.cancelRemoveAll();
}

bool OVList::CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column)
{
    return handlers.CellBackgroundPaint && handlers.CellBackgroundPaint(g, cell, row, column);
}

bool OVList::CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y)
{
    return handlers.CellTextPaint && handlers.CellTextPaint(g, cell, row, column, x, y);
}

void OVList::Change()
{
    if (handlers.Change)
        handlers.Change();
}

void OVList::Close()
{
    if (handlers.Close)
        handlers.Close();
}

void OVList::CMMClick(int x, int y)
{
    if (handlers.CMMClick)
        handlers.CMMClick(x, y);
}

void OVList::contentsChangedEvent()
{
    if (handlers.contentsChangedEvent)
        handlers.contentsChangedEvent();
}

void OVList::doneRemoving()
{
    if (handlers.doneRemoving)
        handlers.doneRemoving();
}

bool OVList::DoubleClick()
{
    return handlers.DoubleClick && handlers.DoubleClick();
}

void OVList::EnableMenuItems()
{
    if (handlers.EnableMenuItems)
        handlers.EnableMenuItems();
}

bool OVList::onDragReorderRows(int newPosition, int parentRow)
{
    return DragReorderRows(newPosition, parentRow);
}

bool OVList::DragReorderRows(int newPosition, int parentRow)
{
    return handlers.DragReorderRows && handlers.DragReorderRows(newPosition, parentRow);
}

bool OVList::keyDown(int key, const QString& text)
{
    return handlers.keyDown && handlers.keyDown(key, text);
}

bool OVList::MouseDown(int x, int y)
{
    return handlers.MouseDown && handlers.MouseDown(x, y);
}

void OVList::openSelectedRowEvent()
{
    if (handlers.openSelectedRowEvent)
        handlers.openSelectedRowEvent();
}

void OVList::ReceivedEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (handlers.ReceivedEvent)
        handlers.ReceivedEvent(event, source);
}

void OVList::rowRemoved(int row)
{
    if (handlers.rowRemoved)
        handlers.rowRemoved(row);
}

void OVList::smartAddRowEvent(const QVariant& value)
{
    if (handlers.smartAddRowEvent)
        handlers.smartAddRowEvent(value);
}

/*
 * Implements the list box over QTreeWidget. Row, cell, tag and selection calls reach top-level
 * items by index through rowItem, which throws OutOfBoundsException for a bad row. CellPainter
 * paints each cell and Row orders rows while sorting; both call the subclass hooks inside
 * guardedCall, each call named by a label. Qt's key, mouse, focus and show events become the
 * protected hooks, and ControlLifecycle is asked to open from showEvent. A drag of the selected
 * rows carries a payload naming this list in this process, and a drop moves those rows through
 * dropSelectedRowsAt.
 */
#include "platform/ListBox.h"

#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "platform/ShownText.h"
#include "platform/UnhandledException.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace platform {

namespace {

// Row tags live in column 0 under this role, one above Qt::UserRole; cell tags use kCellTagRole,
// the next role, so the two never share a slot.
constexpr int kRowTagRole = Qt::UserRole + 1;
// Pixels between a cell's left edge and its text; the default text keeps the same gap on the right
// when it is cut to fit.
constexpr int kTextInset = 4;

} // namespace

// Paints each cell through the list's two hooks, as the framework's list box does.
class ListBox::CellPainter final : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so Qt deletes it with the list, and m_list outlives
    // it.
    explicit CellPainter(ListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize cell = option.rect.size();
        const int row = index.row();
        const int column = index.column();
        const bool selected = option.state & QStyle::State_Selected;
        // save and restore bracket the translation, clip and font, so whatever a hook leaves set
        // on the painter does not reach the next cell.
        painter->save();
        painter->translate(option.rect.topLeft());
        // After the translate this clip is in cell coordinates, so neither hook can paint outside
        // its own cell.
        painter->setClipRect(QRect(QPoint(0, 0), cell));
        painter->setFont(m_list.font());

        bool painted = false;
        guardedCall([&] { painted = m_list.onCellBackgroundPaint(*painter, cell, row, column); },
                    "ListBox.CellBackgroundPaint");
        const QPalette& palette = option.palette;
        // The highlight is drawn only when the background hook did not paint; a hook that answers
        // true owns the selected look as well.
        if (!painted && selected)
            painter->fillRect(QRect(QPoint(0, 0), cell), palette.brush(QPalette::Highlight));

        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        const QFontMetrics metrics(m_list.font());
        const int x = kTextInset;
        // Centres the text vertically: for a 20-pixel cell with ascent 12 and descent 3 the
        // baseline is (20 + 12 - 3) / 2 = 14.
        const int baseline = (cell.height() + metrics.ascent() - metrics.descent()) / 2;
        bool drawn = false;
        guardedCall([&] { drawn = m_list.onCellTextPaint(*painter, cell, row, column, x, baseline); },
                    "ListBox.CellTextPaint");
        // Default text is cut to one line by ShownText::cutLine, then elided at the right; a
        // 100-pixel cell leaves it 100 - 2 * 4 = 92 pixels.
        if (!drawn) {
            const int width = cell.width() - 2 * kTextInset;
            const QString text = ShownText::cutLine(index.data(Qt::DisplayRole).toString(),
                                                    QFontMetricsF(m_list.font()), width);
            painter->drawText(x, baseline, metrics.elidedText(text, Qt::ElideRight, width));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int height = m_list.defaultRowHeight();
        // A positive default height wins for every row; -1, or any value up to 0, falls back to
        // the font's line height plus 2 pixels.
        size.setHeight(height > 0 ? height : QFontMetrics(m_list.font()).height() + 2);
        return size;
    }

protected:
    // The style measures a cell's text for its size: no more of it than a line as wide as the
    // list can show, which leaves a long text wider than any column.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int wide = std::max(m_list.viewport()->width(), m_list.header()->length());
        option->text = ShownText::cut(option->text, QFontMetricsF(option->font), wide, 1);
    }

private:
    ListBox& m_list;
};

// A row that asks its list how it compares with another row while the list sorts.
class ListBox::Row final : public QTreeWidgetItem {
public:
    explicit Row(const QStringList& cells) : QTreeWidgetItem(cells) {}

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // treeWidget() is null for a row not in a list; then only the base comparison decides.
        auto* list = static_cast<ListBox*>(treeWidget());
        const int column = list ? list->sortColumn() : 0;
        if (list) {
            // indexOfTopLevelItem gives -1 for an item that is not a top-level row of this list;
            // the hook is asked only when both rows have an index.
            const int row1 = list->indexOfTopLevelItem(const_cast<Row*>(this));
            const int row2 = list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&other));
            int result = 0;
            bool handled = false;
            if (row1 >= 0 && row2 >= 0)
                guardedCall([&] { handled = list->onCompareRows(row1, row2, column, result); },
                            "ListBox.CompareRows");
            // A handled result below 0 puts this row first; 0 or above answers false, so tied rows
            // do not count as less.
            if (handled)
                return result < 0;
        }
        return QTreeWidgetItem::operator<(other);
    }
};

ListBox::ListBox(QWidget* parent) : QTreeWidget(parent)
{
    // The delegate routes every cell's painting, and the row height from defaultRowHeight, through
    // the list.
    setItemDelegate(new CellPainter(*this));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Uniform heights let the view measure one row for all of them; applyRowHeight forces a
    // relayout whenever that height changes.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // As the framework's list box: no horizontal scroll bar unless one is asked for.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The model's selectionChanged comes for programmatic changes as well as clicks, so
    // setListIndex and setRowSelected also raise onSelectionChange.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { guardedCall([this] { onSelectionChange(); }, "ListBox.Change"); });
    // The list opens from its own show handler: by then the item view has laid out the rows
    // added before it was shown, so Open can scroll and select among them.
    m_life = new ControlLifecycle(
        *this, [this] { onOpen(); }, [this] { guardedCall([this] { onClose(); }, "ListBox.Close"); },
        ControlLifecycle::Opening::FromShowHandler);
}

ListBox::~ListBox() = default;

int ListBox::listCount() const
{
    return topLevelItemCount();
}

// The one gate for row access: a negative row, or one at or past the end, gives no item and throws
// with the row and the count, so callers get a valid item or an exception.
QTreeWidgetItem* ListBox::rowItem(int row) const
{
    QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (!item)
        throw OutOfBoundsException(QStringLiteral("row %1 of a list of %2 rows").arg(row).arg(listCount()));
    return item;
}

void ListBox::addRow(const QStringList& cells)
{
    // Appending is insertion at the count, the one index past the end that insertRow accepts.
    insertRow(listCount(), cells);
}

void ListBox::insertRow(int row, const QStringList& cells)
{
    // row may equal the count but not exceed it: a list of 3 rows takes 0 to 3.
    if (row < 0 || row > listCount())
        throw OutOfBoundsException(QStringLiteral("row %1 of a list of %2 rows").arg(row).arg(listCount()));
    auto* item = new Row(cells);
    // A flat list's rows say they never have children: the item view lays out every row after
    // each insertion, and then asks none of them for children.
    if (m_hierarchical)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    else
        item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
    insertTopLevelItem(row, item);
}

void ListBox::removeRow(int row)
{
    // Called only for its range check, so a bad row throws before takeTopLevelItem could return
    // null.
    rowItem(row);
    // takeTopLevelItem detaches the item from the tree and leaves its deletion to the caller.
    delete takeTopLevelItem(row);
}

void ListBox::deleteAllRows()
{
    clear();
}

QString ListBox::cell(int row, int column) const
{
    return rowItem(row)->text(column);
}

void ListBox::setCell(int row, int column, const QString& text)
{
    rowItem(row)->setText(column, text);
}

QVariant ListBox::rowTag(int row) const
{
    return rowItem(row)->data(0, kRowTagRole);
}

void ListBox::setRowTag(int row, const QVariant& tag)
{
    rowItem(row)->setData(0, kRowTagRole, tag);
}

QVariant ListBox::cellTag(int row, int column) const
{
    return rowItem(row)->data(column, kCellTagRole);
}

void ListBox::setCellTag(int row, int column, const QVariant& tag)
{
    rowItem(row)->setData(column, kCellTagRole, tag);
}

int ListBox::listIndex() const
{
    // The selected rows lie in the selection's ranges: the lowest is looked for there, not by
    // walking a list of thousands of rows at every change of the selection.
    int lowest = -1;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // A range under an expanded row covers its children, which are not rows of the list.
        if (range.parent().isValid())
            continue;
        // Only rows above the lowest found so far can lower it: with lowest 7, a later range 3..10
        // is scanned only up to 6.
        const int last = lowest < 0 ? range.bottom() : std::min(range.bottom(), lowest - 1);
        for (int row = range.top(); row <= last; ++row) {
            // The first selected row in a range is the lowest it holds, so the scan of that range
            // stops there.
            if (topLevelItem(row)->isSelected()) {
                lowest = row;
                break;
            }
        }
    }
    return lowest;
}

void ListBox::setListIndex(int row)
{
    // Any negative row clears the selection rather than throwing.
    if (row < 0) {
        clearSelection();
        return;
    }
    QTreeWidgetItem* item = rowItem(row);
    // ClearAndSelect with Rows leaves this whole row selected alone, even in Multiple mode.
    selectionModel()->select(indexFromItem(item),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row, where keyboard navigation starts, without changing the
    // selection just made.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

int ListBox::selCount() const
{
    // Visits every row, so its cost grows with the list, unlike listIndex.
    int count = 0;
    const int rows = listCount();
    for (int row = 0; row < rows; ++row)
        count += topLevelItem(row)->isSelected() ? 1 : 0;
    return count;
}

bool ListBox::isRowSelected(int row) const
{
    return rowItem(row)->isSelected();
}

void ListBox::setRowSelected(int row, bool selected)
{
    QTreeWidgetItem* item = rowItem(row);
    // In Single mode, selecting goes through setListIndex so the previous row is dropped;
    // deselecting, or any change in Multiple mode, touches only this row.
    if (selected && m_selectionType == SelectionType::Single) {
        setListIndex(row);
        return;
    }
    item->setSelected(selected);
}

void ListBox::setSelectionType(SelectionType type)
{
    m_selectionType = type;
    // Multiple maps to ExtendedSelection, where shift and control clicks extend the selection.
    setSelectionMode(type == SelectionType::Multiple ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
}

int ListBox::scrollPosition() const
{
    // With ScrollPerItem the vertical scroll bar counts rows, so its value is the index of the
    // first visible row.
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

void ListBox::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    applyRowHeight();
}

void ListBox::applyRowHeight()
{
    // Uniform rows cache their height; a new font or default height needs a fresh layout.
    scheduleDelayedItemsLayout();
    // doItemsLayout runs the scheduled layout at once, so a following scroll or rowAt already sees
    // the new heights.
    doItemsLayout();
}

void ListBox::setColumnWidths(const QString& widths)
{
    // The text is kept and returned by columnWidths as given, including parts that set no width.
    m_columnWidths = widths;
    applyColumnWidths();
}

void ListBox::applyColumnWidths()
{
    // Parts map to columns in order; parts beyond columnCount, and parts that are not non-negative
    // integers such as "*", leave their column as it is. "40,*,120" on three columns sets 40 and
    // 120 and keeps column 1's width.
    const QStringList parts = m_columnWidths.split(QLatin1Char(','));
    for (int column = 0; column < parts.size() && column < columnCount(); ++column) {
        bool isNumber = false;
        const int width = parts.at(column).trimmed().toInt(&isNumber);
        if (isNumber && width >= 0)
            setColumnWidth(column, width);
    }
}

bool ListBox::hasHeading() const
{
    return !isHeaderHidden();
}

void ListBox::setHasHeading(bool shown)
{
    setHeaderHidden(!shown);
}

QString ListBox::heading(int column) const
{
    return headerItem()->text(column);
}

void ListBox::setHeading(int column, const QString& text)
{
    headerItem()->setText(column, text);
}

void ListBox::setHierarchical(bool hierarchical)
{
    m_hierarchical = hierarchical;
    setRootIsDecorated(hierarchical);
    // Child levels indent 16 pixels; a flat list indents none.
    setIndentation(hierarchical ? 16 : 0);
    for (int row = 0; row < listCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // Existing rows gain or lose ItemNeverHasChildren to match; unlike insertRow,
        // ShowIndicator is not set on them.
        item->setFlags(hierarchical ? item->flags() & ~Qt::ItemNeverHasChildren
                                    : item->flags() | Qt::ItemNeverHasChildren);
    }
}

bool ListBox::rowExpanded(int row) const
{
    return rowItem(row)->isExpanded();
}

void ListBox::setRowExpanded(int row, bool expanded)
{
    rowItem(row)->setExpanded(expanded);
}

int ListBox::rowAt(int x, int y) const
{
    // Mapping from the list to the viewport shifts the point by the heading's height; a point over
    // the heading falls outside the viewport and gives -1.
    const QPoint point = viewport()->mapFrom(this, QPoint(x, y));
    if (!viewport()->rect().contains(point))
        return -1;
    const QModelIndex index = indexAt(point);
    // Only top-level rows count: a point over a child row of a hierarchical list gives -1.
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
}

void ListBox::closeControl()
{
    m_life->close();
}

bool ListBox::isOpen() const
{
    return m_life->isOpen();
}

void ListBox::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // Runs on each show event, after Qt's own handling; the open call is wrapped in guardedCall.
    guardedCall([this] { m_life->open(); }, "ListBox.Open");
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // true swallows the key, so Qt's own navigation and selection never see it.
    if (onKeyDown(event->key(), event->text()))
        return;
    QTreeWidget::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // The hook speaks in the list's own coordinates, heading included.
    const QPoint point = viewport()->mapTo(this, event->position().toPoint());
    // The flag is set only while onMouseDown runs, which is when isContextualClick is meant to be
    // asked.
    m_contextualPress = event->button() == Qt::RightButton;
    const bool handled = onMouseDown(point.x(), point.y());
    m_contextualPress = false;
    if (handled)
        return;
    QTreeWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double click raises onDoubleClick, and Qt's own double-click handling, signals
    // included, is then skipped.
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    onDoubleClick();
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first, so the list already has the focus when onGotFocus runs.
    QTreeWidget::focusInEvent(event);
    onGotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    onLostFocus();
}

// ---- reordering by dragging ----

namespace {

// The list's own address and the process: a drop from any other list or program is refused.
const QString kRowDragType = QStringLiteral("application/x-hourmark-list-rows");

// The process id and this list's address as text, "pid:address": equal only for the same list
// object in the same process.
QByteArray rowDragIdentity(const ListBox* list)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(list));
}

} // namespace

void ListBox::setDragReorder(bool on)
{
    // Drops are enabled on the viewport too, where the item view receives them.
    m_dragReorder = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

QMimeData* ListBox::rowDragData() const
{
    auto* data = new QMimeData;
    data->setData(kRowDragType, rowDragIdentity(this));
    return data;
}

bool ListBox::isOwnRowDrag(const QMimeData* data) const
{
    // Reordering must be on and the list flat; missing data, or a payload naming another list or
    // process, is refused.
    return m_dragReorder && !m_hierarchical && data && data->data(kRowDragType) == rowDragIdentity(this);
}

// Our own drag: Qt's would remove the dragged rows once a move ended.
void ListBox::startDrag(Qt::DropActions supportedActions)
{
    if (!m_dragReorder) {
        QTreeWidget::startDrag(supportedActions);
        return;
    }
    // With nothing selected there is nothing to move, so no drag starts.
    if (selectedItems().isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(rowDragData());
    // The payload only names the list; dropEvent moves the rows itself, and nothing is removed
    // here when the move ends.
    drag->exec(Qt::MoveAction);
}

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is judged like a move, so a foreign drag is refused from the start.
    dragMoveEvent(event);
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!isOwnRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (!isOwnRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Above a row's middle the rows go before it, below it after it; under the rows, last.
    const QPoint point = event->position().toPoint();
    // The event position is in viewport coordinates, as indexAt expects.
    const QModelIndex index = indexAt(point);
    int position = listCount();
    if (index.isValid()) {
        const QRect cell = visualRect(index);
        // A row at index 4 whose centre is y 90 gives position 5 for a drop at y 95 (after it) and
        // 4 at y 85 (before it).
        position = index.row() + (point.y() < cell.center().y() ? 0 : 1);
    }
    // position counts rows before the move, as dropSelectedRowsAt expects.
    guardedCall([this, position] { dropSelectedRowsAt(position); }, "ListBox.DragReorderRows");
}

void ListBox::dropSelectedRowsAt(int newPosition)
{
    // The hook may take the move whole; -1 stands for a flat list's parent.
    if (onDragReorderRows(newPosition, -1))
        return;
    QList<int> rows;
    for (int row = 0; row < listCount(); ++row) {
        if (isRowSelected(row))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    QList<QTreeWidgetItem*> moved;
    int before = 0;
    // Rows are taken from the bottom up so the indices still to be taken stay valid; prepending
    // keeps the taken rows in their old order.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        moved.prepend(takeTopLevelItem(*row));
        // Each taken row above the target shifts the target up by one.
        if (*row < newPosition)
            ++before;
    }
    // Rows 1 and 3 of 6 dropped at 5: both lie above 5, so they go in at 5 - 2 = 3 of the 4 rows
    // left, again just before the old row 5. The clamp keeps an out-of-range position within the
    // list.
    const int at = std::clamp(newPosition - before, 0, listCount());
    insertTopLevelItems(at, moved);
    // The moved items are selected again, so the dropped rows stay the selection.
    for (QTreeWidgetItem* item : moved)
        item->setSelected(true);
}

} // namespace platform

/*
 * Shows detected incompatibilities in a list box and maps each row back to its entry through a
 * cell tag, an index into m_entries. A selection change hands the mapped entry to ShowDetails, and
 * bold rows are painted here.
 */
#include "online/IncompatibilityList.h"

#include "online/OnlineText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTreeWidgetItem>

IncompatibilityList::IncompatibilityList(QWidget* parent) : ListBox(parent)
{
}

void IncompatibilityList::setIncompatibilities(const IncompatibilityList_t& entries)
{
    // Rows are cleared before the copy so that rows and m_entries stay in step.
    deleteAllRows();
    m_entries = entries;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const auto& entry = entries[static_cast<size_t>(row)];
        addRow({OnlineText::forWindow(entry->softwareName())});
        // The row's tag is its place in the list, which holds the entry itself.
        setCellTag(row, 0, row);
        if (entry->isNew()) {
            QTreeWidgetItem* item = topLevelItem(row);
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
}

std::shared_ptr<SoftwareIncompatibility> IncompatibilityList::entry(int row) const
{
    // Out-of-range rows, including no selection, give nullptr, which is what ShowDetails then
    // receives.
    if (row < 0 || row >= listCount())
        return nullptr;
    const int index = cellTag(row, 0).toInt();
    return index >= 0 && index < static_cast<int>(m_entries.size()) ? m_entries[static_cast<size_t>(index)]
                                                                    : nullptr;
}

void IncompatibilityList::onSelectionChange()
{
    if (ShowDetails)
        ShowDetails(entry(listIndex()));
}

bool IncompatibilityList::onCellTextPaint(QPainter& g, const QSize& size, int row, int column, int x, int y)
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // Returning false leaves cells that are not bold to the list box's own drawing.
    if (!item || !item->font(column).bold())
        return false;
    QFont bold = font();
    bold.setBold(true);
    g.setFont(bold);
    // Elided to the width less a margin of x on each side.
    g.drawText(x, y, QFontMetrics(bold).elidedText(cell(row, column), Qt::ElideRight, size.width() - 2 * x));
    return true;
}

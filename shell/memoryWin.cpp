/*
 * Builds the Memory Usage window as a grid holding a filter field, a row count, a three-column
 * list of ID, class and refs, a summary field and a Show Objs button. Nothing is listed until the
 * button runs refreshReport. Open places the window and shares the list's width among the columns,
 * and Close saves the place. refreshReport reads the census and keeps the rows whose class name
 * equals the filter text, ignoring case, or every row when the filter is empty. It then writes the
 * memory used, the object count and the number of rows shown.
 */
#include "shell/memoryWin.h"

#include "core/OVLog.h"
#include "platform/CooperativeThread.h"
#include "platform/LocalizedText.h"
#include "shell/ImplicitWindow.h"
#include "shell/MemoryCensus.h"
#include "shell/WindowGeometry.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString kTitle()
{
    return platform::localized("memoryWin.kTitle", "Memory Usage");
}

// Rows stand in the census's order until the user clicks a heading; each click on the same
// heading flips the order.
void sortOnHeadingClicks(QTreeWidget& list)
{
    list.header()->setSectionsClickable(true);
    QObject::connect(list.header(), &QHeaderView::sectionClicked, &list, [&list](int column) {
        QHeaderView& header = *list.header();
        // The order is descending only when this same column already shows an ascending indicator;
        // any other click sorts ascending. Clicking Refs three times gives ascending, then
        // descending, then ascending again, and a click on another column starts that column at
        // ascending.
        const bool flip = header.isSortIndicatorShown() && header.sortIndicatorSection() == column &&
                          header.sortIndicatorOrder() == Qt::AscendingOrder;
        const Qt::SortOrder order = flip ? Qt::DescendingOrder : Qt::AscendingOrder;
        header.setSortIndicatorShown(true);
        header.setSortIndicator(column, order);
        list.sortItems(column, order);
    });
}

} // namespace

memoryWin::memoryWin()
{
    setTitle(kTitle());
    resize(299, 358);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    auto* grid = new QGridLayout(content());
    grid->setContentsMargins(20, 6, 20, 12);
    auto* filterLabel = new QLabel(platform::localized("memoryWin.kFilter", "Filter:"), content());
    filterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_findfield = new QLineEdit(content());
    m_findfield->setObjectName(QStringLiteral("findfield"));
    m_listCount = new QLabel(content());
    m_listCount->setObjectName(QStringLiteral("listCount"));
    m_listCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list = new QTreeWidget(content());
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Class"), QStringLiteral("Refs")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed sections, so the widths come only from Open, not from the user dragging or from the
    // contents.
    m_list->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sortOnHeadingClicks(*m_list);
    m_summary = new QLineEdit(content());
    m_summary->setObjectName(QStringLiteral("EditField1"));
    m_showButton = new QPushButton(platform::localized("memoryWin.kShowObjs", "Show Objs"), content());
    m_showButton->setObjectName(QStringLiteral("PushButton1"));
    connect(m_showButton, &QPushButton::clicked, this, [this] { refreshReport(); });

    grid->addWidget(filterLabel, 0, 0);
    grid->addWidget(m_findfield, 0, 1);
    grid->addWidget(m_listCount, 0, 2);
    grid->addWidget(m_list, 1, 0, 1, 3);
    grid->addWidget(m_summary, 2, 0, 1, 3);
    grid->addWidget(m_showButton, 3, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

memoryWin& memoryWin::instance()
{
    return ImplicitWindow<memoryWin>::get();
}

void memoryWin::Open()
{
    WindowGeometry::setPosition(*this);
    adoptFixedMenuItem(QStringLiteral("WindowMemoryMenu"));
    // The widths are 40, 40 and 20 percent of the viewport, truncated: a 259-pixel viewport gives
    // 103, 103 and 51, and the last 2 pixels go to no column.
    const int width = m_list->viewport()->width();
    m_list->setColumnWidth(0, width * 40 / 100);
    m_list->setColumnWidth(1, width * 40 / 100);
    m_list->setColumnWidth(2, width * 20 / 100);
}

void memoryWin::Close()
{
    WindowGeometry::savePosition(*this);
}

void memoryWin::refreshReport()
{
    try {
        const QList<MemoryCensus::Entry> census = MemoryCensus::liveObjects();
        // Hidden while refilled, so that each added row does not redraw the list.
        m_list->hide();
        m_list->clear();
        for (const MemoryCensus::Entry& object : census) {
            const QString filter = m_findfield->text();
            // This is a match on the whole class name, not a substring: the filter "node" keeps
            // class "Node" but not "NodeList".
            if (filter.isEmpty() || object.className.compare(filter, Qt::CaseInsensitive) == 0) {
                auto* row = new QTreeWidgetItem(m_list);
                row->setText(0, QString::number(object.id));
                row->setText(1, object.className);
                row->setText(2, QString::number(object.refs));
                for (int column = 0; column < 3; ++column)
                    row->setTextAlignment(column, Qt::AlignCenter);
            }
            // Yields once per census entry, whether it was listed or not, so other cooperative
            // threads get to run during a long census.
            platform::CooperativeThread::yield();
        }
        m_summary->setText(QStringLiteral("Used: %1 Objects: %2")
                               .arg(MemoryCensus::memoryUsed())
                               .arg(MemoryCensus::liveObjects().size()));
        m_list->show();
        // This counts only the rows that passed the filter, while the summary counts every live
        // object.
        m_listCount->setText(QString::number(m_list->topLevelItemCount()));
    } catch (...) {
        // Any failure goes to OVLog::reraise with this method's name as its place.
        OVLog::reraise(std::current_exception(), QStringLiteral("memoryWin.refreshReport"));
    }
}

/*
 * Checks that a ListBox opens once, after its window is shown and its rows are laid out, and
 * closes once with its window. Also checks that listIndex follows the lowest selected row through
 * selection, removal and dragging.
 */
#include "GuiTestSupport.h"
#include "platform/ListBox.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A list that notes its life events; at Open it scrolls to a row and notes where it stands.
class LifeList final : public ListBox {
public:
    // The log is held by reference, so it must outlive the list; the test declares it before the
    // window.
    LifeList(QStringList& events, QWidget* parent) : ListBox(parent), m_events(events) {}

    int openAtRow = 0;

protected:
    void onOpen() override
    {
        setScrollPosition(openAtRow);
        // Reading scrollPosition after the scroll records where the list really stands, such as
        // "Open at 5".
        m_events << QStringLiteral("Open at %1").arg(scrollPosition());
    }
    void onClose() override { m_events << QStringLiteral("Close"); }

private:
    QStringList& m_events;
};

TEST(ListBoxTest, OpensOnceAmongItsLaidOutRowsAndClosesOnceWithItsWindow)
{
    QStringList events;
    QPointer<Window> window = new Window;
    window->resize(300, 200);
    QPointer<LifeList> list = new LifeList(events, window->content());
    list->setGeometry(0, 0, 200, 100);
    for (int row = 0; row < 40; ++row)
        list->addRow({QStringLiteral("row %1").arg(row)});
    // Row 39 is the current row when the list opens; onOpen then scrolls to row 5.
    list->setListIndex(39);
    list->openAtRow = 5;

    window->show();
    EXPECT_EQ(events, (QStringList{"Open at 5"}));
    EXPECT_EQ(list->scrollPosition(), 5) << "Open comes after the list scrolled to its current row";
    EXPECT_TRUE(list->isOpen());
    list->hide();
    list->show();
    EXPECT_EQ(events.size(), 1) << "shown again, the list does not open again";

    window->close();
    EXPECT_EQ(events, (QStringList{"Open at 5", "Close"}));
    EXPECT_FALSE(list->isOpen());
    // Once settle runs the deferred deletes, the QPointer shows the list has gone.
    list->closeControl();
    guitest::settle();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(events, (QStringList{"Open at 5", "Close"}))
        << "neither closing it again nor its end closes it twice";
}

// However the selection came about, the list index is the lowest selected row.
TEST(ListBoxTest, TheListIndexIsTheLowestSelectedRow)
{
    ListBox list;
    list.setSelectionType(ListBox::SelectionType::Multiple);
    for (int row = 0; row < 10; ++row)
        list.addRow({QString::number(row)});
    EXPECT_EQ(list.listIndex(), -1);
    for (const int row : {7, 2, 5})
        list.setRowSelected(row, true);
    EXPECT_EQ(list.listIndex(), 2);
    list.setRowSelected(2, false);
    EXPECT_EQ(list.listIndex(), 5);
    // With rows 5 and 7 selected, removing row 0 shifts them to 4 and 6.
    list.removeRow(0);
    EXPECT_EQ(list.listIndex(), 4) << "rows 4 and 6 after a row above went";
    // Nine rows remain, so the two selected rows dropped at the end land at 7 and 8.
    list.dropSelectedRowsAt(list.listCount());
    EXPECT_EQ(list.listIndex(), 7) << "the two dragged to the end";
    list.setRowSelected(7, false);
    EXPECT_EQ(list.listIndex(), 8);
    list.selectAll();
    EXPECT_EQ(list.listIndex(), 0);
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
}

} // namespace

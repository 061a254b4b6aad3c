/*
 * Drives OVList's drag reorder with drag-enter and drop events sent to the viewport, using drag
 * data the list builds from its own selection. The fixture builds two identical lists, so a drop
 * can come from the list itself or from a foreign list. rows() reads the order back as one string,
 * such as "abcd".
 */
#include "ControlsTestSupport.h"
#include "controls/OVList.h"

#include <QDropEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Rows dragged within a list: what a drop of the selected rows does, and whose drops count.
class OVListDragReorderTest : public ::testing::Test, public controlstest::ControlsFixture {
protected:
    OVListDragReorderTest()
    {
        list = makeList();
        other = makeList();
        showHost();
    }
    ~OVListDragReorderTest() override { clearHost(); }

    // Each list gets rows a to d, 20-pixel rows and multiple selection, so rowDragData can carry
    // several rows.
    OVList* makeList()
    {
        auto* made = new OVList(&host);
        made->setGeometry(10, 10, 200, 150);
        made->setDefaultRowHeight(20);
        made->setSelectionType(platform::ListBox::SelectionType::Multiple);
        made->setDragReorder(true);
        for (const char* text : {"a", "b", "c", "d"})
            made->addRow({QString::fromLatin1(text)});
        return made;
    }

    // The drag enters the list and drops on the upper half of the row.
    void drop(OVList& target, const QMimeData& data, int row)
    {
        // Ten pixels right and two down from the row's top-left corner puts the point in the row's
        // upper half, so the drop lands before that row.
        const QPoint point = target.visualItemRect(target.topLevelItem(row)).topLeft() + QPoint(10, 2);
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &enter);
        QDropEvent dropped(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &dropped);
    }

    static QString rows(const OVList& shown)
    {
        QString text;
        for (int row = 0; row < shown.listCount(); ++row)
            text += shown.cell(row, 0);
        return text;
    }

    OVList* list = nullptr;
    OVList* other = nullptr;
};

TEST_F(OVListDragReorderTest, SelectedRowsMoveTogetherUnlessTheHandlerTakesTheDrop)
{
    QList<int> positions;
    bool handled = false;
    list->handlers.DragReorderRows = [&](int position, int parent) {
        positions.append(position);
        EXPECT_EQ(parent, -1);
        return handled;
    };
    list->setRowSelected(0, true);
    list->setRowSelected(2, true);
    const std::unique_ptr<QMimeData> data(list->rowDragData());
    // Rows a and c are dropped above d: they move together and keep their order, giving b, a, c,
    // d, and they stay selected at rows 1 and 2.
    drop(*list, *data, 3);
    EXPECT_EQ(rows(*list), QStringLiteral("bacd"));
    EXPECT_TRUE(list->isRowSelected(1) && list->isRowSelected(2));
    EXPECT_EQ(positions, QList<int>{3});

    handled = true;
    // The same data is dropped again, but now the handler takes it, so the order stays as it was.
    drop(*list, *data, 0);
    EXPECT_EQ(rows(*list), QStringLiteral("bacd"));
}

TEST_F(OVListDragReorderTest, AnotherListsRowsAndOtherDataAreRefused)
{
    other->setListIndex(3);
    list->setListIndex(3);
    // Both lists select row 3, so the foreign data differs from the list's own only in where it
    // came from; both it and plain text are refused.
    const std::unique_ptr<QMimeData> foreign(other->rowDragData());
    drop(*list, *foreign, 0);
    QMimeData text;
    text.setText(QStringLiteral("d"));
    drop(*list, text, 0);
    EXPECT_EQ(rows(*list), QStringLiteral("abcd"));
    EXPECT_EQ(rows(*other), QStringLiteral("abcd"));
}

} // namespace

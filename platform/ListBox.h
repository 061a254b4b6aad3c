#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

class QMimeData;
class QPainter;

namespace platform {

class ControlLifecycle;

// The framework's list box over a Qt tree widget: rows of text cells, each row with a tag,
// an optional heading, one or several selected rows, and its events raised as protected
// hooks. Rows are counted from 0 in the order shown; a flat list is what the program uses,
// a hierarchical one only opens and closes its top-level rows.
//
// Cells are painted by the list itself: for each cell, the background hook first, then the
// selection highlight (unless the hook painted), then the text hook with the painter's pen
// set to the text colour; a text hook that answers false lets the list draw the text in the
// pen's colour. Painters of both hooks are translated to the cell: (0, 0) is its top left.
class ListBox : public QTreeWidget {
    Q_OBJECT
public:
    enum class SelectionType { Single = 0, Multiple = 1 };

    // The item data role that holds the cell tags: a change of a tag reaches the item model's
    // dataChanged under this role.
    static constexpr int kCellTagRole = Qt::UserRole + 2;

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // ---- rows and cells ----
    int listCount() const;
    // Appends a row; its first cells take the texts.
    void addRow(const QStringList& cells);
    void insertRow(int row, const QStringList& cells);
    // Out of range rows raise OutOfBoundsException.
    void removeRow(int row);
    void deleteAllRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);

    // ---- selection ----
    // The lowest selected row; -1 when none. Setting it selects that row alone (-1: none).
    int listIndex() const;
    void setListIndex(int row);
    int selCount() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    SelectionType selectionType() const { return m_selectionType; }
    void setSelectionType(SelectionType type);

    // ---- look ----
    // The index of the first visible row.
    int scrollPosition() const;
    void setScrollPosition(int row);
    // -1 means automatic: the height of the text font's lines.
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    // The widths of the columns as the framework writes them: "40,*,120"; numbers are pixels.
    QString columnWidths() const { return m_columnWidths; }
    void setColumnWidths(const QString& widths);
    bool hasHeading() const;
    void setHasHeading(bool shown);
    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    bool isHierarchical() const { return m_hierarchical; }
    void setHierarchical(bool hierarchical);
    bool rowExpanded(int row) const;
    void setRowExpanded(int row, bool expanded);
    // Whether the list shows a ring while it has the keyboard focus.
    bool hasFocusRing() const { return m_focusRing; }
    void setHasFocusRing(bool ring) { m_focusRing = ring; }

    // ---- life ----
    // Open is raised once, when the list is first shown; Close once after it, when its window
    // closes or closeControl is called, whichever comes first.
    void closeControl();
    bool isOpen() const;

    // The row under a point in the list's own coordinates (heading included); -1 outside
    // the rows.
    int rowAt(int x, int y) const;

    // ---- reordering by dragging (flat lists) ----
    bool dragReorder() const { return m_dragReorder; }
    void setDragReorder(bool on);
    // What a drag of this list's selected rows carries; only this list takes the drop.
    QMimeData* rowDragData() const;
    // The drop of the selected rows before the row at newPosition (the row count: at the
    // end): onDragReorderRows may take it, otherwise the rows move there, still selected.
    void dropSelectedRowsAt(int newPosition);

protected:
    // ---- hooks; unhandled they answer false ----
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual void onSelectionChange() {}
    virtual void onDoubleClick() {}
    // Gaining and losing the keyboard focus.
    virtual void onGotFocus() {}
    virtual void onLostFocus() {}
    // A key press; true when handled, else the list's own key handling applies.
    virtual bool onKeyDown(int key, const QString& text)
    {
        Q_UNUSED(key);
        Q_UNUSED(text);
        return false;
    }
    // A mouse press in the list's own coordinates; true when handled, so the list does
    // not select. isContextualClick tells a contextual press from a plain one.
    virtual bool onMouseDown(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }
    // The cell's size is cell; true means the background is painted.
    virtual bool onCellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column)
    {
        Q_UNUSED(g);
        Q_UNUSED(cell);
        Q_UNUSED(row);
        Q_UNUSED(column);
        return false;
    }
    // x and the baseline y are where the list would draw the text; true means it is drawn.
    virtual bool onCellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y)
    {
        Q_UNUSED(g);
        Q_UNUSED(cell);
        Q_UNUSED(row);
        Q_UNUSED(column);
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }

    // The order of two rows while the list sorts by the column: true when handled, with
    // result below 0 when row1 goes first, above 0 when row2 does, 0 when they tie (the sort
    // keeps tied rows in their order). Unhandled, the cells' texts are compared.
    virtual bool onCompareRows(int row1, int row2, int column, int& result)
    {
        Q_UNUSED(row1);
        Q_UNUSED(row2);
        Q_UNUSED(column);
        Q_UNUSED(result);
        return false;
    }

    // The user dropped the selected rows before newPosition (counted before the move);
    // parentRow is -1 in a flat list. True: handled, the list moves nothing.
    virtual bool onDragReorderRows(int newPosition, int parentRow)
    {
        Q_UNUSED(newPosition);
        Q_UNUSED(parentRow);
        return false;
    }

    // Whether the mouse press being handled is a contextual click (the right button).
    bool isContextualClick() const { return m_contextualPress; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class CellPainter;
    friend class CellPainter;
    class Row;
    friend class Row;

    QTreeWidgetItem* rowItem(int row) const;
    void applyRowHeight();
    void applyColumnWidths();
    bool isOwnRowDrag(const QMimeData* data) const;

    SelectionType m_selectionType = SelectionType::Single;
    int m_defaultRowHeight = -1;
    QString m_columnWidths;
    bool m_hierarchical = false;
    bool m_focusRing = true;
    ControlLifecycle* m_life = nullptr;
    bool m_contextualPress = false;
    bool m_dragReorder = false;
};

} // namespace platform

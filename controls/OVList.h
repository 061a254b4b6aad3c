#pragma once

#include "core/OVListenerInterface.h"
#include "platform/ListBox.h"
#include "platform/MenuCommandTarget.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class OVBroadcastingTimer;
class OVEvent;

// The container that stands in for a list while the list is frozen: it shows a picture of
// the list, taken just before the list was hidden.
class DynamicCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit DynamicCanvas(QWidget* parent = nullptr);

    // Keeps the picture; it shows at the next paint, not at once.
    void setPicture(const QImage& picture) { myPicture = picture; }
    const QImage& picture() const { return myPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage myPicture;
};

// The base of the program's lists: a removal of the selected rows that a subclass or the
// window may veto, hooks at each step, a contextual click delivered after the clicked row
// is selected, alternating row colours, grey text while disabled, Clear and Select All from
// the menus, and a frozen look while many rows change.
//
// Each event is a protected virtual hook whose default hands it to the window's handler in
// `handlers` (unset: nothing, or false). A subclass that handles a hook raises it onward by
// calling the base class's version where it wants the window to hear of it.
class OVList : public platform::ListBox, public platform::MenuCommandTarget, public OVListenerInterface {
    Q_OBJECT
public:
    // What the window that places the list may handle. A Boolean answer of true means the
    // handler did the job (or, for the two cancel events, vetoes the removal).
    struct Handlers {
        std::function<void()> allRowsRemoved;
        std::function<bool(int row)> cancelRemove;
        std::function<bool()> cancelRemoveAll;
        std::function<bool(QPainter& g, const QSize& cell, int row, int column)> CellBackgroundPaint;
        std::function<bool(QPainter& g, const QSize& cell, int row, int column, int x, int y)> CellTextPaint;
        std::function<void()> Change;
        std::function<void()> Close;
        std::function<void(int x, int y)> CMMClick;
        std::function<void()> contentsChangedEvent;
        std::function<void()> doneRemoving;
        std::function<bool()> DoubleClick;
        // The user dropped the selected rows before newPosition; true: the window moved them.
        std::function<bool(int newPosition, int parentRow)> DragReorderRows;
        std::function<void()> EnableMenuItems;
        std::function<bool(int key, const QString& text)> keyDown;
        std::function<bool(int x, int y)> MouseDown;
        std::function<void()> openSelectedRowEvent;
        std::function<void(const OVEvent& event, OVBroadcasterInterface* source)> ReceivedEvent;
        std::function<void(int row)> rowRemoved;
        std::function<void(const QVariant& value)> smartAddRowEvent;
    };

    explicit OVList(QWidget* parent = nullptr);
    ~OVList() override;

    Handlers handlers;
    // In a flat list, odd rows get a coloured background.
    bool AlternateRowColors = false;

    static QColor alternateRowColor() { return QColor(237, 243, 254); }
    static QColor disabledTextColor() { return QColor(128, 128, 128); }

    // Removes the selected rows through the removal protocol (Backspace, Clear and the
    // "remove" list button all come here). A change the data file refused (in rowRemoved
    // too) ends the removal with the error the user is shown, its row kept; any other failure
    // other than a rowRemoved handler's raises a warning-level OVException. Rows already
    // removed stay removed.
    void removeSelectedRows();
    // Silent: only the row goes. Otherwise cancelRemove, rowRemoved, the removal and
    // contentsChanged. Hook failures reach the caller.
    void RemoveRow(int row, bool silent);
    // cancelRemoveAll; unless vetoed every row goes, then allRowsRemoved and contentsChanged.
    void RemoveAllRows();
    // Subclasses call it after they added or removed rows.
    void contentsChanged();
    void openSelectedRow();
    // smartAddRowEvent with the value; nil without one.
    void smartAddRow(const QVariant& value = QVariant());
    void selectAll() override;
    void deselectAll();

    // The default row height, or when that is automatic the text font's height plus 2.
    int actualLineHeight() const;
    // The sum of the column widths text's leading numbers; -1 on failure.
    int listWidth() const;

    // Freezes the list's look: it is hidden behind a picture of itself until
    // unbufferMyImage. A second freeze without force does nothing.
    void bufferMyImage(bool force);
    void unbufferMyImage();
    bool isFrozen() const { return !myBuffer.isNull(); }
    DynamicCanvas* frozenPicture() const { return myBuffer.data(); }

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

protected:
    // ---- the list's events ----
    virtual void allRowsRemoved();
    virtual bool cancelRemove(int row);
    virtual bool cancelRemoveAll();
    virtual bool CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
    virtual bool CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y);
    virtual void Change();
    virtual void Close();
    virtual void CMMClick(int x, int y);
    virtual void contentsChangedEvent();
    virtual void doneRemoving();
    virtual bool DoubleClick();
    virtual bool DragReorderRows(int newPosition, int parentRow);
    virtual void EnableMenuItems();
    virtual bool keyDown(int key, const QString& text);
    virtual bool MouseDown(int x, int y);
    virtual void openSelectedRowEvent();
    virtual void ReceivedEvent(const OVEvent& event, OVBroadcasterInterface* source);
    virtual void rowRemoved(int row);
    virtual void smartAddRowEvent(const QVariant& value);

    // ---- the list box's events ----
    void onClose() override;
    void onSelectionChange() override;
    void onDoubleClick() override;
    bool onKeyDown(int key, const QString& text) override;
    bool onDragReorderRows(int newPosition, int parentRow) override;
    bool onMouseDown(int x, int y) override;
    bool onCellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
    bool onCellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y) override;
    void onEnableMenuItems() override;

private:
    void raiseRowRemoved(int row, const QString& location);
    void removeSeveralRows();
    void deferContextualClick(int x, int y);
    void retireTimer(OVBroadcastingTimer* timer);

    std::array<int, 2> mousePosition{0, 0};
    QPointer<DynamicCanvas> myBuffer;
    // Contextual-click timers: waiting ones, and spent ones kept until their delivery ends.
    std::vector<std::unique_ptr<OVBroadcastingTimer>> myTimers;
    std::vector<std::unique_ptr<OVBroadcastingTimer>> mySpentTimers;
};

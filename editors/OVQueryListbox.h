#pragma once

#include "controls/OVListWithEditors.h"
#include "platform/TextDictionary.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class OVBroadcastingThread;
class OVModel;
class OVQuery;
class OVRecord;
class OVRecordRect;
class OVRecordSet;
class OVRecordSetRect;
class OVTableIO;

// A list that shows the records of one table model as rows: one row per record, the
// record's id kept in the first cell's tag, column i filled from the field named columns[i].
// It runs a query through the model, keeps its sort column, sort direction and column widths
// in the display preferences under its object name, and then follows the model's record
// events: added records get a row at the end, changed ones rewrite their cells, deleted ones
// lose their row. Check-box and editable cells write the user's edits back to the record,
// removing rows deletes their records, and the list can drive a record rect that shows the
// selected record and a record set rect that shows the records related to it.
//
// The list's own events follow OVList's shape: a protected virtual hook whose default hands
// the event to the window's handler in queryHandlers. CancelRemoveAll alone has no hook of
// its own: the base's cancelRemoveAll asks queryHandlers for it. Change, Close, Open,
// CellTextPaint, keyDown and rowRemoved keep the handlers of the base classes.
class OVQueryListbox : public OVListWithEditors {
    Q_OBJECT
public:
    struct QueryHandlers {
        // True vetoes the removal of the selected rows.
        std::function<bool(int row)> CancelRemove;
        // True vetoes the removal of every row; false lets the rows and their records go.
        std::function<bool()> CancelRemoveAll;
        // After the user toggled a check box or ended editing a cell, and the record was saved.
        std::function<void(int row, int column)> CellAction;
        // True keeps the record out of the list.
        std::function<bool(OVRecord& record)> dontShow;
        // The record the "add" button stores; nil lets the table make one.
        std::function<std::shared_ptr<OVRecord>()> getNewRecord;
        // True when handled: the press is neither stored nor sorted.
        std::function<bool(int column)> HeaderPressed;
        // True when handled: the selected records are not opened.
        std::function<bool()> openSelectedRowEvent;
        std::function<void()> QueryDone;
        std::function<void()> RowLoadingCanceled;
    };

    explicit OVQueryListbox(QWidget* parent = nullptr);
    ~OVQueryListbox() override;

    QueryHandlers queryHandlers;

    // Field names of the columns separated by ","; copied into columns at Open.
    QString columnNames;
    // The field name of each column; every name is filled, also beyond the visible columns.
    QStringList columns;
    // True while rows are being added from a cursor.
    bool loading = false;
    // Load the rows on a worker thread behind a busy sheet.
    bool loadInThread = false;

    void setTheColumnNames(const QString& names);

    // The table model whose records the list shows; model() raises a developer error while
    // none is set.
    void setModel(std::shared_ptr<OVModel> model);
    std::shared_ptr<OVModel> model() const;

    // Empties the list and fills it with the records the SQL selects, sorted by the saved
    // sort column unless the text has its own order.
    void query(const QString& sql);
    void query(const OVQuery& query);
    // Every row of the table: the columns and the key column, in the saved order.
    void showAll();
    // " ORDER by <column>[ DESC]" for the sort column, or "".
    QString orderClause() const;

    // The filling of rows and cells, for subclasses that select records themselves.
    void addRecordSet(const std::shared_ptr<OVRecordSet>& set);
    void addRecord(OVRecord& record);

    int IDofRow(int row) const;
    // The first row that holds the id; -1 when none does.
    int rowOfID(int id) const;
    // The model's record for the row's id; nil for row -1.
    std::shared_ptr<OVRecord> recordOfRow(int row) const;
    std::shared_ptr<OVRecord> selectedRecord() const;
    // Nil clears the selection; a record without a row leaves it as it is.
    void selectRecord(const std::shared_ptr<OVRecord>& record);

    // The detail view: a record rect showing the selected record.
    void setDetailRecordRect(OVRecordRect* rect);
    OVRecordRect* detailRecordRect() const;
    // The related-record view: the records of the related model whose relatedIDFieldName
    // column holds the selected record's id.
    void setRelatedModel(std::shared_ptr<OVModel> model);
    std::shared_ptr<OVModel> relatedModel() const { return myRelatedModel; }
    void setRelatedIDFieldName(const QString& name) { myrelatedIDFieldName = name; }
    QString relatedIDFieldName() const { return myrelatedIDFieldName; }
    void setRelatedRecordSetRect(OVRecordSetRect* rect);

    // Writes the rows of the last query to a file the user picks in a save dialog; any
    // argument may be empty (folder: the remembered one, else Documents).
    void exportRows(const QString& prompt = {}, const QString& folder = {}, const QString& fileName = {},
                    const QString& fields = {});
    // The dialog is a window-modal QFileDialog run through platform::Dialogs, whose modal
    // seam answers it in tests. It starts in the given folder, else the table's remembered
    // export folder while that exists, else Documents.
    QString exportStartFolder(const QString& folder) const;

    // ---- the framework list box's facilities the list relies on ----
    enum class CellType { Default = 0, Normal = 1, CheckBox = 2, TextField = 3 };
    void setColumnType(int column, CellType type);
    CellType columnType(int column) const;
    void setCellType(int row, int column, CellType type);
    CellType cellType(int row, int column) const;
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    // The sort column, -1 for none.
    int headingIndex() const { return mySortColumn; }
    void setHeadingIndex(int column);
    // 1 ascending, -1 descending.
    int columnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    // The widths as the user now sees them: the stored text, with each column the user
    // resized given in pixels; "*" columns stay "*".
    QString currentColumnWidths() const;

    int recordJustDeletedID() const { return recordJustDeleted; }
    // The SQL of the last load, order clause included; the export runs it again.
    QString lastQuery() const { return myQuery; }
    // Whether the cell takes the user's typing (its type, else its column's, is editable).
    bool isCellEditable(int row, int column) const;
    // Keep and restore the selected rows across a reload, by id.
    void saveRowSelections();
    void restoreRowSelections();

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

protected:
    // ---- the list's own events ----
    virtual bool CancelRemove(int row);
    virtual void CellAction(int row, int column);
    virtual bool dontShow(OVRecord& record);
    // The row a record's new row takes, by the search or an event of the table: the end,
    // unless the list keeps an order of its own.
    virtual int rowForNewRecord(OVRecord& record) const;
    virtual std::shared_ptr<OVRecord> getNewRecord();
    virtual bool HeaderPressed(int column);
    // The Boolean form of the base's openSelectedRowEvent: true when handled.
    virtual bool OpenSelectedRowEvent();
    virtual void QueryDone();
    virtual void RowLoadingCanceled();

    // ---- the base events the list handles itself ----
    void Open() override;
    void Close() override;
    void Change() override;
    bool cancelRemove(int row) override;
    bool cancelRemoveAll() override;
    void rowRemoved(int row) override;
    bool keyDown(int key, const QString& text) override;
    bool DoubleClick() override;
    void openSelectedRowEvent() override;
    void smartAddRowEvent(const QVariant& value) override;
    bool onCellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y) override;
    // Only cells of the editable type open an editor.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

    void setIDofRow(int row, int id);
    OVTableIO& myTable() const;
    // Fills the row's cells from the record (nil: the model's record of the row).
    void refreshRow(int row, OVRecord* record);
    void showRecordDetail();
    void showRelatedRecords();

    bool convertCellTypes = false;
    QString ModelNameDefault;
    bool myAddingRecordSet = false;
    bool myReadyForUser = false;
    int recordJustDeleted = 0;

private:
    class CellFillGuard;
    friend class CellFillGuard;

    void onHeaderClicked(int column);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void loadRows();
    void startThreadedLoad(const QString& sql);
    void addThreadedRows();
    void threadCancelled();
    void retireThread();
    void removeAllRowsQuietly();
    QString withOrderClause(const QString& sql) const;
    QString refreshRowLocation(int row, int column) const;
    QString prefKey(const char* suffix) const;
    void applySavedSortState();
    void applySavedWidths();
    void saveWidths();
    void updateRecord(int id, const std::optional<platform::TextDictionary>& changedFields);
    void deleteRecord(int id, bool rowAlreadyRemoved);
    void deleteRowByID(int id);
    bool deleteAllRecords();
    void writeCell(int row, int column, const QVariant& value, bool fromUpdate);
    void applySortIndicator();
    void sortRows();
    void followRowChanges();
    void forgetRowsFrom(int row);
    void indexNewRows() const;

    std::shared_ptr<OVModel> myModel;
    QString myQuery;
    std::shared_ptr<OVRecordSet> myRecordSet;
    std::optional<QSet<int>> MySelectedIDs;
    std::shared_ptr<OVBroadcastingThread> myThread;
    std::shared_ptr<OVBroadcastingThread> myRetiredThread;
    std::shared_ptr<void> bsheet;
    QPointer<OVRecordRect> myDetailRecordRect;
    std::shared_ptr<OVModel> myRelatedModel;
    QPointer<OVRecordSetRect> myRelatedRecordSetRect;
    QString myrelatedIDFieldName;

    QHash<int, CellType> myColumnTypes;
    QHash<int, int> myDirections;
    int mySortColumn = -1;
    // Columns whose width the user dragged since the widths text was applied.
    QSet<int> myResizedColumns;
    int myFillingCells = 0;
    bool myApplyingWidths = false;
    // The first row of each id among the rows above myIndexedRows. The session's events look
    // rows up by id several times a switch, in lists of a whole day or more: rows below are
    // taken in when a lookup needs them, and a change of the rows drops what it may have moved.
    mutable QHash<int, int> myRowsByID;
    mutable int myIndexedRows = 0;
};

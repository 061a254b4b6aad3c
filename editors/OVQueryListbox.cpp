/*
 * Binds a tree-widget list to a model's table. It builds SQL from the declared column names and
 * runs it either at once under a wait cursor or through a broadcasting thread with a busy sheet,
 * adding one top-level row per record whose id is the tag of the row's first cell. Record events
 * heard from the model keep rows in step: changed fields rewrite cells, added records append rows,
 * and deleted ids remove rows through an id-to-row index that the item model's change signals
 * trim. User edits of editable or check cells are written back to the record and saved, while code
 * that fills cells holds a CellFillGuard so its changes are not taken for edits. Open reads the
 * saved sort and column widths from the display preferences and Close writes the widths back,
 * drops the model and stops listening.
 */
#include "editors/OVQueryListbox.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "editors/OVQueryListboxBusySheet.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/SpecialFolder.h"
#include "platform/UnhandledException.h"
#include "records/OVBroadcastingThread.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVQuery.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "records/OVTableIO.h"
#include "records/OVUnitOfWork.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace {

// Item-data role that holds a cell's own CellType as an int; a cell never given one reads back 0
// through toInt().
constexpr int kCellTypeRole = Qt::UserRole + 20;

// The status texts are looked up on each call rather than kept in statics, so each lookup happens
// when a status is shown.
QString kSearchingStatus()
{
    return platform::localized("OVQueryListbox.kSearchingStatus", "Getting list rows...");
}
QString kLoadingStatus()
{
    return platform::localized("OVQueryListbox.kLoadingStatus", "Loading list rows...");
}
QString kCleaningStatus()
{
    return platform::localized("OVQueryListbox.kCleaningStatus", "Cleaning up...");
}
QString kCancelingStatus()
{
    return platform::localized("OVQueryListbox.kCancelingStatus", "Canceling...");
}

// The wait cursor for the length of an unthreaded load, however it ends.
class WaitCursor final {
public:
    // Qt stacks override cursors, so each set must be matched by exactly one restore; the
    // destructor gives that even when the load throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, since a copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The framework's text of a value: Booleans as "True" and "False", nil as "".
QString cellText(const QVariant& value)
{
    // The type is tested first because QVariant's own text of a Boolean is lower-case; an invalid
    // variant gives empty text through toString().
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// Only a variant of Boolean type counts: the text "True" or the number 1 is written as text, not
// as a check mark.
bool holdsBoolean(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool;
}

// Fetched on each use, so every read and write goes to whatever preferences model the globals hold
// at that moment.
std::shared_ptr<OVModel> displayPrefs()
{
    return OVModelGlobals::displayPrefsModel();
}

} // namespace

// Changes the list's cells by code without taking them for the user's edits.
class OVQueryListbox::CellFillGuard final {
public:
    // A counter rather than a flag, so guards nest: writeCell holds one and calls setCellType and
    // setCellCheck, which hold their own, and edits count again only when the outermost guard
    // ends.
    explicit CellFillGuard(OVQueryListbox& list) : m_list(list) { ++m_list.myFillingCells; }
    ~CellFillGuard() { --m_list.myFillingCells; }
    CellFillGuard(const CellFillGuard&) = delete;
    CellFillGuard& operator=(const CellFillGuard&) = delete;

private:
    OVQueryListbox& m_list;
};

OVQueryListbox::OVQueryListbox(QWidget* parent) : OVListWithEditors(parent)
{
    // Headers take clicks so that onHeaderClicked can sort by the pressed column.
    header()->setSectionsClickable(true);
    // Editing starts only from a click on an already selected cell or the edit key; edit() then
    // refuses cells that isCellEditable rejects.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Run through guardedCall so that an exception from the header handler does not leave the
        // signal dispatch.
        platform::guardedCall([this, column] { onHeaderClicked(column); }, "OVQueryListbox.HeaderPressed");
    });
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // Only a drag of the user's counts; stretching and code leave the widths text alone.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            myResizedColumns.insert(column);
    });
    // Fires for every data change of an item, including check states and flag changes; the guard
    // counter separates code's changes from the user's.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (myFillingCells > 0)
            return;
        platform::guardedCall([this, item, column] { onItemChanged(item, column); },
                              "OVQueryListbox.CellAction");
    });
    // The id index is only correct while it hears every row change, so the tracking is wired up
    // here, before any row exists.
    followRowChanges();
}

// The item model announces every change of the rows, whoever makes it: the list's own loads
// and removals, a sort, a drag of rows, a subclass that inserts or tags rows itself.
void OVQueryListbox::followRowChanges()
{
    // Qualified because this class has its own model() returning the record model; this reaches
    // the tree widget's item model.
    const QAbstractItemModel* rows = QTreeWidget::model();
    // Only top-level rows carry ids. Rows from first on have changed position, so only their index
    // entries go: removing row 5 of ten indexed rows keeps the ids of rows 0 to 4 and re-reads the
    // rest on the next lookup.
    const auto fromRow = [this](const QModelIndex& parent, int first, int) {
        if (!parent.isValid())
            forgetRowsFrom(first);
    };
    // Moves, sorts and resets can put any row anywhere, so the whole index is dropped.
    const auto fromTop = [this] { forgetRowsFrom(0); };
    connect(rows, &QAbstractItemModel::rowsInserted, this, fromRow);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, fromRow);
    connect(rows, &QAbstractItemModel::rowsMoved, this, fromTop);
    connect(rows, &QAbstractItemModel::layoutChanged, this, fromTop);
    connect(rows, &QAbstractItemModel::modelReset, this, fromTop);
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                // A change in column 0 with the tag role, or with no roles named (meaning any
                // role), may have changed a row's id.
                if (topLeft.column() == 0 && !topLeft.parent().isValid() &&
                    (roles.isEmpty() || roles.contains(kCellTagRole)))
                    forgetRowsFrom(topLeft.row());
            });
}

OVQueryListbox::~OVQueryListbox()
{
    // The item model goes with the tree widget's children, after this part of the list.
    disconnect(QTreeWidget::model(), nullptr, this, nullptr);
    // Listening stops before the thread is killed, so no event from the thread or the model
    // reaches a list being destroyed.
    OVEventGlobals::stopListening(this);
    // A load still running is killed; an idle list has no thread.
    if (myThread)
        myThread->kill();
}

// ---- columns, model, table ----

void OVQueryListbox::setTheColumnNames(const QString& names)
{
    // An empty text names no column (the framework's split would name one empty column).
    columns = names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
}

void OVQueryListbox::setModel(std::shared_ptr<OVModel> model)
{
    myModel = std::move(model);
    // The detail view is kept on the same model as the list.
    if (myDetailRecordRect)
        myDetailRecordRect->setModel(myModel);
    // Registers for the model's record events, which handleOVEvent turns into row changes.
    OVEventGlobals::ListenTo(this, myModel.get());
}

std::shared_ptr<OVModel> OVQueryListbox::model() const
{
    // Throws rather than returning null, so every caller of model(), myTable() and recordOfRow()
    // may use the result directly; the list's objectName names the culprit.
    if (!myModel) {
        OVException error(QStringLiteral("Developer: Model hasn't been set on OVQueryListbox ") +
                          objectName());
        error.setLevel(OVLogLevel::Developer);
        throw error;
    }
    return myModel;
}

OVTableIO& OVQueryListbox::myTable() const
{
    // The record model must be backed by table I/O; a model backed by anything else throws here,
    // naming the list.
    auto* table = dynamic_cast<OVTableIO*>(model()->io().get());
    if (!table)
        throw platform::IllegalCastException(
            QStringLiteral("The model of %1 has no table behind it").arg(objectName()));
    return *table;
}

QString OVQueryListbox::prefKey(const char* suffix) const
{
    // Preference keys are the list's objectName plus a suffix, e.g. "customers" and
    // "_columnWidths" give "customers_columnWidths"; two lists with the same objectName share
    // saved sort and widths.
    return objectName() + QLatin1String(suffix);
}

// ---- open and close ----

void OVQueryListbox::Open()
{
    // Every failure in Open is logged, not thrown, so a broken list still lets its window open.
    try {
        setTheColumnNames(columnNames);
        // -1 means no deletion by the list itself is under way.
        recordJustDeleted = -1;
        if (!ModelNameDefault.isEmpty())
            setModel(OVModelGlobals::model(ModelNameDefault));
        // The sort is restored before the widths, and both before the base Open.
        applySavedSortState();
        try {
            applySavedWidths();
        } catch (...) {
            // A damaged widths text must not keep the list from opening; it is noted.
            OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.columnWidths"), false);
        }
        OVListWithEditors::Open();
        // Set last: header presses before a successful Open still sort the rows but write no
        // preferences.
        myReadyForUser = true;
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVqueryListbox.open ") + objectName(),
                       false);
    }
}

void OVQueryListbox::applySavedSortState()
{
    // The saved column is one-based, so 0, a missing key and a non-number all mean no sort: "3"
    // selects column 2.
    const int selected = displayPrefs()->OVValue(prefKey("_selectedColumn")).toString().toInt();
    if (selected <= 0)
        return;
    // Any saved direction but -1 is taken as ascending by setColumnSortDirection.
    const int direction = displayPrefs()->OVValue(prefKey("_sortDirection")).toString().toInt();
    // The direction is stored before the heading index, so the indicator and the sort that
    // setHeadingIndex makes both use it.
    setColumnSortDirection(selected - 1, direction);
    setHeadingIndex(selected - 1);
}

void OVQueryListbox::applySavedWidths()
{
    const QString widths = displayPrefs()->OVValue(prefKey("_columnWidths")).toString();
    if (widths.isEmpty())
        return;
    // The base list applies the width text; only the "*" entries are handled again here.
    setColumnWidths(widths);
    // A "*" column takes what the others leave.
    const QStringList parts = widths.split(QLatin1Char(','));
    // Bounded by both the text's entries and the columns, so a text longer than the list names no
    // missing column.
    for (int column = 0; column < parts.size() && column < columnCount(); ++column) {
        if (parts.at(column).trimmed() == QLatin1String("*"))
            header()->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    // Columns resized while the saved widths were applied are not the user's drags and must not
    // overwrite the saved text.
    myResizedColumns.clear();
}

void OVQueryListbox::saveWidths()
{
    const QString key = prefKey("_columnWidths");
    const QString widths = currentColumnWidths();
    // Written only when the text differs, so closing an unchanged list writes nothing to the
    // preferences.
    if (displayPrefs()->OVValue(key).toString() != widths)
        displayPrefs()->setOVValue(key, widths);
}

QString OVQueryListbox::currentColumnWidths() const
{
    // Starts from the base list's width text and replaces only the entries of columns the user
    // dragged, with their pixel sizes.
    const QString text = columnWidths();
    if (myResizedColumns.isEmpty())
        return text;
    QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    for (const int column : myResizedColumns) {
        // A dragged column beyond the text is reached by padding with empty entries: with
        // "100,*,80" and column 4 dragged to 90 pixels the result is "100,*,80,,90".
        while (parts.size() <= column)
            parts.append(QString());
        // A "*" entry is kept even after a drag, so the column keeps taking what the others leave.
        if (parts.at(column).trimmed() != QLatin1String("*"))
            parts[column] = QString::number(header()->sectionSize(column));
    }
    return parts.join(QLatin1Char(','));
}

void OVQueryListbox::Close()
{
    try {
        // Listening stops first, so no record event arrives while the model and the linked views
        // are being let go.
        OVEventGlobals::stopListening(this);
        try {
            // A failure to save widths is logged and the rest of Close still runs.
            saveWidths();
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.columnWidths"), false);
        }
        // After this, model() throws until Open or setModel sets a model again.
        myModel.reset();
        myDetailRecordRect = nullptr;
        myRelatedRecordSetRect = nullptr;
        myRelatedModel.reset();
        OVListWithEditors::Close();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.Close"), false);
    }
}

// ---- sort state ----

int OVQueryListbox::columnSortDirection(int column) const
{
    // Columns without a stored direction sort ascending; only -1 means descending.
    return myDirections.value(column, 1) == -1 ? -1 : 1;
}

void OVQueryListbox::setColumnSortDirection(int column, int direction)
{
    // Directions are kept as -1 or 1 only, whatever number is passed.
    myDirections.insert(column, direction == -1 ? -1 : 1);
    // Only the sort column's indicator shows a direction, so a change to another column needs no
    // redraw.
    if (column == mySortColumn)
        applySortIndicator();
}

void OVQueryListbox::setHeadingIndex(int column)
{
    // Any negative column is stored as -1, meaning no sort column, and hides the indicator.
    mySortColumn = column < 0 ? -1 : column;
    applySortIndicator();
    sortRows();
}

void OVQueryListbox::applySortIndicator()
{
    const bool sorted = mySortColumn >= 0;
    header()->setSortIndicatorShown(sorted);
    if (sorted) {
        header()->setSortIndicator(
            mySortColumn, columnSortDirection(mySortColumn) == -1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

void OVQueryListbox::sortRows()
{
    // The sort column may come from saved preferences beyond the current columns; such a column
    // sorts nothing.
    if (mySortColumn >= 0 && mySortColumn < columnCount())
        sortItems(mySortColumn,
                  columnSortDirection(mySortColumn) == -1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void OVQueryListbox::onHeaderClicked(int column)
{
    if (HeaderPressed(column)) {
        // Handled: the header shows the sort that still holds.
        applySortIndicator();
        return;
    }
    // A press on the sort column turns its direction; another column sorts its own way.
    const int direction = column == mySortColumn ? -columnSortDirection(column) : columnSortDirection(column);
    // Pressing column 2 while it sorts ascending stores -1; pressing another column reuses that
    // column's last direction, ascending if it never had one.
    myDirections.insert(column, direction);
    mySortColumn = column;
    if (myReadyForUser) {
        // Stored one-based so that 0 can mean no sort column when read back.
        displayPrefs()->setOVValue(prefKey("_selectedColumn"), column + 1);
        displayPrefs()->setOVValue(prefKey("_sortDirection"), direction);
    }
    applySortIndicator();
    sortRows();
}

QString OVQueryListbox::orderClause() const
{
    if (mySortColumn < 0 || mySortColumn >= columns.size())
        return {};
    // With columns "name,city" and column 1 sorted descending this gives " ORDER by city DESC"; a
    // sort column outside the names gives no clause.
    QString clause = QStringLiteral(" ORDER by ") + columns.at(mySortColumn);
    if (columnSortDirection(mySortColumn) == -1)
        clause += QStringLiteral(" DESC");
    return clause;
}

QString OVQueryListbox::withOrderClause(const QString& sql) const
{
    // Any "order by" in the text, in any case, keeps the query as given and the list's own sort is
    // not appended.
    if (sql.contains(QLatin1String("order by"), Qt::CaseInsensitive))
        return sql;
    return sql + orderClause();
}

// ---- loading ----

void OVQueryListbox::query(const OVQuery& query)
{
    // The query object turns itself into SQL against this list's table.
    this->query(query.queryString(myTable()));
}

void OVQueryListbox::showAll()
{
    try {
        OVTableIO& table = myTable();
        // The names come from the program's layouts and table classes; each must be a
        // declared column, so nothing else ever reaches the SQL as a name.
        for (const QString& name : std::as_const(columns))
            table.checkColumn(name);
        // The primary key goes last, after the shown columns, so the column positions match the
        // list's columns.
        QStringList names = columns;
        names.append(table.primaryKeyName());
        query(QStringLiteral("Select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from ") +
              table.tableName());
    } catch (...) {
        // Errors are re-raised with this location added, so the caller of showAll sees them.
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryListbox.showAll"));
    }
}

void OVQueryListbox::query(const QString& sql)
{
    // The first call starts the thread; the thread's started event calls query again through
    // handleOVEvent, and that call, finding the thread, fills the rows through addThreadedRows.
    if (loadInThread) {
        if (!myThread)
            startThreadedLoad(sql);
        else
            addThreadedRows();
        return;
    }
    // Stored even without a model, so a later export uses this text.
    myQuery = sql;
    try {
        // Without a model nothing is loaded, but QueryDone still reports the end of the query.
        if (myModel) {
            const WaitCursor wait;
            // Old rows go under the fill guard so their removal is not taken as user edits.
            removeAllRowsQuietly();
            loadRows();
        }
        QueryDone();
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryListbox.query"));
    }
}

void OVQueryListbox::loadRows()
{
    try {
        // The stored query keeps the appended clause, so exports run the same rows in the same
        // order.
        myQuery = withOrderClause(myQuery);
        myRecordSet = myModel->query(myQuery);
        if (!myRecordSet) {
            // The engine refused the text: say so, and leave the list empty.
            OVDatabase* database = myTable().db.get();
            OVException error(
                QStringLiteral("The list %1 got no rows for \"%2\": %3")
                    .arg(objectName(), myQuery, database ? database->dbErrorMessage() : QString()));
            error.setLevel(OVLogLevel::Warning);
            throw error;
        }
    } catch (...) {
        // A failed query is logged, not dropped; the old cursor must not fill the list.
        myRecordSet.reset();
        OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.query"), false);
    }
    try {
        // A null record set is skipped by addRecordSet, so a failed query leaves the list empty.
        addRecordSet(myRecordSet);
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.query"), false);
    }
}

void OVQueryListbox::removeAllRowsQuietly()
{
    // Held for the whole removal, so no itemChanged from it reaches onItemChanged.
    const CellFillGuard filling(*this);
    deleteAllRows();
}

void OVQueryListbox::addRecordSet(const std::shared_ptr<OVRecordSet>& set)
{
    // A null set adds nothing and fires neither QueryDone nor contentsChanged.
    if (!set)
        return;
    loading = true;
    scrollToTop();
    // A load counts as threaded only while a thread is current; progress and status go to its busy
    // sheet.
    const bool threaded = myThread != nullptr;
    double total = 0;
    if (threaded) {
        myThread->setStatus(kLoadingStatus());
        // Read only for the threaded progress; an unthreaded load never asks for the count.
        total = set->recordCount();
    }
    double added = 0;
    while (!set->eof()) {
        // A record that fails is logged and skipped; it still counts towards the progress, so the
        // bar reaches the total.
        try {
            addRecord(*set);
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.addRecordSet.while"),
                           false);
        }
        ++added;
        if (threaded)
            myThread->setProgress(added, total);
        set->moveNext();
        // The user-cancel key test and the per-row yield of the framework have no
        // counterpart here: the event loop is not turned in the middle of a load.
    }
    if (threaded) {
        // -1, -1 clears the progress before the cleaning status shows.
        myThread->setProgress(-1, -1);
        myThread->setStatus(kCleaningStatus());
        // The thread stops being current here, so a later query starts a new one.
        retireThread();
    }
    QueryDone();
    contentsChanged();
    // Cleared after QueryDone and contentsChanged, so their handlers still see the load under way.
    loading = false;
    viewport()->update();
}

void OVQueryListbox::addRecord(OVRecord& record)
{
    try {
        // A handler that rejects the record leaves it without a row.
        if (dontShow(record))
            return;
        // The row's texts go in with the row itself: one insertion for the view instead of
        // one change per cell. Check marks follow once the row exists.
        QStringList texts;
        QList<std::pair<int, QVariant>> checks;
        // The default appends; a subclass may choose another position for the new row.
        const int row = rowForNewRecord(record);
        int column = 0;
        try {
            for (; column < columns.size(); ++column) {
                const QVariant value = record.field(columns.at(column));
                // A Boolean goes in as empty text with a check mark added later when cell types
                // are converted or its column is a check column; otherwise it shows as "True" or
                // "False".
                if (holdsBoolean(value) && (convertCellTypes || columnType(column) == CellType::CheckBox)) {
                    texts.append(QString());
                    checks.append({column, value});
                } else {
                    texts.append(cellText(value));
                }
            }
        } catch (...) {
            // The location names the row and the column whose field failed, for the log.
            OVLog::reraise(std::current_exception(), refreshRowLocation(row, column));
        }
        {
            const CellFillGuard filling(*this);
            // A list without columns still gets one empty cell, so the row exists to carry its id
            // in column 0.
            insertRow(row, texts.isEmpty() ? QStringList{QString()} : texts);
            // The id is tagged inside the guard, and the tag change is what the item model reports
            // to the id index.
            setIDofRow(row, record.id());
        }
        for (const auto& [checkColumn, value] : std::as_const(checks))
            writeCell(row, checkColumn, value, false);
        // Suppressed while a whole record set is being added.
        if (!myAddingRecordSet)
            contentsChanged();
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryList.addRecord"));
    }
}

QString OVQueryListbox::refreshRowLocation(int row, int column) const
{
    // Row 3 of 10 rows with the column index 2 of five columns reads "Row 3 of 10; Col 2 of 4":
    // the last figure is the highest column index.
    return QStringLiteral("OVQueryListbox.refreshRow Row %1 of %2; Col %3 of %4")
        .arg(row)
        .arg(listCount())
        .arg(column)
        .arg(columns.size() - 1);
}

void OVQueryListbox::refreshRow(int row, OVRecord* record)
{
    // Holds a record fetched here alive for the whole loop; a record passed in is used as it is.
    std::shared_ptr<OVRecord> fetched;
    if (!record) {
        fetched = recordOfRow(row);
        record = fetched.get();
    }
    int column = 0;
    try {
        for (; column < columns.size(); ++column)
            writeCell(row, column, platform::deref(record, "record").field(columns.at(column)), false);
    } catch (...) {
        OVLog::reraise(std::current_exception(), refreshRowLocation(row, column));
    }
}

void OVQueryListbox::writeCell(int row, int column, const QVariant& value, bool fromUpdate)
{
    // Held for the whole write, including the type and check changes, so none of them is taken as
    // an edit.
    const CellFillGuard filling(*this);
    if (holdsBoolean(value)) {
        // From a load with neither conversion nor a check column, a Boolean shows as "True" or
        // "False". From an update, a Boolean into a check column or check cell also turns the cell
        // into a check box. From a load into a check column, only the mark is set and the cell's
        // type is left alone.
        const bool checkColumn = columnType(column) == CellType::CheckBox;
        const bool checkCell = cellType(row, column) == CellType::CheckBox;
        if (convertCellTypes || (fromUpdate && (checkColumn || checkCell))) {
            setCellType(row, column, CellType::CheckBox);
            setCellCheck(row, column, value.toBool());
            return;
        }
        if (!fromUpdate && checkColumn) {
            setCellCheck(row, column, value.toBool());
            return;
        }
    }
    // Any other value, and a Boolean matched by no case above, is written as text.
    setCell(row, column, cellText(value));
}

// ---- threaded load ----

void OVQueryListbox::startThreadedLoad(const QString& sql)
{
    try {
        // A thread retired by an earlier load is released here, at the start of the next one.
        myRetiredThread.reset();
        myThread =
            std::make_shared<OVBroadcastingThread>(QStringLiteral("OVQueryListboxThread-") + objectName());
        // The busy sheet is shown over the list's window and follows this thread's status and
        // progress.
        bsheet = OVQueryListboxBusySheet::show(window(), myThread);
        // The list hears the thread's started and cancelled events through handleOVEvent.
        OVEventGlobals::ListenTo(this, myThread.get());
        myThread->setStatus(kSearchingStatus());
        myThread->setProgress(-1, -1);
        myQuery = withOrderClause(sql);
        {
            const WaitCursor wait;
            // The image stays buffered until addThreadedRows or threadCancelled unbuffers it, or
            // this method fails.
            bufferMyImage(false);
            try {
                // The query runs here on the calling thread, under the wait cursor; a failure
                // leaves no record set, and the later fill adds nothing.
                myRecordSet = model()->query(myQuery);
            } catch (...) {
                myRecordSet.reset();
                OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.query"), false);
            }
        }
        // Its started event brings control back to query(), which then adds the rows.
        myThread->Run();
    } catch (...) {
        unbufferMyImage();
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryListbox.query"));
    }
}

// Reached only from query() while a thread is current, after the query has already run in
// startThreadedLoad.
void OVQueryListbox::addThreadedRows()
{
    try {
        myThread->setStatus(kSearchingStatus());
        myThread->setProgress(-1, -1);
        if (myModel) {
            removeAllRowsQuietly();
            try {
                addRecordSet(myRecordSet);
            } catch (...) {
                OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.query"), false);
            }
        }
        QueryDone();
        // Ends the buffering begun in startThreadedLoad, on success and, in the catch, on failure.
        unbufferMyImage();
    } catch (...) {
        unbufferMyImage();
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryListbox.query"));
    }
}

void OVQueryListbox::retireThread()
{
    // The thread may be the one running this code: it is released only once it has ended.
    myRetiredThread = std::move(myThread);
}

void OVQueryListbox::threadCancelled()
{
    // Without a current thread only the list's own clean-up runs.
    if (myThread) {
        myThread->setProgress(-1, -1);
        myThread->setStatus(kCancelingStatus());
        retireThread();
    }
    contentsChanged();
    loading = false;
    QueryDone();
    unbufferMyImage();
    // The owner hears of the cancellation last, after the list is in its finished state.
    RowLoadingCanceled();
}

// ---- rows, ids, records ----

int OVQueryListbox::IDofRow(int row) const
{
    // The id is the first cell's tag; an untagged row reads 0.
    return cellTag(row, 0).toInt();
}

void OVQueryListbox::setIDofRow(int row, int id)
{
    setCellTag(row, 0, id);
}

int OVQueryListbox::rowOfID(int id) const
{
    // Rows added since the last lookup are indexed first.
    indexNewRows();
    return myRowsByID.value(id, -1);
}

void OVQueryListbox::indexNewRows() const
{
    const int count = listCount();
    // Indexes only rows not yet seen. For duplicate ids the first row keeps its entry: ids 7, 9, 7
    // give 7 at row 0 and 9 at row 1.
    for (; myIndexedRows < count; ++myIndexedRows) {
        const int id = IDofRow(myIndexedRows);
        if (!myRowsByID.contains(id))
            myRowsByID.insert(id, myIndexedRows);
    }
}

void OVQueryListbox::forgetRowsFrom(int row)
{
    // Rows the index has not reached yet hold nothing to drop.
    if (row >= myIndexedRows)
        return;
    // From the top, everything goes at once instead of being filtered.
    if (row <= 0)
        myRowsByID.clear();
    else
        myRowsByID.removeIf([row](const std::pair<const int&, int&>& entry) { return entry.second >= row; });
    // The next lookup re-reads from this row on; a negative row counts as 0.
    myIndexedRows = std::max(row, 0);
}

std::shared_ptr<OVRecord> OVQueryListbox::recordOfRow(int row) const
{
    if (row < 0)
        return nullptr;
    // The model looks the record up by the row's id; a row without a record gives null.
    return OVRecordIO::fromVariant<OVRecord>(model()->OVValue(IDofRow(row)));
}

std::shared_ptr<OVRecord> OVQueryListbox::selectedRecord() const
{
    // With no selection the list index is -1, which gives null.
    return recordOfRow(listIndex());
}

void OVQueryListbox::selectRecord(const std::shared_ptr<OVRecord>& record)
{
    if (!record) {
        setListIndex(-1);
        return;
    }
    const int row = rowOfID(record->id());
    // The selection is set only when it differs, and an id not in the list leaves the selection as
    // it was.
    if (row >= 0 && listIndex() != row)
        setListIndex(row);
}

void OVQueryListbox::saveRowSelections()
{
    // Replaces any ids saved before.
    MySelectedIDs.emplace();
    const int wanted = selCount();
    const int count = listCount();
    // Stops once as many ids as the list reports selected have been found.
    for (int row = 0; row < count && MySelectedIDs->size() < wanted; ++row) {
        if (isRowSelected(row))
            MySelectedIDs->insert(IDofRow(row));
    }
}

void OVQueryListbox::restoreRowSelections()
{
    if (!MySelectedIDs || MySelectedIDs->isEmpty())
        return;
    const int count = listCount();
    for (int row = 0; row < count && !MySelectedIDs->isEmpty(); ++row) {
        // Each saved id selects only the first row that has it; ids not found stay saved.
        if (MySelectedIDs->remove(IDofRow(row)))
            setRowSelected(row, true);
    }
}

// ---- cells ----

void OVQueryListbox::setColumnType(int column, CellType type)
{
    // Columns with no type set read as Default.
    myColumnTypes.insert(column, type);
}

OVQueryListbox::CellType OVQueryListbox::columnType(int column) const
{
    return myColumnTypes.value(column, CellType::Default);
}

void OVQueryListbox::setCellType(int row, int column, CellType type)
{
    const CellFillGuard filling(*this);
    topLevelItem(row)->setData(column, kCellTypeRole, static_cast<int>(type));
}

OVQueryListbox::CellType OVQueryListbox::cellType(int row, int column) const
{
    return static_cast<CellType>(topLevelItem(row)->data(column, kCellTypeRole).toInt());
}

bool OVQueryListbox::cellCheck(int row, int column) const
{
    return topLevelItem(row)->checkState(column) == Qt::Checked;
}

void OVQueryListbox::setCellCheck(int row, int column, bool checked)
{
    const CellFillGuard filling(*this);
    QTreeWidgetItem* item = topLevelItem(row);
    // The checkable flag is set on the whole item, for all its columns.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
}

bool OVQueryListbox::onCellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y)
{
    const bool checkCell =
        cellType(row, column) == CellType::CheckBox || columnType(column) == CellType::CheckBox;
    // Only a check cell whose check state has been set is drawn here; every other cell is left to
    // the base list.
    if (!checkCell || !topLevelItem(row)->data(column, Qt::CheckStateRole).isValid())
        return OVListWithEditors::onCellTextPaint(g, cell, row, column, x, y);
    // The box stands where the item view looks for a click on it.
    QStyleOptionViewItem option;
    option.initFrom(this);
    // The rect starts at the cell's corner, so the indicator's subrect is in the same coordinates
    // the painter uses for the cell.
    option.rect = QRect(QPoint(0, 0), cell);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = cellCheck(row, column) ? Qt::Checked : Qt::Unchecked;
    // An empty cell size draws no text next to the box.
    option.text = cell.isEmpty() ? QString() : this->cell(row, column);
    QStyleOptionViewItem box = option;
    box.rect = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    // The style reads on and off from the state flags, so the stale ones are cleared before the
    // current check is set.
    box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                (cellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &g, this);
    // The text starts 4 pixels right of the box.
    const int textX = box.rect.right() + 4;
    // The base paint gets the first chance at the text; only when it declines is the text drawn
    // here.
    if (!OVListWithEditors::onCellTextPaint(g, cell, row, column, textX, y))
        g.drawText(textX, y, option.text);
    return true;
}

bool OVQueryListbox::isCellEditable(int row, int column) const
{
    const CellType own = cellType(row, column);
    // A cell's own type wins; a Default cell takes its column's type, and only TextField counts as
    // editable.
    return own == CellType::TextField ||
           (own == CellType::Default && columnType(column) == CellType::TextField);
}

bool OVQueryListbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // An invalid index is left to the base list.
    if (index.isValid()) {
        const int row = index.row();
        if (!isCellEditable(row, index.column()))
            return false;
        QTreeWidgetItem* item = topLevelItem(row);
        // The editable flag is added only when an edit starts, under the guard because changing
        // flags emits itemChanged.
        if (!(item->flags() & Qt::ItemIsEditable)) {
            const CellFillGuard filling(*this);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    return OVListWithEditors::edit(index, trigger, event);
}

void OVQueryListbox::onItemChanged(QTreeWidgetItem* item, int column)
{
    // Columns beyond the list's column names have no field to write.
    if (myFillingCells > 0 || column < 0 || column >= columns.size())
        return;
    const int row = indexOfTopLevelItem(item);
    // Only top-level rows carry records.
    if (row < 0)
        return;
    const bool check =
        cellType(row, column) == CellType::CheckBox || columnType(column) == CellType::CheckBox;
    const bool editable = isCellEditable(row, column);
    if (check || editable) {
        // A check cell stores its mark as a Boolean, an editable cell its text; the record is
        // saved at once.
        const std::shared_ptr<OVRecord> record = recordOfRow(row);
        platform::deref(record.get(), "record")
            .setField(columns.at(column),
                      check ? QVariant(cellCheck(row, column)) : QVariant(item->text(column)));
        record->save();
    }
    // Reported for every changed cell, even one that writes nothing back.
    CellAction(row, column);
}

// ---- record events ----

void OVQueryListbox::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (event.is(OVRecordIO::kRecordChanged)) {
        const QVariant changed = event.getNamedParameter(OVRecordIO::kChangedFieldsParameter);
        std::optional<platform::TextDictionary> fields;
        if (changed.canConvert<platform::TextDictionary>())
            fields = changed.value<platform::TextDictionary>();
        // A change event without a field list still arrives, but updateRecord then changes
        // nothing.
        updateRecord(event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt(), fields);
    } else if (event.is(OVRecordIO::kRecordAdded)) {
        const auto record =
            OVRecordIO::fromVariant<OVRecord>(event.getNamedParameter(OVRecordIO::kRecordParameter));
        // A null record from the event makes deref throw.
        addRecord(platform::deref(record.get(), "record"));
    } else if (event.is(OVRecordIO::kRecordDeleted)) {
        const int id = event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt();
        // A deletion the list itself is making is skipped: its row is handled by the caller of
        // deleteRecord.
        if (id != recordJustDeleted)
            deleteRowByID(id);
    } else if (event.is(OVBroadcastingThread::kStarted)) {
        // Only the current thread's events count; a retired thread's are ignored.
        if (myThread && source == myThread.get())
            query(myQuery);
    } else if (event.is(OVBroadcastingThread::kCancelled)) {
        if (myThread && source == myThread.get())
            threadCancelled();
    }
    // The base list sees every event as well, after the list's own handling.
    OVListWithEditors::handleOVEvent(event, source);
}

void OVQueryListbox::updateRecord(int id, const std::optional<platform::TextDictionary>& changedFields)
{
    // Without the changed field names no cell can be rewritten.
    if (!changedFields)
        return;
    bool any = false;
    for (const QString& name : std::as_const(columns))
        any = any || changedFields->hasKey(name);
    if (!any)
        return;
    const int row = rowOfID(id);
    if (row < 0)
        return;
    for (int column = 0; column < columns.size(); ++column) {
        if (changedFields->hasKey(columns.at(column)))
            writeCell(row, column, changedFields->value(columns.at(column)), true);
    }
}

void OVQueryListbox::deleteRowByID(int id)
{
    const int row = rowOfID(id);
    if (row >= 0) {
        // Guards the removal so cells changing as the row goes are not taken as edits.
        const CellFillGuard filling(*this);
        RemoveRow(row, true);
    }
}

void OVQueryListbox::deleteRecord(int id, bool rowAlreadyRemoved)
{
    // The record is fetched from the table by id, not from the row, so a record without a row
    // still gets deleted.
    const std::shared_ptr<OVRecord> record = myTable().getRecord(id);
    // While the delete runs, a deletion event for this id is ignored by handleOVEvent; the id is
    // reset on failure too.
    recordJustDeleted = id;
    try {
        platform::deref(record.get(), "record").deleteRecord();
    } catch (...) {
        recordJustDeleted = -1;
        throw;
    }
    recordJustDeleted = -1;
    // A caller that has already removed the row passes true, so it is not removed twice.
    if (!rowAlreadyRemoved)
        deleteRowByID(id);
}

// ---- removal by the user ----

bool OVQueryListbox::cancelRemove(int row)
{
    return CancelRemove(row);
}

bool OVQueryListbox::cancelRemoveAll()
{
    // Without an owner's word every row stays: removing them all would leave their records.
    if (!queryHandlers.CancelRemoveAll || queryHandlers.CancelRemoveAll())
        return true;
    // Every row goes at once: their records go first, so no row disappears whose record
    // stays. A record that cannot be deleted stops the removal; the rows of the records
    // deleted until then go, the others stay with their records.
    return !deleteAllRecords();
}

bool OVQueryListbox::deleteAllRecords()
{
    // The ids are read before anything is deleted.
    QList<int> ids;
    const int count = listCount();
    for (int row = 0; row < count; ++row)
        ids.append(IDofRow(row));
    // The deletions share one unit of work, committed whether they all succeed or one fails.
    OVUnitOfWork removal(myTable().db.get());
    QList<int> deleted;
    try {
        for (const int id : std::as_const(ids)) {
            deleteRecord(id, true);
            deleted.append(id);
        }
    } catch (...) {
        // What was deleted before the refusal stays deleted, and its rows go with it.
        removal.commit();
        for (const int id : std::as_const(deleted))
            deleteRowByID(id);
        contentsChanged();
        // The refusal is reported, and the false result keeps the rows that remain.
        OVDatabaseException::report(std::current_exception(), QStringLiteral("OVQueryListbox.removeAllRows"));
        return false;
    }
    removal.commit();
    return true;
}

void OVQueryListbox::rowRemoved(int row)
{
    try {
        // A failing subclass handler is logged and does not stop the record's deletion.
        OVListWithEditors::rowRemoved(row);
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVQueryListbox.Subclass.RowRemoved"), false);
    }
    // The row is already gone from the user's side, so only the record is deleted; an error here
    // reaches the caller.
    deleteRecord(IDofRow(row), true);
}

// ---- keys, clicks, opening and adding ----

bool OVQueryListbox::keyDown(int key, const QString& text)
{
    // The base list's key handling goes first; only a key it leaves unhandled can open the
    // selection.
    if (OVListWithEditors::keyDown(key, text))
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        openSelectedRow();
        return true;
    }
    return false;
}

bool OVQueryListbox::DoubleClick()
{
    // The related records follow the selection already.
    return myRelatedRecordSetRect != nullptr;
}

void OVQueryListbox::openSelectedRowEvent()
{
    // A handler returning true takes over the opening.
    if (OpenSelectedRowEvent())
        return;
    // An edit may change the list before the next one (a slice stopped empty goes): the
    // selected records are all read first.
    QList<std::shared_ptr<OVRecord>> selected;
    const int count = listCount();
    for (int row = 0; row < count; ++row) {
        if (!isRowSelected(row))
            continue;
        if (std::shared_ptr<OVRecord> record = recordOfRow(row))
            selected.append(std::move(record));
    }
    for (const std::shared_ptr<OVRecord>& record : std::as_const(selected))
        record->edit();
}

void OVQueryListbox::smartAddRowEvent(const QVariant& /*value*/)
{
    // The owner's new record is used if there is one; otherwise the table makes one.
    std::shared_ptr<OVRecord> record = getNewRecord();
    if (!record)
        record = myTable().getNewRecord();
    // Saved before editing, so the edit works on a stored record.
    record->save();
    record->edit();
}

// ---- selection, detail and related views ----

void OVQueryListbox::Change()
{
    // A failure in either linked view is logged, and the base Change still runs.
    try {
        if (myDetailRecordRect)
            showRecordDetail();
        if (myRelatedRecordSetRect)
            showRelatedRecords();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVlistquery.Change"), false);
    }
    OVListWithEditors::Change();
}

void OVQueryListbox::setDetailRecordRect(OVRecordRect* rect)
{
    myDetailRecordRect = rect;
}

OVRecordRect* OVQueryListbox::detailRecordRect() const
{
    return myDetailRecordRect.data();
}

void OVQueryListbox::showRecordDetail()
{
    try {
        // deref throws when the detail view is gone; the record is passed as record I/O, null when
        // nothing is selected.
        platform::deref(myDetailRecordRect.data(), "detail record rect")
            .setRecord(std::dynamic_pointer_cast<OVRecordIO>(selectedRecord()));
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVQueryListbox.showRecordDetail"));
    }
}

void OVQueryListbox::setRelatedModel(std::shared_ptr<OVModel> model)
{
    myRelatedModel = std::move(model);
    // A related view set later does not receive this model until the next setRelatedModel.
    if (myRelatedRecordSetRect)
        myRelatedRecordSetRect->setModel(myRelatedModel);
}

void OVQueryListbox::setRelatedRecordSetRect(OVRecordSetRect* rect)
{
    myRelatedRecordSetRect = rect;
}

void OVQueryListbox::showRelatedRecords()
{
    try {
        const std::shared_ptr<OVRecord> selected = selectedRecord();
        // No selection passes no id, which the related view receives as std::nullopt.
        OVRecordSetRect::showRelatedRows(myRelatedRecordSetRect.data(), QStringLiteral("OVQueryListbox"),
                                         myRelatedModel, myrelatedIDFieldName,
                                         selected ? std::optional<int>(selected->id()) : std::nullopt);
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVListQuery.showRelatedRecords"));
    }
}

// ---- export ----

void OVQueryListbox::exportRows(const QString& prompt, const QString& folder, const QString& fileName,
                                const QString& fields)
{
    OVTableIO& table = myTable();
    const QString start = exportStartFolder(folder);
    // A non-empty text from placing the dialog settings is logged as a warning before the dialog
    // opens.
    if (const QString keptAside = platform::Dialogs::placeFileDialogSettings(); !keptAside.isEmpty())
        OVLog::AddLogEntry(keptAside, OVLogLevel::Warning);
    QFileDialog dialog(window());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::WindowModal);
    // Without a prompt, the title names the table through the \1 placeholder.
    dialog.setWindowTitle(
        prompt.isEmpty()
            ? OVLog::fillintheBlanks(QStringLiteral("Export contents of \\1 table to:"), {table.tableName()})
            : prompt);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog.setDirectory(start);
    // Without a name, the dialog suggests "Untitled".
    dialog.selectFile(fileName.isEmpty() ? QStringLiteral("Untitled") : fileName);
    platform::Dialogs::runModal(dialog);
    // A cancelled dialog, or one that returns no file, exports nothing and saves no folder.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // The chosen folder is remembered per table name and offered by exportStartFolder next time.
    displayPrefs()->setOVValue(table.tableName() + QStringLiteral("_table_export_location"),
                               QFileInfo(file).absolutePath());
    // The export runs the stored query, so the file holds the list's rows in the list's order.
    table.exportToFile(file, 1, myQuery, fields);
}

QString OVQueryListbox::exportStartFolder(const QString& folder) const
{
    // A folder passed in wins; otherwise the remembered one is used only while it still exists as
    // a directory, else the documents folder.
    if (!folder.isEmpty())
        return folder;
    const QString remembered =
        displayPrefs()->OVValue(myTable().tableName() + QStringLiteral("_table_export_location")).toString();
    const QFileInfo info(remembered);
    return !remembered.isEmpty() && info.exists() && info.isDir()
               ? remembered
               : platform::SpecialFolder::documents().path();
}

// ---- the list's own events ----

bool OVQueryListbox::CancelRemove(int row)
{
    // Each hook below forwards to the matching handler in queryHandlers; with no handler set it
    // returns false or null, or does nothing.
    return queryHandlers.CancelRemove ? queryHandlers.CancelRemove(row) : false;
}

void OVQueryListbox::CellAction(int row, int column)
{
    if (queryHandlers.CellAction)
        queryHandlers.CellAction(row, column);
}

bool OVQueryListbox::dontShow(OVRecord& record)
{
    return queryHandlers.dontShow ? queryHandlers.dontShow(record) : false;
}

int OVQueryListbox::rowForNewRecord(OVRecord& /*record*/) const
{
    // The default puts every new record at the end of the list.
    return listCount();
}

std::shared_ptr<OVRecord> OVQueryListbox::getNewRecord()
{
    return queryHandlers.getNewRecord ? queryHandlers.getNewRecord() : nullptr;
}

bool OVQueryListbox::HeaderPressed(int column)
{
    return queryHandlers.HeaderPressed ? queryHandlers.HeaderPressed(column) : false;
}

bool OVQueryListbox::OpenSelectedRowEvent()
{
    return queryHandlers.openSelectedRowEvent ? queryHandlers.openSelectedRowEvent() : false;
}

void OVQueryListbox::QueryDone()
{
    if (queryHandlers.QueryDone)
        queryHandlers.QueryDone();
}

void OVQueryListbox::RowLoadingCanceled()
{
    if (queryHandlers.RowLoadingCanceled)
        queryHandlers.RowLoadingCanceled();
}

#pragma once

#include "platform/SQLiteDatabase.h"
#include "platform/TextDictionary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class OVDatabase;
class OVQuery;
class OVRecord;
class OVRecordSet;

// One table of the database: its name, its key column, its declared columns and its
// database, and the operations on the whole table.
//
// A table class answers makeFieldSettings (columns, name, key, indexes) and makes records of
// its record class in getNewRecordEvent and getRecordEvent. C++ cannot reach a subclass's
// hook while the base is being built, so the declarations are asked for on first use; a
// table class's constructor may hand the table to its database (addTable) in its body.
// Tables are held by shared_ptr: their records keep them alive.
class OVTable : public std::enable_shared_from_this<OVTable> {
public:
    OVTable();
    virtual ~OVTable();
    OVTable(const OVTable&) = delete;
    OVTable& operator=(const OVTable&) = delete;

    // The declarations of makeFieldSettings.
    const QString& tableName();
    const QString& primaryKeyName();
    // Column name to declared SQL type text, the key column excluded, in declared order.
    const platform::TextDictionary& fieldNamesAndTypes();
    // An index the table's queries need: on the columns, holding only the rows for which the
    // condition is true when it has one. The condition is SQL text of the table class's own,
    // which names its declared columns.
    struct Index {
        // <table>_<name>_index in the file.
        QString name;
        QStringList columns;
        QString condition;
        // An expression the index orders by before the columns, SQL text of the table class's
        // own like the condition; empty for none.
        QString leadingKey;
    };
    const QList<Index>& declaredIndexes();
    // Whether the name is a declared column or the key column, in any letter case.
    bool isColumn(const QString& name);
    // Raises "<name> is not a valid column on the table named <table>" for any other name.
    void checkColumn(const QString& name);

    // The table's database; null until OVDatabase::addTable.
    std::shared_ptr<OVDatabase> db;

    // A new, unsaved record of the table's record class, holding its defaults; raises when
    // the table class makes none.
    virtual std::shared_ptr<OVRecord> getNewRecord();
    // The record of a stored row, read afresh; null when the table class makes none.
    virtual std::shared_ptr<OVRecord> getRecord(int id);
    // DELETE FROM <table> WHERE <key> = <id>; a missing row is no error, an engine error is.
    virtual void deleteRecord(int id);
    // INSERT of a row under a key of its own (one its removal freed: keys are never handed out
    // twice), every declared column as valueOf gives it, not the table's defaults; an engine
    // error is raised. Announcing the row is for the record that stands for it.
    void insertUnderKey(int key, const std::function<QVariant(const QString& column)>& valueOf);
    virtual void RecordSavedNotify(const std::shared_ptr<OVRecord>& record);
    // Runs one read-only SELECT; null when the engine refuses the text.
    virtual std::shared_ptr<OVRecordSet> query(const QString& sql);
    virtual std::shared_ptr<OVRecordSet> query(const OVQuery& query);
    // The same, for a reader to whom no rows is an answer (a report, its export, its print): a
    // text the engine refuses raises the engine's error with the file's path, and never passes
    // for a selection that found nothing.
    std::shared_ptr<OVRecordSet> queryRows(const QString& sql);
    // The same for a text with a parameter ("?") for each value, prepared once whatever the
    // values (OVDatabase::dbSQLSelect): for a statement that reads by a partial index.
    std::shared_ptr<OVRecordSet> queryRows(const QString& sql, const QVariantList& values);
    // The rows of one read-only SELECT a batch at a time, read from the file as they are asked
    // for, so that a walk over a great many holds a batch of them; each batch is bound to the
    // table as query binds its rows. It must not outlive the table's database.
    class Walk;
    // A text the engine refuses raises as queryRows does: a walk that cannot start is never
    // taken for one over no rows.
    std::unique_ptr<Walk> walk(const QString& sql);
    // Writes rows to the file as XML (a name ending in ".xml" or format 2) or as tab-separated
    // lines; no rows, no file. With sql empty the rows are those of "Select <fields> from
    // <table>", where fields must be declared columns (the key among them) or empty for all.
    // The file is replaced only once it is complete.
    virtual void exportToFile(const QString& filePath, int format, const QString& sql, const QString& fields);
    virtual void onTableCreationMethod();
    // CREATE INDEX IF NOT EXISTS <table>_<a>_<b>_index ON <table>(a,b); declared columns only.
    virtual void createIndex(const QStringList& columns);
    // The same for a declared index, with its name and its condition.
    void createDeclaredIndex(const Index& index);
    // Removes every row as one unit of work (within an action that is open, a part of it), then
    // compacts the file when no action is open.
    virtual void empty();

protected:
    // Hooks for the table class; unanswered they give nil. getRecordEvent makes a record and
    // sets its id, which reads the row.
    virtual std::shared_ptr<OVRecord> getNewRecordEvent() { return nullptr; }
    virtual std::shared_ptr<OVRecord> getRecordEvent(int /*id*/) { return nullptr; }
    // Sets the table name, the key column name and the columns, and declares indexes.
    virtual void makeFieldSettings() {}
    virtual void RecordSaved(const std::shared_ptr<OVRecord>& /*record*/) {}
    virtual void onTableCreation() {}

    // For makeFieldSettings.
    void setTableName(const QString& name) { myTableName = name; }
    void setPrimaryKeyName(const QString& name) { myPrimaryKeyName = name; }
    void addField(const QString& name, const QString& sqlType)
    {
        myFieldNamesAndTypes.setValue(name, sqlType);
    }
    void declareIndex(const QStringList& columns)
    {
        myIndexes.append({columns.join(QLatin1Char('_')), columns, QString(), QString()});
    }
    // An index of only the rows the condition holds for, named apart from one on all the rows of
    // the same columns. A query reads by it only where its WHERE holds the condition word for
    // word, as one of the terms joined by AND; by the leading key, where it compares the same
    // expression, which must then hold no quoted text (the connection binds those as parameters,
    // which the engine never matches with an index's expression).
    void declarePartialIndex(const QString& name, const QStringList& columns, const QString& condition,
                             const QString& leadingKey = QString())
    {
        myIndexes.append({name, columns, condition, leadingKey});
    }

private:
    void settle();
    // The engine's error for the text it just refused, with the file's path.
    [[noreturn]] void raiseRefusal();

    QString myTableName;
    QString myPrimaryKeyName;
    platform::TextDictionary myFieldNamesAndTypes;
    QList<Index> myIndexes;
    bool mySettled = false;
    bool mySettling = false;
};

class OVTable::Walk final {
public:
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The next rows, at most that many; null when there are no more. A failure of the engine on
    // the way raises its error.
    std::shared_ptr<OVRecordSet> next(int rowsAtOnce);

private:
    friend class OVTable;
    Walk(std::shared_ptr<OVTable> table, std::unique_ptr<platform::SQLiteDatabase::Walk> rows);

    std::shared_ptr<OVTable> myTable;
    std::unique_ptr<platform::SQLiteDatabase::Walk> myRows;
};

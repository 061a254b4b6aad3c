/*
 * Base of a table bound to an OVDatabase. Its name, key, fields and indexes are made once by
 * makeFieldSettings, on the first call to any accessor through settle. Statements are built from
 * those settings, run on the database, and then checked with raiseOnEngineError. query answers
 * null when the engine refuses, while queryRows and walk raise. Cursors are wrapped in
 * OVRecordSets bound back to the table through shared_from_this, so the table must be owned by a
 * shared_ptr. Records themselves come from the subclass hooks getNewRecordEvent and
 * getRecordEvent.
 */
#include "records/OVTable.h"

#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "platform/XmlDocument.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVQuery.h"
#include "records/OVRecord.h"
#include "records/OVRecordSet.h"
#include "records/OVUnitOfWork.h"

#include <QSaveFile>

namespace {

// Writes the whole content through a temporary file, so a failed export leaves any old file
// as it was.
void writeWhole(const QString& filePath, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open
    // or short write throws before commit, and the temporary file is discarded.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw platform::IOException(
            QStringLiteral("could not write %1: %2").arg(filePath, file.errorString()));
}

} // namespace

OVTable::OVTable() = default;

OVTable::~OVTable() = default;

void OVTable::settle()
{
    // mySettling stops re-entry: if makeFieldSettings calls an accessor, that accessor returns the
    // settings made so far instead of recursing.
    if (mySettled || mySettling)
        return;
    mySettling = true;
    try {
        makeFieldSettings();
    } catch (const std::exception&) {
        mySettling = false;
        throw;
    }
    mySettling = false;
    mySettled = true;
}

const QString& OVTable::tableName()
{
    settle();
    return myTableName;
}

const QString& OVTable::primaryKeyName()
{
    settle();
    return myPrimaryKeyName;
}

const platform::TextDictionary& OVTable::fieldNamesAndTypes()
{
    settle();
    return myFieldNamesAndTypes;
}

const QList<OVTable::Index>& OVTable::declaredIndexes()
{
    settle();
    return myIndexes;
}

bool OVTable::isColumn(const QString& name)
{
    // The key counts as a column even when it is not among the declared fields, and it is compared
    // without regard to case.
    return fieldNamesAndTypes().hasKey(name) || name.compare(primaryKeyName(), Qt::CaseInsensitive) == 0;
}

void OVTable::checkColumn(const QString& name)
{
    if (!isColumn(name))
        throw OVDatabaseException(
            QStringLiteral("%1 is not a valid column on the table named %2").arg(name, tableName()));
}

std::shared_ptr<OVRecord> OVTable::getNewRecord()
{
    // Null means the subclass did not answer the hook.
    std::shared_ptr<OVRecord> record = getNewRecordEvent();
    if (!record)
        throw OVDatabaseException(
            QStringLiteral("need to create a record in a subclass's getNewRecordEvent"));
    return record;
}

std::shared_ptr<OVRecord> OVTable::getRecord(int id)
{
    // The hook's answer is passed through unchecked, null included.
    return getRecordEvent(id);
}

// A row that stays in the file after a delete that failed (a locked file) must not look
// deleted, so an engine error is raised.
void OVTable::deleteRecord(int id)
{
    try {
        OVDatabase& database = platform::deref(db.get(), "database");
        // The key quoted, so that one prepared statement serves every row (OVDatabase::UpdateRecord).
        database.dbSQLExecute(QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'")
                                  .arg(tableName(), primaryKeyName(), database.asString(id)));
        // The execute is not checked on its own; this call raises the engine's error if one was
        // left.
        database.raiseOnEngineError();
    } catch (const std::exception&) {
        // Any standard exception from the lookup, the statement or the check goes to
        // OVLog::reraise, tagged with this location.
        OVLog::reraise(std::current_exception(), QStringLiteral("OVTable.deleteRecord"));
    }
}

// valueOf is called once for each declared column, in declared order, and every value is quoted.
// With key column id and declared columns name and qty, key 7 gives a statement such as insert
// into T (id,name,qty) values ('7','a','3').
void OVTable::insertUnderKey(int key, const std::function<QVariant(const QString& column)>& valueOf)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    const auto literal = [&database](const QVariant& value) {
        return QLatin1Char('\'') + database.asString(value) + QLatin1Char('\'');
    };
    // Only the declared columns name anything in the statement.
    QStringList names{primaryKeyName()};
    QStringList values{literal(key)};
    const platform::TextDictionary& declared = fieldNamesAndTypes();
    for (int i = 0; i < declared.count(); ++i) {
        names.append(declared.key(i));
        values.append(literal(valueOf(declared.key(i))));
    }
    database.dbSQLExecute(QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(tableName(), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    database.raiseOnEngineError();
}

void OVTable::RecordSavedNotify(const std::shared_ptr<OVRecord>& record)
{
    RecordSaved(record);
}

std::shared_ptr<OVRecordSet> OVTable::query(const QString& sql)
{
    // A refused select answers null here without raising; queryRows is the raising form.
    const OVDatabase::Cursor cursor = platform::deref(db.get(), "database").dbSQLSelect(sql);
    if (!cursor)
        return nullptr;
    auto recordSet = std::make_shared<OVRecordSet>(cursor);
    // Binding the table lets record() on the set fetch full records.
    recordSet->table = shared_from_this();
    return recordSet;
}

std::shared_ptr<OVRecordSet> OVTable::queryRows(const QString& sql)
{
    auto rows = query(sql);
    // raiseRefusal never returns, so a returned set is never null.
    if (!rows)
        raiseRefusal();
    return rows;
}

std::shared_ptr<OVRecordSet> OVTable::queryRows(const QString& sql, const QVariantList& values)
{
    // The values go to the database together with the statement text.
    const OVDatabase::Cursor cursor = platform::deref(db.get(), "database").dbSQLSelect(sql, values);
    if (!cursor)
        raiseRefusal();
    auto recordSet = std::make_shared<OVRecordSet>(cursor);
    recordSet->table = shared_from_this();
    return recordSet;
}

std::unique_ptr<OVTable::Walk> OVTable::walk(const QString& sql)
{
    auto rows = platform::deref(db.get(), "database").dbSQLSelectWalk(sql);
    if (!rows)
        raiseRefusal();
    // The walk holds the table through a shared pointer, so the table outlives the batches fetched
    // by next.
    return std::unique_ptr<Walk>(new Walk(shared_from_this(), std::move(rows)));
}

void OVTable::raiseRefusal()
{
    OVDatabase& database = platform::deref(db.get(), "database");
    // A recorded engine error is raised first; only when none exists does the generic refusal,
    // carrying the file path, go out.
    database.raiseOnEngineError();
    // Every refusal of the engine leaves its error; this is one that left none.
    OVDatabaseException refused(
        QStringLiteral("The statement on the table %1 was refused.").arg(tableName()));
    refused.setFile(database.filePath());
    throw refused;
}

OVTable::Walk::Walk(std::shared_ptr<OVTable> table, std::unique_ptr<platform::SQLiteDatabase::Walk> rows)
    : myTable(std::move(table)), myRows(std::move(rows))
{
}

OVTable::Walk::~Walk() = default;

std::shared_ptr<OVRecordSet> OVTable::Walk::next(int rowsAtOnce)
{
    OVDatabase& database = platform::deref(myTable->db.get(), "database");
    // Each call fetches up to rowsAtOnce rows; a null cursor means either the end or a broken
    // walk, and the error check tells them apart.
    const OVDatabase::Cursor cursor = database.dbSQLSelectNext(*myRows, rowsAtOnce);
    if (!cursor) {
        // A walk that ends leaves no error; one the engine broke off does.
        database.raiseOnEngineError();
        return nullptr;
    }
    auto recordSet = std::make_shared<OVRecordSet>(cursor);
    recordSet->table = myTable;
    return recordSet;
}

std::shared_ptr<OVRecordSet> OVTable::query(const OVQuery& query)
{
    // The query text is built for this table, so a refusal also answers null here.
    return this->query(query.queryString(*this));
}

void OVTable::exportToFile(const QString& filePath, int format, const QString& sql, const QString& fields)
{
    QString selectText = sql;
    // A given sql wins; fields then only shape the text lines written by toText.
    if (selectText.isEmpty()) {
        // The field list enters the SELECT bare, so it may name the table's columns only.
        if (!fields.isEmpty()) {
            // Names are checked exactly as split at commas, so any spaces around a name stay part
            // of it.
            for (const QString& name : fields.split(QLatin1Char(',')))
                checkColumn(name);
        }
        selectText = QStringLiteral("Select %1 from %2")
                         .arg(fields.isEmpty() ? QStringLiteral("*") : fields, tableName());
    }
    // The .xml ending is compared without regard to case, so "out.XML" with format 0 is written as
    // XML, as is any path with format 2.
    const bool asXml =
        filePath.right(4).compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0 || format == 2;
    const std::shared_ptr<OVRecordSet> rows = query(selectText);
    // With no rows, nothing is written, so an existing file keeps its content and no empty file is
    // made.
    if (!rows || rows->eof())
        return;
    if (asXml) {
        platform::XmlDocument document;
        platform::XmlNode root =
            document.appendChild(document.createElement(QStringLiteral("table_") + tableName()));
        for (; !rows->eof(); rows->moveNext())
            root.appendChild(platform::deref(rows->record().get(), "record").toXML(document));
        document.saveFile(filePath);
        return;
    }
    QByteArray content;
    for (; !rows->eof(); rows->moveNext())
        content += platform::deref(rows->record().get(), "record").toText(fields).toUtf8() + '\n';
    writeWhole(filePath, content);
}

void OVTable::onTableCreationMethod()
{
    onTableCreation();
}

void OVTable::createIndex(const QStringList& columns)
{
    // The index name joins the columns with underscores, so {a,b} gives "a_b"; the two other
    // members are left empty.
    createDeclaredIndex({columns.join(QLatin1Char('_')), columns, QString(), QString()});
}

void OVTable::createDeclaredIndex(const Index& index)
{
    // Every column is checked before the index is created, so an unknown name creates nothing.
    for (const QString& column : index.columns)
        checkColumn(column);
    platform::deref(db.get(), "database").CreateIndex(tableName(), index);
}

void OVTable::empty()
{
    OVDatabase& database = platform::deref(db.get(), "database");
    // The delete runs inside a unit of work and is committed only after the engine check has
    // passed.
    OVUnitOfWork unit(&database);
    database.dbSQLExecute(QStringLiteral("delete from ") + tableName());
    database.raiseOnEngineError();
    unit.commit();
    // The engine compacts no file inside a transaction: emptied within an action, the table's
    // rows go with the action's commit, and the file keeps its size.
    if (database.transactionDepth() == 0)
        database.dbSQLExecute(QStringLiteral("vacuum"));
}

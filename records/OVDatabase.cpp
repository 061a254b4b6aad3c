#include "records/OVDatabase.h"

#include "core/OVLog.h"
#include "platform/LocalDay.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "records/DatabaseGlobals.h"
#include "records/OVDatabaseException.h"
#include "records/OVNullEncoder.h"
#include "records/OVRecord.h"
#include "records/OVTable.h"
#include "records/OVUnattendedWrite.h"
#include "records/OutputModule.h"
#include "records/SQLNames.h"

#include <QDateTime>
#include <QMetaType>
#include <charconv>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace {

// The shortest text that reads back as the same number.
template <typename Number> QString shortestText(Number value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// One digit after the point, as the stored form has it, wherever that reads back as the
// same number; otherwise every digit it takes, so that no value is stored rounded.
template <typename Number> QString numberLiteral(Number value)
{
    const QString oneDecimal = QString::number(static_cast<double>(value), 'f', 1);
    bool ok = false;
    if (static_cast<Number>(oneDecimal.toDouble(&ok)) == value && ok)
        return oneDecimal;
    return shortestText(value);
}

// A text without NUL bytes, quotes doubled. Records hold their texts encoded already; a
// text that reaches SQL another way is encoded here, because the engine would stop reading
// the statement at its NUL.
QString textLiteral(const QString& text)
{
    const QString stored = OVNullEncoder::containsNull(text) ? OVNullEncoder::forceNullEncode(text) : text;
    return DatabaseGlobals::singleto2singlequotes(stored);
}

bool isObject(const QMetaType& type)
{
    const auto objectFlags = QMetaType::PointerToQObject | QMetaType::IsPointer |
                             QMetaType::SharedPointerToQObject | QMetaType::WeakPointerToQObject |
                             QMetaType::TrackingPointerToQObject;
    return (type.flags() & objectFlags) || type.id() >= QMetaType::User;
}

QString joined(const QStringList& names, const QString& separator)
{
    for (const QString& name : names) {
        if (name != QLatin1String("*"))
            SQLNames::check(name);
    }
    return names.join(separator);
}

// What an index orders by: its leading key, then its columns, each a plain identifier.
QStringList keyOf(const OVTable::Index& index)
{
    QStringList key;
    if (!index.leadingKey.isEmpty())
        key.append(index.leadingKey);
    for (const QString& column : index.columns)
        key.append(SQLNames::check(column));
    return key;
}

} // namespace

OVDatabase::OVDatabase() = default;

OVDatabase::~OVDatabase() = default;

// ---- connection ----

bool OVDatabase::ConnectDB(const OVDatabaseConnectionSettings& settings)
{
    connSettings = settings;
    return ConnectDB();
}

bool OVDatabase::ConnectDB()
{
    db = GetDatabase();
    platform::SQLiteDatabase& connection = engine();
    connection.userName = connSettings.username;
    connection.host = connSettings.hostname;
    connection.databaseName = connSettings.database;
    connection.password = connSettings.password;
    // The launch opens the data file this way: another program holding it (one in the exclusive
    // locking mode refuses even the first read of the layout) is told at once, not after the busy
    // timeout.
    std::optional<OVUnattendedWrite::NoWait> noWait;
    if (connSettings.checkTablesFirst)
        noWait.emplace(this);
    SetupConnectionSettings(connection, connSettings);
    myConnected = Connect();
    myNewFile = myConnected && holdsNoTable();
    myHoldingWrites = myConnected && connSettings.checkTablesFirst && !myNewFile;
    // A file without tables has nothing to keep: it is the program's to make.
    if (myConnected && connSettings.checkTablesFirst && myNewFile)
        useWriteAheadLog();
    return myConnected;
}

// A file whose tables cannot even be listed (garbage, truncated) raises its engine error.
bool OVDatabase::holdsNoTable()
{
    const Cursor tables = engine().tableSchema();
    if (!tables)
        raiseOnEngineError();
    return !tables || tables->eof();
}

// The switch writes the file's header, which a program merely reading the file in the rollback
// journal's mode holds: the file is used as it is this time, and switched at the next opening.
void OVDatabase::useWriteAheadLog()
{
    if (engine().useWriteAheadLog())
        return;
    if (!refusedByLock())
        raiseOnEngineError();
    OVLog::AddLogEntry(
        OVLog::fillintheBlanks(
            platform::localized("OVDatabase.kJournalKept",
                                "The data file \\1 keeps its journal as it is until its next "
                                "opening: the switch to write-ahead logging was refused (\\2)."),
            {filePath(), engine().errorMessage()}),
        OVLogLevel::Warning);
}

bool OVDatabase::refusedByLock() const
{
    const int code = engine().errorCode();
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void OVDatabase::confirmTables()
{
    if (!myHoldingWrites)
        return;
    if (!myMissingTables.isEmpty()) {
        const QString cause = OVLog::fillintheBlanks(
            platform::localized("OVDatabase.kDamaged",
                                "it is damaged (it has no table \\1) and was left as it is"),
            {myMissingTables.join(QStringLiteral(", "))});
        OVDatabaseException damaged(cause);
        damaged.setFile(filePath());
        throw damaged;
    }
    useWriteAheadLog();
    myHoldingWrites = false;
    for (const auto& [tableName, index] : std::exchange(myHeldIndexes, {}))
        makeIndex(tableName, index, false);
}

void OVDatabase::makeOwedIndexes()
{
    if (myHoldingWrites || myTransactionDepth > 0 || !db || !db->isConnected())
        return;
    takeIndexMadeAside();
    // Over a large file an index takes seconds to make: it is made on a connection of its own,
    // which gives way to every change of the program's, while the windows go on. Told when the
    // opening tried: a turn that finds the file held again says nothing.
    while (!myIndexAside && !myOwedIndexes.isEmpty()) {
        auto owed = myOwedIndexes.takeFirst();
        const QStringList statements = indexStatements(owed.first, owed.second, false);
        if (statements.isEmpty())
            continue;
        if (!db->runAside(statements.join(QStringLiteral("; ")))) {
            myOwedIndexes.prepend(std::move(owed));
            return;
        }
        myIndexAside = std::move(owed);
    }
}

void OVDatabase::awaitIndexMadeAside()
{
    if (!db)
        return;
    db->awaitAside();
    takeIndexMadeAside();
}

void OVDatabase::takeIndexMadeAside()
{
    if (!myIndexAside || db->runningAside())
        return;
    const std::optional<platform::SQLiteWorkAside::Outcome> outcome = db->asideOutcome();
    auto [tableName, index] = *std::exchange(myIndexAside, std::nullopt);
    // Gone with a connection closed, refused by another program's lock, or given way to a change
    // of the program's: made at a later turn.
    if (!outcome || outcome->gaveWay || outcome->code == SQLITE_BUSY || outcome->code == SQLITE_LOCKED) {
        myOwedIndexes.append({tableName, index});
        return;
    }
    if (outcome->code != SQLITE_OK)
        logIndexFailure(tableName, index, outcome->message);
}

void OVDatabase::connectOrFail(const OVDatabaseConnectionSettings& settings)
{
    if (!ConnectDB(settings))
        throw OVDatabaseException(QStringLiteral("couldn't connect from DB constructor"));
}

void OVDatabase::dbClose()
{
    engine().close();
}

platform::SQLiteDatabase& OVDatabase::engine() const
{
    return platform::deref(db.get(), "database connection");
}

// Some errors (a full disk, an I/O error) make the engine roll an action's whole transaction
// back on its own. Whatever the action writes after that would commit on its own, a savepoint
// would begin a transaction of its own that its release writes, and a COMMIT would pass for a
// success: each would store a part of an action that reports nothing stored.
platform::SQLiteDatabase& OVDatabase::engineWithinAction() const
{
    platform::SQLiteDatabase& connection = engine();
    if (myTransactionDepth > 0 && !connection.inTransaction()) {
        OVDatabaseException error(
            QStringLiteral("The database rolled the transaction back; its changes are not in the file."),
            SQLITE_ABORT, SQLITE_ABORT);
        error.setFile(filePath());
        throw error;
    }
    return connection;
}

void OVDatabase::raiseOnEngineError()
{
    const platform::SQLiteDatabase& connection = engine();
    if (connection.error())
        throw OVDatabaseException::engineError(connection.errorCode(), connection.extendedErrorCode(),
                                               connection.errorMessage(), filePath());
}

int OVDatabase::getAutoID(OVTable& /*table*/)
{
    return 0;
}

void OVDatabase::SetupConnectionSettings(platform::SQLiteDatabase& /*connection*/,
                                         const OVDatabaseConnectionSettings& /*settings*/)
{
}

void OVDatabase::translateTypes(const QStringList& /*types*/, QStringList& /*translated*/)
{
}

// ---- tables ----

void OVDatabase::addTable(OVTable& table)
{
    table.db = shared_from_this();
    CreateTable(table);
    if (!myHoldingWrites) {
        createDeclaredIndexes(table);
        return;
    }
    for (const OVTable::Index& index : table.declaredIndexes()) {
        for (const QString& column : index.columns)
            table.checkColumn(column);
        myHeldIndexes.append({table.tableName(), index});
    }
}

void OVDatabase::createDeclaredIndexes(OVTable& table)
{
    for (const OVTable::Index& index : table.declaredIndexes()) {
        table.createDeclaredIndex(index);
        noteIndexFailure(table.tableName(), index, false);
    }
}

void OVDatabase::makeIndex(const QString& tableName, const OVTable::Index& index, bool owed)
{
    buildIndex(tableName, index, !owed);
    noteIndexFailure(tableName, index, owed);
}

void OVDatabase::noteIndexFailure(const QString& tableName, const OVTable::Index& index, bool owedAlready)
{
    if (!engine().error())
        return;
    const bool locked = refusedByLock();
    if (!locked || !owedAlready)
        logIndexFailure(tableName, index, engine().errorMessage());
    // Another program held the file for a while: the index is made once it lets go, at a turn
    // that does not wait for it.
    if (locked)
        myOwedIndexes.append({tableName, index});
}

// An index only makes queries fast, so a file in which one cannot be made (an older table
// without the column, say) still opens; the failure goes to the log.
void OVDatabase::logIndexFailure(const QString& tableName, const OVTable::Index& index, const QString& cause)
{
    OVLog::AddLogEntry(QStringLiteral("Could not create the index %1 in the data file %2: %3")
                           .arg(indexName(tableName, index), filePath(), cause),
                       OVLogLevel::Warning);
}

void OVDatabase::CreateTable(OVTable& table)
{
    if (TableExists(table.tableName()))
        return;
    if (!myNewFile) {
        reportMissingTable(table);
        return;
    }
    const platform::TextDictionary& fields = table.fieldNamesAndTypes();
    QStringList types;
    for (int i = 0; i < fields.count(); ++i)
        types.append(fields.valueAt(i).toString());
    QStringList translated;
    translateTypes(types, translated);
    platform::TextDictionary columnTypes;
    for (int i = 0; i < fields.count(); ++i) {
        if (i >= translated.size())
            throw platform::OutOfBoundsException(QStringLiteral("no translated type for column %1").arg(i));
        columnTypes.setValue(fields.key(i), translated[i]);
    }
    platform::SQLiteDatabase& connection = engineWithinAction();
    connection.sqlExecute(AssembleCreateString(table, columnTypes));
    // The creation hook runs even after a failed CREATE; the failure is the CREATE's own.
    const int code = connection.errorCode();
    const int extended = connection.extendedErrorCode();
    const QString message = connection.errorMessage();
    table.onTableCreationMethod();
    if (code != 0 && !handleException())
        throw OVDatabaseException::engineError(code, extended, message, filePath());
}

// A table made empty beside the rows of the others would give their orphan links to the
// first new rows, so a file that had tables is not mended here: it is reported and left as it
// is for the user, or a backup, to restore.
void OVDatabase::reportMissingTable(OVTable& table)
{
    if (myHoldingWrites) {
        myMissingTables.append(table.tableName()); // confirmTables raises it
        return;
    }
    const QString file = filePath();
    OVLog::AddLogEntry(
        OVLog::fillintheBlanks(platform::localized("OVDatabase.kMissingTable",
                                                   "The data file \\1 is damaged: it has no table \\2. "
                                                   "The file was left as it is."),
                               {file, table.tableName()}),
        OVLogLevel::Error);
}

QString OVDatabase::AssembleCreateString(OVTable& table, const platform::TextDictionary& columnTypes)
{
    QStringList definitions;
    for (int i = 0; i < columnTypes.count(); ++i)
        definitions.append(SQLNames::check(columnTypes.key(i)) + QLatin1Char(' ') +
                           columnTypes.valueAt(i).toString());
    const QString keyword = AutoIncrementKeyword();
    return QStringLiteral("CREATE TABLE %1 (%2 %3 PRIMARY KEY%4, %5)")
        .arg(SQLNames::check(table.tableName()), SQLNames::check(table.primaryKeyName()),
             AutoIncrementTypeName(), keyword.isEmpty() ? QString() : QLatin1Char(' ') + keyword,
             definitions.join(QLatin1String(", ")));
}

bool OVDatabase::TableExists(const QString& name)
{
    if (!myConnected && !ConnectDB())
        throw OVDatabaseException(QStringLiteral("something terrible happened."));
    const Cursor tables = engine().tableSchema();
    if (!tables)
        return false;
    for (; !tables->eof(); tables->moveNext()) {
        if (tables->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

OVDatabase::Cursor OVDatabase::FieldSchema(const QString& tableName)
{
    return engine().fieldSchema(tableName);
}

void OVDatabase::RemoveTable(OVTable& table)
{
    dbSQLExecute(QStringLiteral("DROP TABLE ") + SQLNames::check(table.tableName()));
}

void OVDatabase::CreateIndex(const QString& tableName, const OVTable::Index& index)
{
    buildIndex(tableName, index, true);
}

void OVDatabase::buildIndex(const QString& tableName, const OVTable::Index& index, bool tellMaking)
{
    for (const QString& statement : indexStatements(tableName, index, tellMaking)) {
        dbSQLExecute(statement);
        if (engine().error())
            return;
    }
}

QString OVDatabase::indexName(const QString& tableName, const OVTable::Index& index)
{
    return QStringLiteral("%1_%2_index").arg(SQLNames::check(tableName), SQLNames::check(index.name));
}

QStringList OVDatabase::indexStatements(const QString& tableName, const OVTable::Index& index, bool tell)
{
    const QString name = indexName(tableName, index);
    const QString definition =
        QStringLiteral("%1 ON %2(%3)")
            .arg(name, SQLNames::check(tableName), keyOf(index).join(QLatin1Char(','))) +
        (index.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.condition);
    const QString create = QStringLiteral("CREATE INDEX IF NOT EXISTS ") + definition;
    // In a file that holds rows already (one an earlier version made) the index is built over
    // all of them, a second or more at a million slices.
    const Cursor stored = myNewFile ? nullptr : storedIndex(name);
    if (!stored)
        return {create};
    if (stored->eof()) {
        if (tell) {
            OVLog::AddLogEntry(OVLog::fillintheBlanks(
                                   platform::localized("OVDatabase.kMakingIndex",
                                                       "The data file \\1 has no index \\2 yet: it is made "
                                                       "now, which takes a while in a large file."),
                                   {filePath(), name}),
                               OVLogLevel::Status);
        }
        return {create};
    }
    // The engine keeps the text it was made with, the words IF NOT EXISTS left out. One made
    // another way (a condition that reads the clock, an earlier version's key) is no index this
    // version's queries read by, and the engine would keep it as it is.
    if (stored->text(0) == QStringLiteral("CREATE INDEX ") + definition)
        return {};
    if (tell) {
        OVLog::AddLogEntry(OVLog::fillintheBlanks(
                               platform::localized("OVDatabase.kRemakingIndex",
                                                   "The data file \\1 has the index \\2 of an earlier "
                                                   "version: it is made anew now, which takes a while in a "
                                                   "large file."),
                               {filePath(), name}),
                           OVLogLevel::Status);
    }
    return {QStringLiteral("DROP INDEX ") + name, create};
}

// The text the file made the index with; no row where it has none, and null when the file
// cannot be read.
OVDatabase::Cursor OVDatabase::storedIndex(const QString& name)
{
    platform::TextDictionary conditions;
    conditions.setValue(QStringLiteral("type"), QStringLiteral("index"));
    conditions.setValue(QStringLiteral("name"), name);
    return SelectOne(QStringLiteral("sqlite_master"), {QStringLiteral("sql")}, conditions);
}

// ---- rows ----

namespace {

// The held entries other than the key, as column names and quoted literals; every name must
// be a declared column of the table.
void writtenColumns(OVDatabase& database, OVTable& table, OVRecord& record, QStringList& names,
                    QStringList& literals)
{
    const platform::TextDictionary& held = record.heldValues();
    const QString& key = table.primaryKeyName();
    for (int i = 0; i < held.count(); ++i) {
        const QString name = held.key(i);
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        if (!table.isColumn(name))
            throw OVDatabaseException(
                QStringLiteral("table %1 has no column named %2").arg(table.tableName(), name));
        names.append(name);
        literals.append(QLatin1Char('\'') + database.asString(held.valueAt(i)) + QLatin1Char('\''));
    }
}

} // namespace

int OVDatabase::InsertRecord(OVTable& table, OVRecord& record)
{
    std::unique_lock guard(lock);
    try {
        QStringList names;
        QStringList literals;
        writtenColumns(*this, table, record, names, literals);
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(SQLNames::check(table.tableName()), names.join(QLatin1String(", ")),
                                     literals.join(QLatin1String(", ")));
        engineWithinAction().sqlExecute(sql);
        OutputModule::show(sql);
        raiseOnEngineError();
        guard.unlock();
        return getAutoID(table);
    } catch (const std::exception&) {
        if (guard.owns_lock())
            guard.unlock();
        OVLog::reraise(std::current_exception(),
                       QStringLiteral("OVDatabase.InsertRecord.") + table.tableName());
    }
}

void OVDatabase::UpdateRecord(OVTable& table, OVRecord& record)
{
    int key = -1;
    try {
        key = record.id();
        QStringList names;
        QStringList literals;
        writtenColumns(*this, table, record, names, literals);
        QStringList assignments;
        for (qsizetype i = 0; i < names.size(); ++i)
            assignments.append(names[i] + QLatin1String(" = ") + literals[i]);
        // The key quoted, as every value is, so that one prepared statement serves every row: a
        // statement on a table with large indexes takes far longer to prepare than to run.
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = '%4'")
                .arg(SQLNames::check(table.tableName()), assignments.join(QLatin1String(", ")),
                     SQLNames::check(table.primaryKeyName()), asString(key));
        engineWithinAction().sqlExecute(sql);
        OutputModule::show(sql);
        raiseOnEngineError();
        // A record that only believes its row exists (its key set by hand, or its row deleted)
        // would otherwise report a save that stored nothing.
        if (engine().changes() == 0)
            throw OVDatabaseException(QStringLiteral("%1 is not the ID of a valid record in the %2 table")
                                          .arg(key)
                                          .arg(table.tableName()));
    } catch (const std::exception&) {
        OVLog::reraise(std::current_exception(),
                       QStringLiteral("OVDatabase.UpdateRecord.%1.%2").arg(table.tableName()).arg(key));
    }
}

QString OVDatabase::asString(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return numberLiteral(value.toDouble());
    case QMetaType::Float:
        return numberLiteral(value.toFloat());
    case QMetaType::QString:
        return textLiteral(value.toString());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return platform::LocalDay::first(value.toDate()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QColor:
        throw OVDatabaseException(QStringLiteral("don't know how to represent a color in a string"));
    default:
        if (isObject(value.metaType()))
            throw OVDatabaseException(QStringLiteral("don't know how to represent an object in a string"));
        return {};
    }
}

QString OVDatabase::boundText(const QVariant& value)
{
    // What the engine reads a literal as: its quotes single again.
    return asString(value).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// ---- queries ----

QString OVDatabase::MakeSelect(const QString& tableName, const QString& columnList, const QString& condition)
{
    QString sql =
        QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + SQLNames::check(tableName);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

QString OVDatabase::MakeSelect(const QString& tableName, const QStringList& columns,
                               const platform::TextDictionary& conditions)
{
    QStringList tests;
    for (int i = 0; i < conditions.count(); ++i) {
        tests.append(SQLNames::check(conditions.key(i)) + QLatin1String(" = '") +
                     asString(conditions.valueAt(i)) + QLatin1Char('\''));
    }
    return MakeSelect(tableName, joined(columns, QStringLiteral(", ")), tests.join(QLatin1String(" AND ")));
}

OVDatabase::Cursor OVDatabase::SelectMany(const QString& tableName, const QStringList& columns,
                                          const QString& condition)
{
    return dbSQLSelect(MakeSelect(tableName, joined(columns, QStringLiteral(", ")), condition));
}

OVDatabase::Cursor OVDatabase::SelectMany(const QString& tableName, const QStringList& columns,
                                          const platform::TextDictionary& conditions)
{
    return dbSQLSelect(MakeSelect(tableName, columns, conditions));
}

OVDatabase::Cursor OVDatabase::SelectOne(const QString& tableName, const QStringList& columns,
                                         const platform::TextDictionary& conditions)
{
    return dbSQLSelect(MakeSelect(tableName, columns, conditions) + QStringLiteral(" LIMIT 1"));
}

// ---- direct engine access ----

void OVDatabase::dbSQLExecute(const QString& sql)
{
    engineWithinAction().sqlExecute(sql);
}

OVDatabase::Cursor OVDatabase::dbSQLSelect(const QString& sql)
{
    const std::lock_guard guard(lock);
    return engine().sqlSelect(sql);
}

OVDatabase::Cursor OVDatabase::dbSQLSelect(const QString& sql, const QVariantList& values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts.append(boundText(value));
    const std::lock_guard guard(lock);
    return engine().sqlSelect(sql, texts);
}

std::unique_ptr<platform::SQLiteDatabase::Walk> OVDatabase::dbSQLSelectWalk(const QString& sql)
{
    const std::lock_guard guard(lock);
    return engine().sqlSelectWalk(sql);
}

OVDatabase::Cursor OVDatabase::dbSQLSelectNext(platform::SQLiteDatabase::Walk& walk, int rowsAtOnce)
{
    const std::lock_guard guard(lock);
    return walk.next(rowsAtOnce);
}

bool OVDatabase::dbError()
{
    return engine().error();
}

int OVDatabase::dbErrorCode()
{
    return engine().errorCode();
}

int OVDatabase::dbExtendedErrorCode()
{
    return engine().extendedErrorCode();
}

QString OVDatabase::dbErrorMessage()
{
    return engine().errorMessage();
}

// ---- transactions ----

namespace {

QString savepointName(int level)
{
    return QStringLiteral("hm_level_%1").arg(level);
}

} // namespace

void OVDatabase::beginTransaction()
{
    // IMMEDIATE takes the write lock at once: a transaction that first reads and then writes
    // could otherwise meet another connection's writer half-way and fail without waiting.
    engineWithinAction().sqlExecute(myTransactionDepth == 0
                                        ? QStringLiteral("BEGIN IMMEDIATE")
                                        : QStringLiteral("SAVEPOINT ") + savepointName(myTransactionDepth));
    raiseOnEngineError();
    ++myTransactionDepth;
    myRollbackAnnouncements.resize(myTransactionDepth);
}

void OVDatabase::commitTransaction()
{
    // Nothing was begun: every statement has committed itself already.
    if (myTransactionDepth == 0)
        return;
    platform::SQLiteDatabase& connection = engineWithinAction();
    if (myTransactionDepth > 1) {
        connection.sqlExecute(QStringLiteral("RELEASE ") + savepointName(myTransactionDepth - 1));
        raiseOnEngineError();
        --myTransactionDepth;
        // The released part is now the enclosing part's, and goes back with it.
        const auto released = myRollbackAnnouncements.takeLast();
        myRollbackAnnouncements.last() += released;
        return;
    }
    connection.sqlExecute(QStringLiteral("COMMIT"));
    raiseOnEngineError();
    myTransactionDepth = 0;
    myRollbackAnnouncements.clear();
}

void OVDatabase::rollbackTransaction()
{
    QList<std::function<void()>> announcements;
    QString undo;
    if (myTransactionDepth > 1) {
        --myTransactionDepth;
        undo = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepointName(myTransactionDepth));
        announcements = myRollbackAnnouncements.takeLast();
    } else {
        myTransactionDepth = 0;
        undo = QStringLiteral("ROLLBACK");
        for (const auto& level : std::as_const(myRollbackAnnouncements))
            announcements += level;
        myRollbackAnnouncements.clear();
    }
    // After an error that ended the transaction already there is nothing left to undo.
    if (engine().inTransaction()) {
        engine().sqlExecute(undo);
        // Called while an error is on its way up: this one is logged, never raised over it.
        if (engine().error())
            OVLog::AddLogEntry(QStringLiteral("A transaction could not be rolled back: DB error: %1 - %2")
                                   .arg(engine().errorCode())
                                   .arg(engine().errorMessage()),
                               OVLogLevel::Warning);
    }
    for (auto announce = announcements.crbegin(); announce != announcements.crend(); ++announce) {
        try {
            (*announce)();
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("OVDatabase.rollbackTransaction"), false);
        }
    }
}

void OVDatabase::whenRolledBack(std::function<void()> announce)
{
    if (myRollbackAnnouncements.isEmpty() || !announce)
        return;
    myRollbackAnnouncements.last().append(std::move(announce));
}

QString OVDatabase::filePath() const
{
    return connSettings.databaseFile.isEmpty() ? connSettings.database : connSettings.databaseFile;
}

qint64 OVDatabase::changesMade() const
{
    return db && db->isConnected() ? db->totalChanges() : 0;
}

bool OVDatabase::saveTyping(const std::function<void()>& save)
{
    return myTypedSaves.run(shared_from_this(), save);
}

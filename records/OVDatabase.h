#pragma once

#include "platform/SQLiteDatabase.h"
#include "platform/TextDictionary.h"
#include "records/OVDatabaseConnectionSettings.h"
#include "records/OVTable.h"
#include "records/OVUnattendedWrite.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SQLiteDatabase;
class SQLiteRecordSet;
} // namespace platform

class OVRecord;

// Turns tables and records into SQL text and hands it to the engine. Every value goes
// through asString and is written between single quotes; identifiers come only from the
// tables' declared columns. The engine's particulars come from hooks that a binding
// (OVSQLiteDatabase) answers.
//
// A database is held by shared_ptr: tables keep theirs alive.
class OVDatabase : public std::enable_shared_from_this<OVDatabase> {
public:
    using Cursor = std::shared_ptr<platform::SQLiteRecordSet>;

    // Unconnected; a binding connects in its own constructor through connectOrFail.
    OVDatabase();
    virtual ~OVDatabase();
    OVDatabase(const OVDatabase&) = delete;
    OVDatabase& operator=(const OVDatabase&) = delete;

    // Connection.
    virtual bool ConnectDB(const OVDatabaseConnectionSettings& settings);
    virtual bool ConnectDB();
    virtual void dbClose();
    bool connected() const { return myConnected; }
    const OVDatabaseConnectionSettings& connectionSettings() const { return connSettings; }
    // Whether the file held no table when it was connected: only such a file gets the tables
    // its table classes declare. In a file that had tables, a missing one is reported as
    // damage (a level-4 entry naming the file and the table, or with checkTablesFirst the
    // failure of confirmTables) and not made.
    bool isNewFile() const { return myNewFile; }
    // For a file connected with checkTablesFirst that had tables: raises OVDatabaseException
    // (its cause naming the missing tables) when a table added since the connection is not in
    // the file, which is then left as it is. Otherwise the file is written to from now on:
    // its journal switches to write-ahead logging and the indexes held back are made. A switch
    // another program's lock refuses (one merely reading a file in the rollback journal's mode)
    // is told in the log and left to the next opening: the file opens all the same.
    void confirmTables();
    // Makes the indexes another program's lock refused since the connection, where the file
    // lets it now; those it refuses again stay owed, quietly, and any other failure is told as
    // the first was. Each is made aside, on a connection of its own (platform::SQLiteDatabase::
    // runAside), which never waits for another program's lock and gives way to every change of
    // this connection's: a turn begins one, and takes the outcome of the one before. Nothing
    // while a transaction is open, whose rollback would undo them. For an unattended turn
    // (OVUnattendedWrite), which holds the connection from waiting on the lock.
    void makeOwedIndexes();
    // Waits for the index being made aside and takes its outcome, as the next turn would: for a
    // caller that needs it made now.
    void awaitIndexMadeAside();
    // The engine connection; null before the first ConnectDB.
    std::shared_ptr<platform::SQLiteDatabase> connection() const { return db; }

    // Tables. addTable binds the table to this database, creates it when the file is new and
    // has no table of its name, then creates the indexes the table declares when they are
    // missing.
    virtual void addTable(OVTable& table);
    virtual void CreateTable(OVTable& table);
    virtual QString AssembleCreateString(OVTable& table, const platform::TextDictionary& columnTypes);
    virtual bool TableExists(const QString& name);
    virtual Cursor FieldSchema(const QString& tableName);
    virtual void RemoveTable(OVTable& table);
    // CREATE INDEX IF NOT EXISTS <table>_<name>_index ON <table>(<leading key>,<columns>),
    // followed by WHERE and the condition when there is one; opening a file that has the index
    // already is no error. In a file that was not new when connected, a missing index is told in
    // the log (a status entry naming the file and the index) before it is made, and one an
    // earlier version made otherwise (another key or condition) is told, dropped and made anew.
    virtual void CreateIndex(const QString& tableName, const OVTable::Index& index);

    // Rows. InsertRecord answers the new row's key. UpdateRecord raises when no row has the
    // record's key, so a save that stored nothing never passes for one that did.
    virtual int InsertRecord(OVTable& table, OVRecord& record);
    virtual void UpdateRecord(OVTable& table, OVRecord& record);
    // The value literal of one value, written between single quotes by every caller.
    virtual QString asString(const QVariant& value);
    // The text a parameter is bound to for the value: the one its literal stands for.
    QString boundText(const QVariant& value);

    // SELECT texts. Table and column names must be plain identifiers.
    virtual QString MakeSelect(const QString& tableName, const QString& columnList, const QString& condition);
    virtual QString MakeSelect(const QString& tableName, const QStringList& columns,
                               const platform::TextDictionary& conditions);
    virtual Cursor SelectMany(const QString& tableName, const QStringList& columns, const QString& condition);
    virtual Cursor SelectMany(const QString& tableName, const QStringList& columns,
                              const platform::TextDictionary& conditions);
    virtual Cursor SelectOne(const QString& tableName, const QStringList& columns,
                             const platform::TextDictionary& conditions);

    // Direct engine access; these leave the engine's error state to dbError and friends.
    virtual void dbSQLExecute(const QString& sql);
    // Runs one read-only statement under the insert-and-select lock; null when refused.
    virtual Cursor dbSQLSelect(const QString& sql);
    // The same for a text with a parameter ("?") for each value, each bound to its boundText:
    // the statement is prepared once, and its quoted texts are read as they are written (see
    // platform::SQLiteDatabase::sqlSelect).
    Cursor dbSQLSelect(const QString& sql, const QVariantList& values);
    // The same rows a batch at a time, each batch read under the lock (see
    // platform::SQLiteDatabase::Walk); null when refused.
    std::unique_ptr<platform::SQLiteDatabase::Walk> dbSQLSelectWalk(const QString& sql);
    Cursor dbSQLSelectNext(platform::SQLiteDatabase::Walk& walk, int rowsAtOnce);
    virtual bool dbError();
    virtual int dbErrorCode();
    virtual int dbExtendedErrorCode();
    virtual QString dbErrorMessage();
    // Raises the engine's error as "DB error: <code> - <message>" when the last operation
    // failed.
    void raiseOnEngineError();

    // Transactions, which nest: the first begin opens one and each later begin only counts
    // (a savepoint, so that an inner rollback undoes only its own part); the commit that
    // matches the first begin writes everything to the file at once. A commit with no begin
    // open does nothing: every statement has committed itself already. A failed begin or
    // commit raises; after a failed commit the caller rolls back. Rollback never raises.
    // Once the engine has rolled an open transaction back on its own (a full disk), a begin, a
    // commit and every write raise OVDatabaseException saying so until the caller has rolled
    // back every level: nothing of the action reaches the file outside its transaction.
    //
    // What a part that is rolled back announced to the views no longer holds: while a
    // transaction is open the records hand in, for each announcement, how to tell the views
    // what the file holds once that part is gone. A rollback tells them, latest first; a
    // failure there is logged.
    //
    // An action holds an OVUnitOfWork rather than pairing these calls by hand.
    virtual void beginTransaction();
    virtual void commitTransaction();
    virtual void rollbackTransaction();
    // Begins not yet matched by a commit or a rollback.
    int transactionDepth() const { return myTransactionDepth; }
    // Runs after a rollback that undoes the part open now; nothing happens without one.
    void whenRolledBack(std::function<void()> announce);
    // The data file's path.
    QString filePath() const;

    // Runs a save of what the user typed in a field (a note, a time) and answers whether it was
    // made. The first the file refuses waits out another program's lock and is told as any
    // change of the user's, in the words of any refused change. The text stays in its field
    // whatever happens, to be saved again at the next pause, at Done or as the field closes: so
    // once the file refused a write on the unattended road (OVUnattendedWrite) and until it takes
    // one, the saves are refused at once, the window never standing still for the lock at every
    // pause, and a cause told already goes to the debug log only. Raises nothing.
    bool saveTyping(const std::function<void()>& save);
    // What the unattended writes on this file have told the user (OVUnattendedWrite).
    OVUnattendedWrite::Told& refusalsTold() { return myRefusalsTold; }
    // The rows the connection has written so far; 0 without one.
    qint64 changesMade() const;

protected:
    // For a binding's constructor: connects with the settings or raises
    // "couldn't connect from DB constructor".
    void connectOrFail(const OVDatabaseConnectionSettings& settings);

    // Hooks a binding answers; unanswered they give nil, 0, false or empty text.
    virtual QString AutoIncrementTypeName() { return {}; }
    // Written after PRIMARY KEY of the key column: what keeps the engine from handing a
    // deleted row's key to a new row, whose orphan links it would inherit.
    virtual QString AutoIncrementKeyword() { return {}; }
    virtual bool Connect() { return false; }
    virtual void createMyTables() {}
    virtual int getAutoID(OVTable& table);
    virtual std::shared_ptr<platform::SQLiteDatabase> GetDatabase() { return nullptr; }
    virtual bool handleException() { return false; }
    virtual void SetupConnectionSettings(platform::SQLiteDatabase& connection,
                                         const OVDatabaseConnectionSettings& settings);
    virtual void translateTypes(const QStringList& types, QStringList& translated);

    // The engine connection, or NilObjectException before ConnectDB made one.
    platform::SQLiteDatabase& engine() const;
    // The engine connection for a statement that writes, or a begin or commit; raises while a
    // transaction is open here that the engine has already ended.
    platform::SQLiteDatabase& engineWithinAction() const;

    OVDatabaseConnectionSettings connSettings;
    std::shared_ptr<platform::SQLiteDatabase> db;
    // Keeps an insert and a query of two threads apart; never taken twice by one thread.
    std::mutex lock;

private:
    void createDeclaredIndexes(OVTable& table);
    // Makes the index, held back or owed; a failure is noted.
    void makeIndex(const QString& tableName, const OVTable::Index& index, bool owed);
    void buildIndex(const QString& tableName, const OVTable::Index& index, bool tellMaking);
    static QString indexName(const QString& tableName, const OVTable::Index& index);
    // The statements that make the index as this version declares it, where the file holds none
    // or one made otherwise, which is dropped first; none where it is made. With tell, the log
    // says which it is first.
    QStringList indexStatements(const QString& tableName, const OVTable::Index& index, bool tell);
    // The outcome of the index made aside, where it ended: owed again where the file was held or
    // the work gave way, told where it failed otherwise.
    void takeIndexMadeAside();
    Cursor storedIndex(const QString& name);
    // An index's failure is logged, but for another program's lock when the index is owed
    // already; one the lock refused is owed.
    void noteIndexFailure(const QString& tableName, const OVTable::Index& index, bool owedAlready);
    void logIndexFailure(const QString& tableName, const OVTable::Index& index, const QString& cause);
    void reportMissingTable(OVTable& table);
    bool holdsNoTable();
    void useWriteAheadLog();
    // Whether the engine's last failure was another connection's lock.
    bool refusedByLock() const;

    bool myConnected = false;
    int myTransactionDepth = 0;
    // One list for each open level of the transaction.
    QList<QList<std::function<void()>>> myRollbackAnnouncements;
    bool myNewFile = false;
    // An existing file opened with checkTablesFirst, until confirmTables: nothing is written.
    bool myHoldingWrites = false;
    QStringList myMissingTables;
    // Table name and index: held back until confirmTables; then those another program's lock
    // refused, owed until an unattended turn makes them.
    QList<std::pair<QString, OVTable::Index>> myHeldIndexes;
    QList<std::pair<QString, OVTable::Index>> myOwedIndexes;
    OVUnattendedWrite::Told myRefusalsTold;
    // The one being made aside.
    std::optional<std::pair<QString, OVTable::Index>> myIndexAside;
    OVUnattendedWrite myTypedSaves{QStringLiteral("OVDatabase.saveTyping"),
                                   OVUnattendedWrite::FirstTry::Waits};
};

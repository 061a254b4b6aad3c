#pragma once

#include "platform/SQLiteStatementCache.h"
#include "platform/SQLiteWorkAside.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <span>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SQLiteRecordSet;

// The framework's database object over one SQLite file, on the SQLite C API.
//
// A connection runs in autocommit mode with write-ahead logging and full sync, so every
// statement is in the file when it returns. A second connection that finds the file busy
// waits up to the busy timeout before it reports SQLITE_BUSY.
//
// Operations never raise: each one records the error state of its own outcome (cleared on
// success), which error(), errorCode(), extendedErrorCode() and errorMessage() report until
// the next operation.
class SQLiteDatabase final {
public:
    SQLiteDatabase();
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    void setDatabaseFile(const QString& path) { m_file = path; }
    const QString& databaseFile() const { return m_file; }

    // How a connection treats the file's journal: switched to write-ahead logging at once, or
    // left as it is, so that opening writes nothing to the file until useWriteAheadLog.
    enum class Journal { WriteAhead, AsItIs };

    // Opens the existing file; false (with the error state set) when it is missing or is
    // not a database the engine can use.
    bool connect(Journal journal = Journal::WriteAhead);
    // Switches the open file to write-ahead logging; false with the error state set.
    bool useWriteAheadLog();
    // Creates the file and opens it; false when it cannot be created.
    bool createDatabaseFile();
    bool isConnected() const { return m_db != nullptr; }
    void close();

    // Runs every statement of the text. A bare COMMIT (or END) while no transaction is open
    // does nothing and reports no error: every statement already committed itself.
    void sqlExecute(const QString& sql);
    // Runs one read-only statement and answers its rows; null when the engine refuses the
    // text, when it holds more than one statement or when the statement would change data.
    std::shared_ptr<SQLiteRecordSet> sqlSelect(const QString& sql);
    // The same for a text with a parameter ("?") for each value, bound to them in order as texts
    // (as the quoted literal of each would give it). The statement is compiled once and kept, its
    // quoted texts as they are written: the engine reads a partial index whose condition it holds
    // without compiling it again at each use, as it must where those texts are bound.
    std::shared_ptr<SQLiteRecordSet> sqlSelect(const QString& sql, const QStringList& values);
    // The rows of one read-only statement, read from the engine a batch at a time as they are
    // asked for, so that a walk over many rows holds no more than a batch. It must not
    // outlive the database object; the statement ends with it.
    class Walk;
    // Null (with the error state set) where sqlSelect would refuse the text.
    std::unique_ptr<Walk> sqlSelectWalk(const QString& sql);
    // Runs the statements of the text in one transaction on a connection of its own to the file,
    // on a thread of its own (SQLiteWorkAside), while this connection goes on: whatever this
    // connection executes (sqlExecute) has the work give way first, so that no change of the
    // program's waits for it. False, and nothing begun, while other work aside runs or its
    // outcome is not taken yet, or the connection is closed.
    bool runAside(const QString& sql);
    bool runningAside() const { return m_aside && !m_aside->ended(); }
    // The outcome of the work aside, once it ended, and only once; none while it runs.
    std::optional<SQLiteWorkAside::Outcome> asideOutcome();
    // Waits for the work aside to end on its own.
    void awaitAside();
    // The tables of the file: one row per table, its name in the first column.
    std::shared_ptr<SQLiteRecordSet> tableSchema();
    // The column description of one table (PRAGMA table_info): cid, name, type, notnull,
    // dflt_value, pk.
    std::shared_ptr<SQLiteRecordSet> fieldSchema(const QString& tableName);

    bool error() const { return m_errorCode != 0; }
    // The primary result code (SQLITE_CONSTRAINT is 19) and the extended one
    // (SQLITE_CONSTRAINT_UNIQUE is 2067); 0 after a successful operation.
    int errorCode() const { return m_errorCode; }
    int extendedErrorCode() const { return m_extendedErrorCode; }
    const QString& errorMessage() const { return m_errorMessage; }

    long long lastRowID() const;
    // Rows that the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // Rows that every INSERT, UPDATE and DELETE of this connection has changed since it opened:
    // it moves only when the file took a write.
    qint64 totalChanges() const;
    // Whether a transaction is open (autocommit is off).
    bool inTransaction() const;

    // How long a statement waits for another connection's lock, in milliseconds.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Settings the framework's database object carries; SQLite has no use for them.
    QString userName;
    QString host;
    QString databaseName;
    QString password;

    // A function that the SQL text of this connection calls by name with that many arguments,
    // defined for every connection the object opens from now on. Each argument comes as a
    // query hands values back (text, nil for SQL NULL); a whole number it answers goes to the
    // engine as an integer, nil as SQL NULL, anything else as text. Equal arguments must give
    // equal answers, and what it raises fails the statement.
    using Function = std::function<QVariant(const QVariantList& arguments)>;
    bool defineFunction(const QString& name, int argumentCount, Function function);

    // An aggregate function (one answer for each group of rows), defined for every connection
    // the object opens from now on. A fresh Aggregate is made for each group. step sees each
    // row's arguments as the UTF-8 text a query hands values back in (an integer in plain
    // decimal), a null view for SQL NULL; the views hold no copy of a stored text and are valid
    // for that call only, so that adding up a large table costs little more than the engine's
    // own sum. result answers as a defined function does. What either raises fails the
    // statement.
    class Aggregate {
    public:
        virtual ~Aggregate() = default;
        virtual void step(std::span<const QByteArrayView> arguments) = 0;
        virtual QVariant result() = 0;
    };
    using AggregateMaker = std::function<std::unique_ptr<Aggregate>()>;
    bool defineAggregate(const QString& name, int argumentCount, AggregateMaker make);

    // Where the file stands, as this connection sees it: two marks are equal only when nothing
    // was committed in between, through this connection or another (a change rolled back
    // counts as one), so that what was read from the file may be used again until then. Marks
    // of two connections, of one connection opened again, or taken without a connection, never
    // are.
    struct ChangeMark {
        quint64 connection = 0;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        qint64 changes = -1;
        bool operator==(const ChangeMark& other) const;
    };
    ChangeMark changeMark();

    // Receives every statement text exactly as it is handed to the engine (a COMMIT with no
    // transaction open and a text the binding refuses are not).
    using StatementObserver = std::function<void(const QString&)>;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct DefinedFunction {
        int argumentCount = 0;
        // Shared, so the engine's pointer stays valid whatever happens to the map. One of the
        // two is set.
        std::shared_ptr<Function> function;
        std::shared_ptr<AggregateMaker> aggregate;
    };

    bool open(int flags, Journal journal);
    bool install(const QString& name, const DefinedFunction& defined);
    bool define(const QString& name, const DefinedFunction& defined);
    bool configure(Journal journal);
    void clearError();
    void takeError();
    void setError(int code, const QString& message);
    void notify(const QString& sql) const;
    std::shared_ptr<SQLiteRecordSet> query(const QString& sql, bool readOnlyOnly);
    // A statement of the cache, or the caller's own, with its rows read.
    std::shared_ptr<SQLiteRecordSet> rowsOf(sqlite3_stmt* statement, bool readOnlyOnly);
    // Clears the error state and checks the text for a statement; its UTF-8 bytes in text.
    bool checkText(const QString& sql, QByteArray& text);
    // The one statement of the text, prepared afresh; null with the error state set.
    Statement prepareQuery(const QByteArray& text, bool readOnlyOnly);
    bool isOnlyStatement(const char* tail, const char* end);
    std::shared_ptr<SQLiteRecordSet> collectRows(sqlite3_stmt* statement);
    bool stepToEnd(sqlite3_stmt* statement);

    QString m_file;
    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 5000;
    int m_errorCode = 0;
    int m_extendedErrorCode = 0;
    QString m_errorMessage;
    StatementObserver m_observer;
    SQLiteStatementCache m_statements;
    std::unique_ptr<SQLiteWorkAside> m_aside;
    std::map<QString, DefinedFunction> m_functions;
    // Which opening of a connection this is, among every opening in the process; 0 while closed.
    quint64 m_connection = 0;
};

class SQLiteDatabase::Walk final {
public:
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The next rows, at most that many; null when there are no more, and also when the engine
    // failed on the way, which sets the database's error state.
    std::shared_ptr<SQLiteRecordSet> next(int rowsAtOnce);

private:
    friend class SQLiteDatabase;
    Walk(SQLiteDatabase& database, Statement statement);

    SQLiteDatabase& m_database;
    Statement m_statement;
    QStringList m_names;
    bool m_done = false;
};

} // namespace platform

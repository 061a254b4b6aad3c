#include "platform/SQLiteDatabase.h"

#include "platform/SQLiteRecordSet.h"

#include <QByteArray>
#include <QLocale>
#include <charconv>
#include <sqlite3.h>

namespace platform {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// COMMIT and its synonyms, alone in the text.
bool isBareCommit(const QByteArray& text)
{
    QByteArray word = text.trimmed();
    while (word.endsWith(';'))
        word = word.chopped(1).trimmed();
    word = word.toUpper().simplified();
    return word == "COMMIT" || word == "END" || word == "COMMIT TRANSACTION" || word == "END TRANSACTION";
}

// The engine writes a REAL as text with 15 significant digits, which can lose the last
// bits; then the shortest text that reads back as the same number is given instead.
QString realText(sqlite3_stmt* statement, int column)
{
    const double value = sqlite3_column_double(statement, column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const QString engineText = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    bool ok = false;
    if (engineText.toDouble(&ok) == value && ok)
        return engineText;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Appends one cell's value as UTF-8 text. A blob's bytes are taken as text.
void appendCell(sqlite3_stmt* statement, int column, SQLiteRecordSet::Builder& rows)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        rows.appendNull();
        break;
    case SQLITE_INTEGER: { // plain decimal, as the engine writes it, without its conversion
        char digits[24];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column)).ptr;
        rows.appendCell(digits, static_cast<int>(end - digits));
        break;
    }
    case SQLITE_FLOAT: {
        const QByteArray text = realText(statement, column).toUtf8();
        rows.appendCell(text.constData(), static_cast<int>(text.size()));
        break;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        rows.appendCell(text, sqlite3_column_bytes(statement, column));
        break;
    }
    }
}

QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

bool SQLiteDatabase::connect(Journal journal)
{
    return open(SQLITE_OPEN_READWRITE, journal);
}

bool SQLiteDatabase::createDatabaseFile()
{
    return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Journal::WriteAhead);
}

bool SQLiteDatabase::open(int flags, Journal journal)
{
    close();
    clearError();
    const QByteArray path = m_file.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (m_db)
            takeError();
        else
            setError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        close();
        return false;
    }
    if (!configure(journal)) {
        close();
        return false;
    }
    return true;
}

// Every statement commits on its own and is on disk when it returns.
bool SQLiteDatabase::configure(Journal journal)
{
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    if (sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError();
        return false;
    }
    return journal == Journal::AsItIs || useWriteAheadLog();
}

// WAL makes each commit one append to the log instead of a rewrite of the journal. Switching
// writes the file's header.
bool SQLiteDatabase::useWriteAheadLog()
{
    clearError();
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("no database connection"));
        return false;
    }
    if (sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        takeError();
        return false;
    }
    return true;
}

void SQLiteDatabase::close()
{
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SQLiteDatabase::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

void SQLiteDatabase::clearError()
{
    m_errorCode = 0;
    m_extendedErrorCode = 0;
    m_errorMessage.clear();
}

void SQLiteDatabase::takeError()
{
    m_extendedErrorCode = sqlite3_extended_errcode(m_db);
    m_errorCode = m_extendedErrorCode & 0xff;
    m_errorMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (m_errorCode == SQLITE_OK) // an error the handle did not record; never report success
        setError(SQLITE_ERROR, m_errorMessage);
}

void SQLiteDatabase::setError(int code, const QString& message)
{
    m_errorCode = code & 0xff;
    m_extendedErrorCode = code;
    m_errorMessage = message;
}

void SQLiteDatabase::notify(const QString& sql) const
{
    if (m_observer)
        m_observer(sql);
}

void SQLiteDatabase::sqlExecute(const QString& sql)
{
    clearError();
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("no database connection"));
        return;
    }
    const QByteArray text = sql.toUtf8();
    // The engine would stop reading at a NUL and run only the front of the text.
    if (text.contains('\0')) {
        setError(SQLITE_ERROR, QStringLiteral("statement text holds a NUL byte"));
        return;
    }
    if (isBareCommit(text) && sqlite3_get_autocommit(m_db))
        return;
    notify(sql);
    if (const SQLiteStatementCache::Use cached = m_statements.take(m_db, text)) {
        stepToEnd(cached.get());
        return;
    }
    const char* tail = text.constData();
    const char* const end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &raw, &tail) != SQLITE_OK) {
            takeError();
            return;
        }
        const Statement statement(raw);
        if (statement && !stepToEnd(statement.get())) // no statement: only blanks or a comment were left
            return;
    }
}

bool SQLiteDatabase::stepToEnd(sqlite3_stmt* statement)
{
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        takeError();
        return false;
    }
    return true;
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::sqlSelect(const QString& sql)
{
    return query(sql, true);
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::query(const QString& sql, bool readOnlyOnly)
{
    clearError();
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("no database connection"));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    if (text.contains('\0')) {
        setError(SQLITE_ERROR, QStringLiteral("statement text holds a NUL byte"));
        return nullptr;
    }
    notify(sql);
    if (const SQLiteStatementCache::Use cached = m_statements.take(m_db, text)) {
        if (readOnlyOnly && !sqlite3_stmt_readonly(cached.get())) {
            setError(SQLITE_ERROR, QStringLiteral("a query must not change the database"));
            return nullptr;
        }
        return collectRows(cached.get());
    }
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
        takeError();
        return nullptr;
    }
    const Statement statement(raw);
    if (!statement) {
        setError(SQLITE_ERROR, QStringLiteral("not an SQL statement"));
        return nullptr;
    }
    if (!isOnlyStatement(tail, text.constData() + text.size())) {
        setError(SQLITE_ERROR, QStringLiteral("a query must be a single statement"));
        return nullptr;
    }
    if (readOnlyOnly && !sqlite3_stmt_readonly(statement.get())) {
        setError(SQLITE_ERROR, QStringLiteral("a query must not change the database"));
        return nullptr;
    }
    return collectRows(statement.get());
}

// Whether the rest of a text after its first statement holds no further statement.
bool SQLiteDatabase::isOnlyStatement(const char* tail, const char* end)
{
    if (tail >= end)
        return true;
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &raw, nullptr);
    const Statement next(raw);
    return rc == SQLITE_OK && !next;
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::collectRows(sqlite3_stmt* statement)
{
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    SQLiteRecordSet::Builder rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            appendCell(statement, i, rows);
    }
    if (rc != SQLITE_DONE) {
        takeError();
        return nullptr;
    }
    return rows.finish(std::move(names));
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::tableSchema()
{
    return query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), false);
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::fieldSchema(const QString& tableName)
{
    return query(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(tableName)), false);
}

long long SQLiteDatabase::lastRowID() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SQLiteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool SQLiteDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

} // namespace platform

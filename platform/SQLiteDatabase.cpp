#include "platform/SQLiteDatabase.h"

#include "platform/SQLiteRecordSet.h"
#include "platform/SafeFileHandle.h"

#include <QByteArray>
#include <QLocale>
#include <QVarLengthArray>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <list>
#include <sqlite3.h>

namespace platform {

namespace {

// The engine's words for a file it cannot open, and why.
QString cantOpen(const QString& cause)
{
    return QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)) + QStringLiteral(": ") + cause;
}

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
QByteArray realText(double value, const unsigned char* engineText, int bytes)
{
    const QByteArray text(reinterpret_cast<const char*>(engineText), bytes);
    bool ok = false;
    if (text.toDouble(&ok) == value && ok)
        return text;
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Hands take the value's UTF-8 text as every query hands values back: an integer in plain
// decimal (as the engine writes it, without its conversion), a REAL as realText, text and a
// blob's bytes as they are; SQL NULL as a size of -1. Both the cells of a query and the
// arguments of a function are read so. The text lives only for the call.
template <typename Value, typename Take> void withValueText(const Value& value, const Take& take)
{
    switch (value.type()) {
    case SQLITE_NULL:
        take(nullptr, -1);
        break;
    case SQLITE_INTEGER: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.integer()).ptr;
        take(digits, static_cast<int>(end - digits));
        break;
    }
    case SQLITE_FLOAT: {
        const double number = value.real();
        const QByteArray text = realText(number, value.text(), value.bytes());
        take(text.constData(), static_cast<int>(text.size()));
        break;
    }
    default: {
        // The text before its size, as the engine asks.
        const auto* text = reinterpret_cast<const char*>(value.text());
        take(text, value.bytes());
        break;
    }
    }
}

struct ColumnValue {
    sqlite3_stmt* statement;
    int column;
    int type() const { return sqlite3_column_type(statement, column); }
    sqlite3_int64 integer() const { return sqlite3_column_int64(statement, column); }
    double real() const { return sqlite3_column_double(statement, column); }
    const unsigned char* text() const { return sqlite3_column_text(statement, column); }
    int bytes() const { return sqlite3_column_bytes(statement, column); }
};

struct ArgumentValue {
    sqlite3_value* value;
    int type() const { return sqlite3_value_type(value); }
    sqlite3_int64 integer() const { return sqlite3_value_int64(value); }
    double real() const { return sqlite3_value_double(value); }
    const unsigned char* text() const { return sqlite3_value_text(value); }
    int bytes() const { return sqlite3_value_bytes(value); }
};

// Appends one cell's value as UTF-8 text. A blob's bytes are taken as text.
void appendCell(sqlite3_stmt* statement, int column, SQLiteRecordSet::Builder& rows)
{
    withValueText(ColumnValue{statement, column}, [&rows](const char* text, int size) {
        if (size < 0)
            rows.appendNull();
        else
            rows.appendCell(text, size);
    });
}

QVariant argument(sqlite3_value* value)
{
    QVariant result;
    withValueText(ArgumentValue{value}, [&result](const char* text, int size) {
        if (size >= 0)
            result = QString::fromUtf8(text ? text : "", size);
    });
    return result;
}

QStringList columnNames(sqlite3_stmt* statement)
{
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    return names;
}

// Steps the statement for at most that many rows, appending their cells; the rows read, or -1
// when the engine failed (its error then stands on the connection).
int stepRows(sqlite3_stmt* statement, int most, SQLiteRecordSet::Builder& rows)
{
    const int columns = sqlite3_column_count(statement);
    int read = 0;
    while (read < most) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return -1;
        for (int i = 0; i < columns; ++i)
            appendCell(statement, i, rows);
        ++read;
    }
    return read;
}

// A defined function's answer to the engine: nil as SQL NULL, a whole number as an integer,
// anything else as text.
void giveResult(sqlite3_context* context, const QVariant& result)
{
    if (result.isNull()) {
        sqlite3_result_null(context);
    } else if (result.typeId() == QMetaType::LongLong || result.typeId() == QMetaType::Int) {
        sqlite3_result_int64(context, result.toLongLong());
    } else {
        const QByteArray text = result.toString().toUtf8();
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// Runs a defined function for the engine; what it raises becomes the statement's error.
void callFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto& function = *static_cast<const SQLiteDatabase::Function*>(sqlite3_user_data(context));
    try {
        QVariantList arguments;
        arguments.reserve(count);
        for (int i = 0; i < count; ++i)
            arguments.append(argument(values[i]));
        giveResult(context, function(arguments));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// The arguments of one call as withValueText gives them, kept for the whole call: a stored
// text is viewed where the engine holds it; a number's text (an integer's 20 characters at the
// most, a REAL's shortest form 24) is written here.
class ArgumentTexts final {
public:
    ArgumentTexts(int count, sqlite3_value** values) : myViews(count), myWritten(count)
    {
        for (int i = 0; i < count; ++i) {
            const int type = sqlite3_value_type(values[i]);
            withValueText(ArgumentValue{values[i]}, [this, i, type](const char* text, int size) {
                if (size < 0) {
                    // SQL NULL. Set all the same: the array leaves a plain type uninitialised.
                    myViews[i] = QByteArrayView();
                } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                    myViews[i] = QByteArrayView(text, size);
                } else if (size <= int(myWritten[i].size())) {
                    std::memcpy(myWritten[i].data(), text, size_t(size));
                    myViews[i] = QByteArrayView(myWritten[i].data(), size);
                } else {
                    myLonger.emplace_back(text, size);
                    myViews[i] = myLonger.back();
                }
            });
        }
    }

    std::span<const QByteArrayView> views() const { return {myViews.constData(), size_t(myViews.size())}; }

private:
    QVarLengthArray<QByteArrayView, 8> myViews;
    QVarLengthArray<std::array<char, 32>, 8> myWritten;
    // Room for a longer number's text, which no value of the engine has.
    std::list<QByteArray> myLonger;
};

// The state of an aggregate for one group, kept by the engine in the group's context.
SQLiteDatabase::Aggregate** groupState(sqlite3_context* context, bool make)
{
    return static_cast<SQLiteDatabase::Aggregate**>(
        sqlite3_aggregate_context(context, make ? int(sizeof(SQLiteDatabase::Aggregate*)) : 0));
}

const SQLiteDatabase::AggregateMaker& makerOf(sqlite3_context* context)
{
    return *static_cast<const SQLiteDatabase::AggregateMaker*>(sqlite3_user_data(context));
}

void stepAggregate(sqlite3_context* context, int count, sqlite3_value** values)
{
    SQLiteDatabase::Aggregate** state = groupState(context, true);
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    try {
        if (!*state)
            *state = makerOf(context)().release();
        (*state)->step(ArgumentTexts(count, values).views());
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// The engine calls this once for every group it began, also when the statement ends early, so
// the group's state always goes here.
void finishAggregate(sqlite3_context* context)
{
    SQLiteDatabase::Aggregate** state = groupState(context, false);
    std::unique_ptr<SQLiteDatabase::Aggregate> owned(state ? *state : nullptr);
    try {
        // A group without rows (an aggregate over an empty table) answers as a fresh one.
        if (!owned)
            owned = makerOf(context)();
        giveResult(context, owned->result());
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Every opening of a connection in the process gets a number of its own, so that no mark of
// one is ever taken for a mark of another.
quint64 nextConnection()
{
    static std::atomic<quint64> openings{0};
    return ++openings;
}

// The one integer a statement answers; -1 when it answers none.
qint64 singleInteger(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

void SQLiteDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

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
    // The engine would wait on a pipe in the file's place, and write the user's work into a
    // device that a link leads to.
    if (const QString notAFile = SafeFileHandle::notAFileCause(m_file); !notAFile.isEmpty()) {
        setError(SQLITE_CANTOPEN, cantOpen(notAFile));
        return false;
    }
    // The engine says only that it cannot open a file it may not read: the program's own open,
    // which never waits, tells why. A file that is not there yet is the engine's to make.
    // Closing a descriptor drops every lock this process holds on the file, so these opens come
    // before this connection's own; the program keeps one connection to a file.
    if (const SafeFileHandle probe(m_file, O_RDONLY); !probe.isOpen() && probe.error() != ENOENT) {
        setError(SQLITE_CANTOPEN, cantOpen(probe.cause()));
        return false;
    }
    // The engine's own files beside it stop it in the same words, and the user would look at
    // the wrong file (one of another user's, left by a copy started with sudo): named here.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = m_file + QLatin1String(suffix);
        if (const SafeFileHandle probe(companion, O_RDONLY); !probe.isOpen() && probe.error() != ENOENT) {
            setError(SQLITE_CANTOPEN, cantOpen(companion + QStringLiteral(": ") + probe.cause()));
            return false;
        }
    }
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
    m_connection = nextConnection();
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
    for (const auto& [name, defined] : m_functions) {
        if (!install(name, defined)) {
            takeError();
            return false;
        }
    }
    return journal == Journal::AsItIs || useWriteAheadLog();
}

bool SQLiteDatabase::install(const QString& name, const DefinedFunction& defined)
{
    const QByteArray utf8 = name.toUtf8();
    if (defined.aggregate) {
        return sqlite3_create_function_v2(m_db, utf8.constData(), defined.argumentCount,
                                          SQLITE_UTF8 | SQLITE_DETERMINISTIC, defined.aggregate.get(),
                                          nullptr, &stepAggregate, &finishAggregate, nullptr) == SQLITE_OK;
    }
    return sqlite3_create_function_v2(m_db, utf8.constData(), defined.argumentCount,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, defined.function.get(),
                                      &callFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SQLiteDatabase::defineFunction(const QString& name, int argumentCount, Function function)
{
    return define(name, {argumentCount, std::make_shared<Function>(std::move(function)), nullptr});
}

bool SQLiteDatabase::defineAggregate(const QString& name, int argumentCount, AggregateMaker make)
{
    return define(name, {argumentCount, nullptr, std::make_shared<AggregateMaker>(std::move(make))});
}

bool SQLiteDatabase::define(const QString& name, const DefinedFunction& defined)
{
    clearError();
    m_functions.insert_or_assign(name, defined);
    if (m_db && !install(name, defined)) {
        takeError();
        return false;
    }
    return true;
}

bool SQLiteDatabase::ChangeMark::operator==(const ChangeMark& other) const
{
    return connection != 0 && connection == other.connection && dataVersion >= 0 &&
           dataVersion == other.dataVersion && schemaVersion >= 0 && schemaVersion == other.schemaVersion &&
           changes == other.changes;
}

SQLiteDatabase::ChangeMark SQLiteDatabase::changeMark()
{
    if (!m_db)
        return {};
    // data_version moves with what other connections commit, schema_version with every change
    // of the layout, and the count of changed rows with what this connection writes.
    static constexpr const char* kData = "PRAGMA data_version";
    static constexpr const char* kSchema = "PRAGMA schema_version";
    notify(QString::fromLatin1(kData));
    const qint64 data = singleInteger(m_db, kData);
    notify(QString::fromLatin1(kSchema));
    const qint64 schema = singleInteger(m_db, kSchema);
    return {m_connection, data, schema, qint64(sqlite3_total_changes64(m_db))};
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

bool SQLiteDatabase::runAside(const QString& sql)
{
    if (!m_db || m_aside)
        return false;
    m_aside = std::make_unique<SQLiteWorkAside>(m_file, sql);
    return true;
}

std::optional<SQLiteWorkAside::Outcome> SQLiteDatabase::asideOutcome()
{
    if (!m_aside || !m_aside->ended())
        return std::nullopt;
    const SQLiteWorkAside::Outcome outcome = m_aside->outcome();
    m_aside.reset();
    return outcome;
}

void SQLiteDatabase::awaitAside()
{
    if (m_aside)
        m_aside->outcome();
}

void SQLiteDatabase::close()
{
    // What runs aside is rolled back; whoever began it begins it again on a later connection.
    m_aside.reset();
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_connection = 0;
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
    // "unable to open database file" names no cause; the system's reason is the cause (the
    // folder is missing, a folder stands where the journal goes).
    if (const int reason = sqlite3_system_errno(m_db); m_errorCode == SQLITE_CANTOPEN && reason != 0)
        m_errorMessage = cantOpen(QString::fromLocal8Bit(std::strerror(reason)));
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
    // A change of the program's never waits for what runs aside.
    if (m_aside)
        m_aside->giveWay();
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
    QByteArray text;
    if (!checkText(sql, text))
        return nullptr;
    if (const SQLiteStatementCache::Use cached = m_statements.take(m_db, text))
        return rowsOf(cached.get(), readOnlyOnly);
    const Statement statement = prepareQuery(text, readOnlyOnly);
    return statement ? collectRows(statement.get()) : nullptr;
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::sqlSelect(const QString& sql, const QStringList& values)
{
    QByteArray text;
    if (!checkText(sql, text))
        return nullptr;
    std::vector<QByteArray> bound;
    bound.reserve(values.size());
    for (const QString& value : values)
        bound.push_back(value.toUtf8());
    if (const SQLiteStatementCache::Use cached = m_statements.takeBound(m_db, text, bound))
        return rowsOf(cached.get(), true);
    const Statement statement = prepareQuery(text, true);
    if (!statement)
        return nullptr;
    if (sqlite3_bind_parameter_count(statement.get()) != static_cast<int>(bound.size())) {
        setError(SQLITE_RANGE, QStringLiteral("the statement has %1 parameters for %2 values")
                                   .arg(sqlite3_bind_parameter_count(statement.get()))
                                   .arg(bound.size()));
        return nullptr;
    }
    const SQLiteStatementCache::Use use(statement.get(), std::move(bound));
    return collectRows(use.get());
}

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::rowsOf(sqlite3_stmt* statement, bool readOnlyOnly)
{
    if (readOnlyOnly && !sqlite3_stmt_readonly(statement)) {
        setError(SQLITE_ERROR, QStringLiteral("a query must not change the database"));
        return nullptr;
    }
    return collectRows(statement);
}

bool SQLiteDatabase::checkText(const QString& sql, QByteArray& text)
{
    clearError();
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("no database connection"));
        return false;
    }
    text = sql.toUtf8();
    if (text.contains('\0')) {
        setError(SQLITE_ERROR, QStringLiteral("statement text holds a NUL byte"));
        return false;
    }
    notify(sql);
    return true;
}

SQLiteDatabase::Statement SQLiteDatabase::prepareQuery(const QByteArray& text, bool readOnlyOnly)
{
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
        takeError();
        return nullptr;
    }
    Statement statement(raw);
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
    return statement;
}

std::unique_ptr<SQLiteDatabase::Walk> SQLiteDatabase::sqlSelectWalk(const QString& sql)
{
    QByteArray text;
    if (!checkText(sql, text))
        return nullptr;
    // A statement of its own, never the cache's: a walk may last while other queries of the
    // same shape run.
    Statement statement = prepareQuery(text, true);
    if (!statement)
        return nullptr;
    return std::unique_ptr<Walk>(new Walk(*this, std::move(statement)));
}

SQLiteDatabase::Walk::Walk(SQLiteDatabase& database, Statement statement)
    : m_database(database), m_statement(std::move(statement)), m_names(columnNames(m_statement.get()))
{
}

SQLiteDatabase::Walk::~Walk() = default;

std::shared_ptr<SQLiteRecordSet> SQLiteDatabase::Walk::next(int rowsAtOnce)
{
    if (m_done)
        return nullptr;
    m_database.clearError();
    SQLiteRecordSet::Builder rows;
    const int read = stepRows(m_statement.get(), rowsAtOnce, rows);
    if (read < rowsAtOnce) {
        m_done = true;
        if (read < 0) {
            m_database.takeError();
            return nullptr;
        }
    }
    return read > 0 ? rows.finish(m_names) : nullptr;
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
    SQLiteRecordSet::Builder rows;
    if (stepRows(statement, std::numeric_limits<int>::max(), rows) < 0) {
        takeError();
        return nullptr;
    }
    return rows.finish(columnNames(statement));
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

qint64 SQLiteDatabase::totalChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

bool SQLiteDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

} // namespace platform

#include "platform/SQLiteStatementCache.h"

#include <sqlite3.h>

namespace platform {

namespace {

// Enough for the program's statement shapes; past it the cache starts over.
constexpr qsizetype kMaxShapes = 200;

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The index just past a quoted name or literal opened at `at` and closed by `close`, whose
// doubled closing character stands for itself; -1 when it does not end.
qsizetype endOfQuoted(const QByteArray& text, qsizetype at, char close)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] != close)
            continue;
        if (i + 1 < text.size() && text[i + 1] == close && close != ']') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// Only statements that read or write rows are served; schema statements keep their texts.
bool isRowStatement(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    qsizetype length = 0;
    while (length < trimmed.size() && isNameChar(trimmed[length]))
        ++length;
    const QByteArray word = trimmed.left(length).toUpper();
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

bool onlyBlanksFrom(const char* tail)
{
    for (; *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';')
            return false;
    }
    return true;
}

} // namespace

SQLiteStatementCache::Use::Use(sqlite3_stmt* statement, std::vector<QByteArray> literals)
    : m_statement(statement), m_literals(std::move(literals))
{
    for (size_t i = 0; i < m_literals.size(); ++i) {
        const QByteArray& literal = m_literals[i];
        sqlite3_bind_text(m_statement, static_cast<int>(i + 1), literal.constData(),
                          static_cast<int>(literal.size()), SQLITE_STATIC);
    }
}

SQLiteStatementCache::Use::Use(Use&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_literals(std::move(other.m_literals))
{
}

SQLiteStatementCache::Use::~Use()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SQLiteStatementCache::~SQLiteStatementCache()
{
    clear();
}

void SQLiteStatementCache::clear()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
}

bool SQLiteStatementCache::split(const QByteArray& text, QByteArray& shape, std::vector<QByteArray>& literals)
{
    shape.clear();
    shape.reserve(text.size());
    literals.clear();
    const char* const data = text.constData();
    const qsizetype size = text.size();
    qsizetype copied = 0; // text before this index is in the shape already
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '\'') {
            const qsizetype end = endOfQuoted(text, i, '\'');
            if (end < 0)
                return false;
            // x'0A' is a blob literal, not text: it stays in the shape.
            const bool blob =
                i > 0 && (data[i - 1] == 'x' || data[i - 1] == 'X') && (i < 2 || !isNameChar(data[i - 2]));
            if (!blob) {
                shape.append(data + copied, i - copied).append('?');
                QByteArray literal(data + i + 1, end - i - 2);
                if (literal.contains('\''))
                    literal.replace("''", "'");
                literals.push_back(std::move(literal));
                copied = end;
            }
            i = end;
        } else if (c == '"' || c == '`' || c == '[') {
            i = endOfQuoted(text, i, c == '[' ? ']' : c);
            if (i < 0)
                return false;
        } else if (c == '-' && i + 1 < size && data[i + 1] == '-') {
            const qsizetype end = text.indexOf('\n', i);
            i = end < 0 ? size : end + 1;
        } else if (c == '/' && i + 1 < size && data[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '?' || c == ':' || c == '@' || c == '$') {
            return false; // parameters of the text's own
        } else {
            ++i;
        }
    }
    shape.append(data + copied, size - copied);
    return true;
}

std::optional<sqlite3_stmt*> SQLiteStatementCache::compile(sqlite3* db, const QByteArray& shape,
                                                           qsizetype literalCount)
{
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // A shape that fails to compile now (its table not made yet, say) may compile later,
    // so that is not remembered; what follows from the text alone is.
    if (sqlite3_prepare_v2(db, shape.constData(), static_cast<int>(shape.size()), &raw, &tail) != SQLITE_OK ||
        !raw) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    bool served = onlyBlanksFrom(tail) && sqlite3_bind_parameter_count(raw) == literalCount;
    for (int i = 0; served && i < sqlite3_column_count(raw); ++i)
        served = !QByteArray(sqlite3_column_name(raw, i)).contains('?');
    if (!served) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return raw;
}

SQLiteStatementCache::Use SQLiteStatementCache::take(sqlite3* db, const QByteArray& text)
{
    QByteArray shape;
    std::vector<QByteArray> literals;
    if (!isRowStatement(text) || !split(text, shape, literals))
        return {};
    return served(db, shape, std::move(literals));
}

SQLiteStatementCache::Use SQLiteStatementCache::takeBound(sqlite3* db, const QByteArray& text,
                                                          std::vector<QByteArray> values)
{
    // A shape split from a text is such a text too, its literals its values: the two share one
    // statement wherever they are written alike.
    if (!isRowStatement(text))
        return {};
    return served(db, text, std::move(values));
}

SQLiteStatementCache::Use SQLiteStatementCache::served(sqlite3* db, const QByteArray& shape,
                                                       std::vector<QByteArray> values)
{
    auto found = m_statements.constFind(shape);
    if (found == m_statements.constEnd()) {
        const std::optional<sqlite3_stmt*> compiled =
            compile(db, shape, static_cast<qsizetype>(values.size()));
        if (!compiled)
            return {};
        if (m_statements.size() >= kMaxShapes)
            clear();
        found = m_statements.insert(shape, *compiled);
    }
    if (!*found || sqlite3_bind_parameter_count(*found) != static_cast<int>(values.size()))
        return {};
    return Use(*found, std::move(values));
}

} // namespace platform

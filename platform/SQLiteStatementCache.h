#pragma once

#include <QByteArray>
#include <QHash>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The record layer writes every value into its SQL text as a quoted literal, so two loads of
// two rows are two different texts. This cache compiles a statement once per shape: the
// quoted text literals become parameters and are bound on each use, which gives the same
// values as the literals (text, no affinity) without parsing the text again.
//
// A text is served only where the shape with its literals bound reads and writes the same rows and
// values, under the same column names, as the text itself: one SELECT, INSERT, UPDATE, DELETE or
// REPLACE statement, no parameters of its own, and no literal where SQLite would take it for a name or
// where a parameter is not allowed (those shapes do not compile). A statement whose result columns would be
// named after a literal is not served either, since the parameter would rename the column. The two need
// not run alike: SQLite plans the shape for its parameters, not for the values bound, so its plan and the
// time it takes can differ from the text's. The engine reads a partial index only for a WHERE that holds
// its condition, and a condition's quoted text matches a parameter only by its bound value: such a shape
// is compiled again at each use, once its values are bound, and serves no faster than the text.
//
// A text that has parameters of its own, with its values apart, is served as it stands: its quoted
// texts stay in it, so that the engine matches them with a partial index's condition once, when
// the statement is compiled.
class SQLiteStatementCache final {
public:
    // A statement taken from the cache with its literals bound; reset and unbound when it
    // goes out of scope, ready for the next use.
    class Use final {
    public:
        Use() = default;
        explicit Use(sqlite3_stmt* statement, std::vector<QByteArray> literals);
        ~Use();
        Use(Use&& other) noexcept;
        Use& operator=(Use&&) = delete;
        Use(const Use&) = delete;

        sqlite3_stmt* get() const { return m_statement; }
        explicit operator bool() const { return m_statement != nullptr; }

    private:
        sqlite3_stmt* m_statement = nullptr;
        std::vector<QByteArray> m_literals; // bound without copying, so kept until the reset
    };

    SQLiteStatementCache() = default;
    ~SQLiteStatementCache();
    SQLiteStatementCache(const SQLiteStatementCache&) = delete;
    SQLiteStatementCache& operator=(const SQLiteStatementCache&) = delete;

    // Empty when the text is not served; the caller then runs the text itself.
    Use take(sqlite3* db, const QByteArray& text);
    // The statement of a text with a parameter ("?") for each value, bound to them in order as
    // texts; empty where the text is not served, or does not have as many parameters.
    Use takeBound(sqlite3* db, const QByteArray& text, std::vector<QByteArray> values);
    // Finalizes every statement; before the connection closes.
    void clear();

    // Splits the quoted text literals out of a statement: the shape has "?" in their place.
    // False when the text has parameters of its own or a literal does not end.
    static bool split(const QByteArray& text, QByteArray& shape, std::vector<QByteArray>& literals);

private:
    // The compiled shape, null for a shape that is never served, nothing when it does not
    // compile now.
    std::optional<sqlite3_stmt*> compile(sqlite3* db, const QByteArray& shape, qsizetype literalCount);
    // The statement of the shape, compiled where it is not yet; with the values bound, or empty.
    Use served(sqlite3* db, const QByteArray& shape, std::vector<QByteArray> values);

    // Shape to compiled statement; null for a shape that is not served.
    QHash<QByteArray, sqlite3_stmt*> m_statements;
};

} // namespace platform

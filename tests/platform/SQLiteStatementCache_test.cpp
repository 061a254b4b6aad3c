#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "platform/SQLiteStatementCache.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using platform::SQLiteStatementCache;

namespace {

TEST(SQLiteStatementCache, SplitsTextLiteralsOnly)
{
    struct Case {
        const char* text;
        const char* shape;
        std::vector<QByteArray> literals;
    };
    const std::vector<Case> cases = {
        {"SELECT a FROM t WHERE id = '5' LIMIT 1", "SELECT a FROM t WHERE id = ? LIMIT 1", {"5"}},
        {"INSERT INTO t (a, b) VALUES ('O''Neil', '')", "INSERT INTO t (a, b) VALUES (?, ?)", {"O'Neil", ""}},
        {"SELECT \"it's\" FROM t WHERE b = x'41' AND c = 'x'",
         "SELECT \"it's\" FROM t WHERE b = x'41' AND c = ?",
         {"x"}},
        {"SELECT a -- it's\nFROM t /* 'no' */ WHERE [a'b] = 'é'",
         "SELECT a -- it's\nFROM t /* 'no' */ WHERE [a'b] = ?",
         {"\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray shape;
        std::vector<QByteArray> literals;
        ASSERT_TRUE(SQLiteStatementCache::split(c.text, shape, literals));
        EXPECT_EQ(shape, QByteArray(c.shape));
        EXPECT_EQ(literals, c.literals);
    }
    QByteArray shape;
    std::vector<QByteArray> literals;
    EXPECT_FALSE(SQLiteStatementCache::split("SELECT a FROM t WHERE b = ?", shape, literals));
    EXPECT_FALSE(SQLiteStatementCache::split("SELECT a FROM t WHERE b = :name", shape, literals));
    EXPECT_FALSE(SQLiteStatementCache::split("SELECT a FROM t WHERE b = 'open", shape, literals));
}

// Served or not, a text gives the rows and column names its literals give.
TEST(SQLiteStatementCache, ServedTextsAnswerAsTheirLiteralsWould)
{
    platform::SQLiteDatabase database;
    database.setDatabaseFile(testsupport::makeScratchFolder(QStringLiteral("cache")) +
                             QStringLiteral("/c.xdb"));
    ASSERT_TRUE(database.createDatabaseFile());
    database.sqlExecute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name text, n integer)"));
    for (int i = 0; i < 3; ++i)
        database.sqlExecute(QStringLiteral("INSERT INTO t (name, n) VALUES ('row %1', '%1')").arg(i));

    const auto named =
        database.sqlSelect(QStringLiteral("SELECT 'label', name || 'x', n FROM t WHERE id = '2'"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->columnName(0), QStringLiteral("'label'"));
    EXPECT_EQ(named->columnName(1), QStringLiteral("name || 'x'"));
    EXPECT_EQ(named->text(1), QStringLiteral("row 1x"));

    for (int round = 0; round < 2; ++round) {
        const auto byKey = database.sqlSelect(QStringLiteral("SELECT name, typeof(n) FROM t WHERE id = '3'"));
        ASSERT_TRUE(byKey);
        EXPECT_EQ(byKey->text(0), QStringLiteral("row 2"));
        EXPECT_EQ(byKey->text(1), QStringLiteral("integer")); // the column's affinity applies as to a literal
    }
    // A table made after a shape first failed to compile is found.
    EXPECT_EQ(database.sqlSelect(QStringLiteral("SELECT * FROM later WHERE a = 'x'")), nullptr);
    database.sqlExecute(QStringLiteral("CREATE TABLE later (a text)"));
    database.sqlExecute(QStringLiteral("INSERT INTO later (a) VALUES ('x')"));
    const auto later = database.sqlSelect(QStringLiteral("SELECT * FROM later WHERE a = 'x'"));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->recordCount(), 1);
    // A statement that is not reset would keep the table from being dropped.
    database.sqlExecute(QStringLiteral("DROP TABLE later"));
    EXPECT_FALSE(database.error()) << database.errorMessage().toStdString();
}

// The engine reads a partial index only for a WHERE that holds its condition. A quoted text of
// the condition that the cache binds is matched by its value, which the engine checks by compiling
// the statement again each time a value is bound to it; one written among the values apart stays
// in the text, and the statement is compiled once, whatever values its parameters take.
TEST(SQLiteStatementCache, ATextWithItsValuesApartIsCompiledOnceForAPartialIndex)
{
    sqlite3* db = nullptr;
    const QByteArray path = (testsupport::makeScratchFolder(QStringLiteral("bound")) + "/b.xdb").toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (id INTEGER PRIMARY KEY, kind text, n integer);"
                           "CREATE INDEX t_open ON t(n) WHERE kind = 'open';"
                           "INSERT INTO t (kind, n) VALUES ('open', 1), ('shut', 2), ('open', 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto rowsAndCompilations = [](SQLiteStatementCache::Use use) {
        QStringList ids;
        while (sqlite3_step(use.get()) == SQLITE_ROW)
            ids << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0)));
        return std::pair{ids, sqlite3_stmt_status(use.get(), SQLITE_STMTSTATUS_REPREPARE, 0)};
    };
    SQLiteStatementCache cache;
    for (const char* least : {"0", "2", "0"}) {
        SCOPED_TRACE(least);
        const auto [bound, again] = rowsAndCompilations(
            cache.takeBound(db, "SELECT id FROM t WHERE kind = 'open' AND n >= ? ORDER BY id", {least}));
        EXPECT_EQ(bound, std::string(least) == "0" ? QStringList({"1", "3"}) : QStringList({"3"}));
        EXPECT_EQ(again, 0);
    }
    int compiledAgain = 0;
    for (const char* least : {"0", "2", "0"}) {
        const auto [split, again] = rowsAndCompilations(cache.take(
            db, QByteArray("SELECT id FROM t WHERE kind = 'open' AND n >= '") + least + "' ORDER BY id"));
        EXPECT_EQ(split, std::string(least) == "0" ? QStringList({"1", "3"}) : QStringList({"3"}));
        compiledAgain = again;
    }
    EXPECT_GE(compiledAgain, 3) << "the split text's condition is matched anew at each use";
    // Too few values or too many: not served, and the caller is told nothing else.
    EXPECT_FALSE(cache.takeBound(db, "SELECT id FROM t WHERE n >= ?", {}));
    EXPECT_FALSE(cache.takeBound(db, "SELECT id FROM t WHERE n >= ?", {"1", "2"}));
    cache.clear();
    sqlite3_close(db);
}

} // namespace

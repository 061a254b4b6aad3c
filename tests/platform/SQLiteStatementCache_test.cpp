#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "platform/SQLiteStatementCache.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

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
        {"SELECT \"it's\" FROM t WHERE b = x'41' AND c = 'x'", "SELECT \"it's\" FROM t WHERE b = x'41' AND c = ?", {"x"}},
        {"SELECT a -- it's\nFROM t /* 'no' */ WHERE [a'b] = 'é'", "SELECT a -- it's\nFROM t /* 'no' */ WHERE [a'b] = ?",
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
    database.setDatabaseFile(testsupport::makeScratchFolder(QStringLiteral("cache")) + QStringLiteral("/c.xdb"));
    ASSERT_TRUE(database.createDatabaseFile());
    database.sqlExecute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name text, n integer)"));
    for (int i = 0; i < 3; ++i)
        database.sqlExecute(QStringLiteral("INSERT INTO t (name, n) VALUES ('row %1', '%1')").arg(i));

    const auto named = database.sqlSelect(QStringLiteral("SELECT 'label', name || 'x', n FROM t WHERE id = '2'"));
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

} // namespace

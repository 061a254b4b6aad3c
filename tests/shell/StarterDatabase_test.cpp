/*
 * Checks the starter database shipped in the resources folder, as SQLite reads it: its tables and
 * indexes, that every table's key is never reused, that text columns return typed text unchanged,
 * and what the main view starts with. SetUp connects the fixture's database to the shipped file
 * before each test. column() is the path most checks take: it runs a select and gathers the first
 * field of every row as text. The round-trip test writes only into a copy in a scratch folder, so
 * the shipped file stays as it was.
 */
#include "core/OVFolders.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "support/TestHome.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What the program ships as its starter database, read as SQLite sees it.
class StarterDatabaseTest : public ::testing::Test {
protected:
    // The ASSERTs end the test here if the file is missing or will not open, so no test body runs
    // against an unconnected database.
    void SetUp() override
    {
        const QString path = OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path();
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        database.setDatabaseFile(path);
        ASSERT_TRUE(database.connect()) << database.errorMessage().toStdString();
    }

    // Returns the first field of each row in order. A failed select records a non-fatal failure
    // and returns an empty list, so the comparison that follows fails instead of crashing.
    QStringList column(const QString& select)
    {
        QStringList values;
        const auto cursor = database.sqlSelect(select);
        EXPECT_TRUE(cursor) << database.errorMessage().toStdString();
        // The cursor is tested before eof so that a null cursor from a failed select ends the loop
        // at once.
        for (; cursor && !cursor->eof(); cursor->moveNext())
            values << cursor->text(0);
        return values;
    }

    platform::SQLiteDatabase database;
};

TEST_F(StarterDatabaseTest, HoldsEveryTableWithTheIndexesItsQueriesNeed)
{
    // The "not like 'sqlite%'" drops the engine's own tables, such as the sequence table that
    // AUTOINCREMENT creates. The "order by" makes the list comparable.
    EXPECT_EQ(column(QStringLiteral("select name from sqlite_master where type = 'table' and name not like "
                                    "'sqlite%' order by name")),
              (QStringList{"report_tags", "reports", "tags", "time_slice_notes", "time_slices", "time_tags",
                           "view_items", "views"}));
    // Each entry reads as "table(index)", for example "time_tags(time_tags_tag_id)".
    const QStringList indexes = column(
        QStringLiteral("select tbl_name || '(' || name || ')' from sqlite_master where type = 'index'"));
    for (const char* table :
         {"time_tags(time_tags_time_slice_id", "time_tags(time_tags_tag_id",
          "time_slices(time_slices_start_time", "time_slices(time_slices_past_its_day",
          "view_items(view_items_view_id", "time_slice_notes(time_slice_notes_time_slice_id",
          "report_tags(report_tags_report_id"}) {
        // filter matches substrings, so exactly one index must hold each prefix. A second index
        // named with a longer form of the same prefix would make the count 2 and fail.
        EXPECT_TRUE(indexes.filter(QString::fromLatin1(table)).size() == 1) << table;
    }
}

// The user's texts come back exactly as typed from every text column, and no row ever takes
// the key of a deleted one.
TEST_F(StarterDatabaseTest, TextColumnsKeepWhatWasTypedAndKeysAreNeverReused)
{
    const QStringList tables = column(
        QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%'"));
    for (const QString& table : tables) {
        // A plain substring test on the stored create statement, so the phrase must appear exactly
        // as written, spacing and case included.
        EXPECT_TRUE(column(QStringLiteral("select sql from sqlite_master where name = '%1'").arg(table))
                        .value(0)
                        .contains(QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")))
            << table.toStdString();
    }

    // Every column declared for text, in a copy of the starter.
    const QString copy =
        testsupport::makeScratchFolder(QStringLiteral("starter")) + QStringLiteral("/Hourmark.xdb");
    // The inserts go into the copy, so the shipped file is never changed by this test.
    ASSERT_TRUE(QFile::copy(database.databaseFile(), copy));
    platform::SQLiteDatabase file;
    file.setDatabaseFile(copy);
    ASSERT_TRUE(file.connect());
    const QList<std::pair<QString, QString>> textColumns = {
        {"tags", "color"}, {"views", "name"}, {"views", "color"}, {"reports", "name"}, {"reports", "notes"}};
    // Under numeric affinity these would come back changed, for example "007" as "7" and "1.50" as
    // "1.5". The text must come back exactly as it was stored. None holds a quote, so splicing
    // them into the SQL gives a valid literal.
    const QStringList texts = {"007", "1.50", "1e3", " 12 ", "12345678901234567890", "3F7CF0"};
    for (const auto& [table, name] : textColumns) {
        for (const QString& text : texts) {
            SCOPED_TRACE((table + QLatin1Char('.') + name + QStringLiteral(" = ") + text).toStdString());
            file.sqlExecute(QStringLiteral("insert into %1 (%2) values ('%3')").arg(table, name, text));
            ASSERT_FALSE(file.error()) << file.errorMessage().toStdString();
            const auto read = file.sqlSelect(
                QStringLiteral("select %1 from %2 where id = %3").arg(name, table).arg(file.lastRowID()));
            ASSERT_TRUE(read && !read->eof());
            EXPECT_EQ(read->text(0), text);
        }
    }
}

// The tag of interruptions is on the board, marked as theirs: a new user's file opens with it
// known by its mark, whatever the user relabels it to.
TEST_F(StarterDatabaseTest, TheMainViewIsViewOneAndCarriesTheInterruptionTag)
{
    // Joining id and name checks both in one row, and the one-element list requires that the
    // starter holds only this view.
    EXPECT_EQ(column(QStringLiteral("select id || ' ' || name from views")), QStringList{"1 MainView"});
    // The tag is found by its mark in the color column, not by its label, so a relabelled tag
    // would still be found.
    EXPECT_EQ(column(QStringLiteral("select t.label from view_items v join tags t on t.id = v.tag_id "
                                    "where v.view_id = 1 and t.color = 'interruptions'")),
              QStringList{"Interruption"});
    // Zero means every tag has at least one view_items row.
    EXPECT_EQ(
        column(QStringLiteral("select count(*) from tags where id not in (select tag_id from view_items)")),
        QStringList{"0"})
        << "every starter tag stands on the board";
    EXPECT_EQ(column(QStringLiteral("select count(*) from time_slices")), QStringList{"0"});
}

} // namespace

/*
 * Checks OVTable behaviour on the RecordsTest fixture's tags table, comparing the statements
 * collected in sql and the rows read from the file. It covers tables without record hooks, delete
 * by key, select texts the engine refuses, export to XML or tab text, index creation, emptying
 * inside and outside a unit of work, and the OVQuery condition builder. TableExportTest starts
 * each export test with two tags, the second holding characters that XML must escape.
 */
#include "RecordsFixture.h"
#include "records/OVDatabaseException.h"
#include "records/OVQuery.h"
#include "records/OVRecordSet.h"
#include "records/OVUnitOfWork.h"

#include <QFile>
#include <functional>

using namespace recordsdbtest;

namespace {

// A table class that answers none of the record hooks.
class HooklessTable final : public OVTable {
protected:
    // Declares its fields but overrides neither record factory.
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("plain"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("name"), QStringLiteral("text"));
    }
};

TEST_F(RecordsTest, RecordHooksTheTableClassDoesNotAnswer)
{
    auto plain = std::make_shared<HooklessTable>();
    database->addTable(*plain);
    // With no getNewRecordEvent, getNewRecord raises a database error; without getRecordEvent,
    // getRecord answers null.
    EXPECT_EQ(databaseErrorOf([&] { plain->getNewRecord(); }),
              QStringLiteral("need to create a record in a subclass's getNewRecordEvent"));
    EXPECT_EQ(plain->getRecord(1), nullptr);
}

TEST_F(RecordsTest, DeleteRecordByKeyIgnoresAMissingRow)
{
    newTag(QStringLiteral("Work"));
    sql.clear();
    // Both deletes run with the key quoted. Neither raises, although 5 has no row.
    tags->deleteRecord(5);
    tags->deleteRecord(1);
    EXPECT_EQ(sql, (QStringList{QStringLiteral("DELETE FROM tags WHERE id = '5'"),
                                QStringLiteral("DELETE FROM tags WHERE id = '1'")}));
    EXPECT_TRUE(fileRows(QStringLiteral("select * from tags")).isEmpty());
}

// A reader to whom no rows is an answer never gets nothing for a text the engine refuses: the
// engine's error, with the file it was refused on.
TEST_F(RecordsTest, AWalkOrASelectionTheEngineRefusesRaisesWithTheFile)
{
    newTag(QStringLiteral("Work"));
    const QString refused = QStringLiteral("select * from nowhere");
    // query answers null for a refused text, while queryRows and walk raise OVDatabaseException
    // carrying the file path and the engine's message.
    EXPECT_EQ(tags->query(refused), nullptr) << "a plain query still answers nothing";
    for (const auto& read : std::initializer_list<std::function<void()>>{[&] { tags->queryRows(refused); },
                                                                         [&] { tags->walk(refused); }}) {
        try {
            read();
            ADD_FAILURE() << "nothing was raised";
        } catch (const OVDatabaseException& error) {
            EXPECT_EQ(error.file(), path);
            EXPECT_EQ(error.cause(), QStringLiteral("no such table: nowhere"));
        }
    }
    // The same two readers give rows on a valid select.
    ASSERT_TRUE(tags->walk(QStringLiteral("select * from tags"))->next(10));
    EXPECT_FALSE(tags->queryRows(QStringLiteral("select * from tags"))->eof());
}

class TableExportTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        newTag(QStringLiteral("Work"));
        newTag(QStringLiteral("Home & <away>"), QStringLiteral("green"));
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
};

TEST_F(TableExportTest, FileNameOrFormatChoosesXml)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<table_tags>\n"
        "\t<tags id=\"1\">\n\t\t<label>Work</label>\n\t\t<color>red</color>\n\t</tags>\n"
        "\t<tags id=\"2\">\n\t\t<label>Home &amp; &lt;away&gt;</label>\n\t\t<color>green</color>\n\t</tags>\n"
        "</table_tags>\n";
    // The ".XML" name chooses XML here. Format 2 chooses XML despite a ".txt" name, and the ".tab"
    // name with format 1 gives tab text.
    tags->exportToFile(file(QStringLiteral("Tags.XML")), 1, QString(), QString());
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Tags.XML"))).toStdString(), xml.toStdString());
    // The field list does not limit the XML columns.
    tags->exportToFile(file(QStringLiteral("Tags.txt")), 2, QStringLiteral("select id from tags order by id"),
                       QStringLiteral("label"));
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Tags.txt"))).toStdString(), xml.toStdString());
    tags->exportToFile(file(QStringLiteral("Tags.tab")), 1, QString(), QString());
    // Tab text has one line per row with tab-separated fields, and the characters XML escapes are
    // written as they are.
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Tags.tab"))),
              QByteArray("1\tWork\tred\n2\tHome & <away>\tgreen\n"));
}

TEST_F(TableExportTest, FieldListSelectsColumnsAndMustNameDeclaredOnes)
{
    tags->exportToFile(file(QStringLiteral("fields.txt")), 1, QString(), QStringLiteral("id,label,color"));
    EXPECT_EQ(testsupport::readFile(file(QStringLiteral("fields.txt"))),
              QByteArray("1\tWork\tred\n2\tHome & <away>\tgreen\n"));
    // The field list goes into the select exactly as given.
    EXPECT_TRUE(sql.contains(QStringLiteral("Select id,label,color from tags")));

    sql.clear();
    for (const QString& fields :
         {QStringLiteral("id, label"), QStringLiteral("id,label from tags; drop table tags --")}) {
        SCOPED_TRACE(fields.toStdString());
        EXPECT_THROW(tags->exportToFile(file(QStringLiteral("bad.txt")), 1, QString(), fields),
                     OVDatabaseException);
    }
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bad.txt"))));
}

TEST_F(TableExportTest, FailedOrEmptyExportLeavesTheOldFileWhole)
{
    const QString target = file(QStringLiteral("old.txt"));
    testsupport::writeFile(target, "old content");
    // Rows without their key cannot be read back as records.
    const OVException error = raisedOVException(
        [&] { tags->exportToFile(target, 1, QStringLiteral("select label from tags"), QString()); });
    EXPECT_EQ(wrappedMessage(error), QStringLiteral("0 is not the ID of a valid record in the tags table"));
    EXPECT_EQ(testsupport::readFile(target), QByteArray("old content"));

    // A select with no rows and one the engine refuses both leave the old content untouched.
    tags->exportToFile(target, 1, QStringLiteral("select * from tags where id > 10"), QString());
    tags->exportToFile(target, 1, QStringLiteral("select * from nowhere"), QString());
    EXPECT_EQ(testsupport::readFile(target), QByteArray("old content"));
}

TEST_F(RecordsTest, CreateIndexNamesItAfterTableAndColumns)
{
    tags->createIndex({QStringLiteral("label"), QStringLiteral("color")});
    // The second call succeeds because of IF NOT EXISTS; the name joins table and columns with
    // underscores and ends in _index.
    tags->createIndex({QStringLiteral("label"), QStringLiteral("color")});
    EXPECT_EQ(sql.first(),
              QStringLiteral("CREATE INDEX IF NOT EXISTS tags_label_color_index ON tags(label,color)"));
    EXPECT_FALSE(database->dbError());
    EXPECT_EQ(
        fileRows(QStringLiteral("select count(*) from sqlite_master where name = 'tags_label_color_index'")),
        QList<QStringList>{{QStringLiteral("1")}});
    // A text that is not a declared column is refused, with the table named in the message.
    EXPECT_EQ(databaseErrorOf([&] { tags->createIndex({QStringLiteral("label);--")}); }),
              QStringLiteral("label);-- is not a valid column on the table named tags"));
}

TEST_F(RecordsTest, EmptyRemovesEveryRowThenCompacts)
{
    newTag(QStringLiteral("Work"));
    newTag(QStringLiteral("Home"));
    sql.clear();
    tags->empty();
    // The delete runs in its own transaction, and vacuum runs after the commit.
    EXPECT_EQ(sql, (QStringList{"BEGIN IMMEDIATE", "delete from tags", "COMMIT", "vacuum"}));
    EXPECT_TRUE(fileRows(QStringLiteral("select * from tags")).isEmpty());
}

// Emptied within an action, the table is a part of it: the action's rollback brings the rows
// back, and nothing of the action reaches the file before its own commit.
TEST_F(RecordsTest, EmptyWithinAnActionIsAPartOfItThatItsRollbackTakesBack)
{
    const QString select = QStringLiteral("select label from tags order by id");
    newTag(QStringLiteral("Work"));
    {
        // Within the action, the file still holds only "Work". Leaving the block without a commit
        // rolls the action back, as the checks after it show, and no vacuum runs.
        OVUnitOfWork action(database.get());
        newTag(QStringLiteral("Home"));
        tags->empty();
        newTag(QStringLiteral("Later"));
        EXPECT_EQ(fileRows(select), QList<QStringList>{{"Work"}});
        EXPECT_EQ(database->transactionDepth(), 1);
    }
    EXPECT_EQ(fileRows(select), QList<QStringList>{{"Work"}});
    EXPECT_EQ(database->transactionDepth(), 0);
    EXPECT_FALSE(sql.contains(QStringLiteral("vacuum")));
}

TEST_F(RecordsTest, QueryObjectWritesQuotedConditionsOnDeclaredColumns)
{
    newTag(QStringLiteral("it's"), QVariant());
    newTag(QStringLiteral("Home"));
    OVQuery query;
    query.setWhere(QStringLiteral("label"), QStringLiteral("x"));
    // Column names match without regard to case, so "Label" replaces the condition on "label". The
    // quote is doubled and the null value is written as 'NULL'.
    query.setWhere(QStringLiteral("Label"), QStringLiteral("it's"));
    query.setWhere(QStringLiteral("color"), QVariant());
    EXPECT_EQ(query.queryString(*tags),
              QStringLiteral("SELECT * FROM tags WHERE label = 'it''s' AND color = 'NULL'"));
    auto rows = tags->query(query);
    ASSERT_TRUE(rows);
    // The one matching row is the "it's" tag, id 1.
    EXPECT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->id(), 1);

    OVQuery byKey;
    byKey.setWhere(QStringLiteral("id"), 2);
    EXPECT_EQ(tags->query(byKey)->field(QStringLiteral("label")), QVariant(QStringLiteral("Home")));

    OVQuery hostile;
    // The column check refuses anything that is not a declared column name.
    hostile.setWhere(QStringLiteral("1 = 1 OR label"), QStringLiteral("x"));
    EXPECT_EQ(databaseErrorOf([&] { hostile.queryString(*tags); }),
              QStringLiteral("1 = 1 OR label is not a valid column on the table named tags"));
    // A query with no conditions answers null.
    EXPECT_EQ(tags->query(OVQuery()), nullptr);
}

} // namespace

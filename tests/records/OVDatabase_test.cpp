/*
 * Tests the records database layer over SQLite through a fixture that supplies database, tags,
 * path, folder, a recorded list of sent statements named sql, and helpers such as newTag and
 * fileRows. It covers how values become SQL literals, the exact statement texts sent, that text
 * comes back as typed, and that deleted keys are never reused. It also covers how opening treats
 * new, damaged, locked or unusable files and differently made indexes, how engine errors carry
 * code, message and a location stack, and what a binding subclass decides through its hooks. Many
 * checks compare the recorded statement list, so the order of calls in each test matters.
 */
#include "RecordsFixture.h"
#include "RecordsTestSupport.h"
#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "records/OVDatabase.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <functional>
#include <sqlite3.h>

using namespace recordsdbtest;

namespace {

// Each case pairs a value with the literal asString must return. An empty QString and a kind with
// no literal (QSize) both give an empty string, while doubles keep a decimal point: 2.0 stays
// "2.0". The float 0.1f, widened to double, would print as 0.10000000149011612, yet its expected
// literal is "0.1".
TEST_F(RecordsTest, ValueLiteralsKeepTheStoredForms)
{
    struct Case {
        QVariant value;
        QString literal;
    };
    const QList<Case> cases = {
        {QVariant(), QStringLiteral("NULL")},
        {true, QStringLiteral("1")},
        {false, QStringLiteral("0")},
        {0, QStringLiteral("0")},
        {-42, QStringLiteral("-42")},
        {2.0, QStringLiteral("2.0")},
        {2.5, QStringLiteral("2.5")},
        {-0.1, QStringLiteral("-0.1")},
        {QStringLiteral("O'Neil"), QStringLiteral("O''Neil")},
        {QString(), QString()},
        {QDateTime(QDate(2009, 1, 1), QTime(14, 0, 5)), QStringLiteral("2009-01-01 14:00:05")},
        {QDate(2009, 1, 2), QStringLiteral("2009-01-02 00:00:00")},
        {QSize(1, 2), QString()}, // a kind without a literal
        // Written in full, where the stored form would lose them.
        {Q_INT64_C(9007199254740993), QStringLiteral("9007199254740993")},
        {Q_UINT64_C(18446744073709551615), QStringLiteral("18446744073709551615")},
        {1.25, QStringLiteral("1.25")},
        {0.1 + 0.2, QStringLiteral("0.30000000000000004")},
        {1e-7, QStringLiteral("1e-07")},
        {0.1f, QStringLiteral("0.1")},
        {1.1f, QStringLiteral("1.1")},
        {QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("'")),
         QStringLiteral("OVNULLENCODER_START\n2\n\nax''")},
    };
    for (const Case& c : cases) {
        // Labels any failure with the value's text, so a failing case can be told apart in the
        // loop.
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(database->asString(c.value), c.literal);
    }
    // A QObject pointer and a QColor also lack a literal, but unlike QSize they raise a database
    // error whose message databaseErrorOf returns.
    QObject object;
    EXPECT_EQ(databaseErrorOf([&] { database->asString(QVariant::fromValue(&object)); }),
              QStringLiteral("don't know how to represent an object in a string"));
    EXPECT_EQ(databaseErrorOf([&] { database->asString(QColor(Qt::red)); }),
              QStringLiteral("don't know how to represent a color in a string"));
}

TEST_F(RecordsTest, StatementsAreTheDocumentedTexts)
{
    // A separate empty file, so the statements that create the table are seen from the first one
    // on; the fixture's own file already has its table.
    const QString folder2 = testsupport::makeScratchFolder(QStringLiteral("fresh"));
    QStringList created;
    auto fresh = OVSQLiteDatabase::open(folder2 + QStringLiteral("/fresh.xdb"));
    // Collects the text of every statement sent on this connection, in order.
    fresh->connection()->setStatementObserver([&](const QString& text) { created.append(text); });
    TagsTable::make(fresh);
    // On a file without tables, making the table lists the tables, then creates the table, then
    // its index.
    EXPECT_EQ(
        created,
        (QStringList{
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
            QStringLiteral(
                "CREATE TABLE tags (id INTEGER PRIMARY KEY AUTOINCREMENT, label varchar unique, color text)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS tags_color_index ON tags(color)"),
        }));

    // One record saved twice: first as an insert, then as an update by its id. A null colour is
    // written as the quoted text 'NULL', as the expected statements show.
    auto tag = tags->getNewRecord();
    tag->setField(QStringLiteral("label"), QStringLiteral("O'Neil"));
    tag->setField(QStringLiteral("color"), QVariant());
    tag->save();
    tag->setField(QStringLiteral("label"), QStringLiteral("Design"));
    tag->save();
    // Reading record 1 sends the single-row SELECT that is recorded third.
    tags->getRecord(1);
    tag->deleteRecord();
    EXPECT_EQ(sql, (QStringList{
                       QStringLiteral("INSERT INTO tags (label, color) VALUES ('O''Neil', 'NULL')"),
                       QStringLiteral("UPDATE tags SET label = 'Design', color = 'NULL' WHERE id = '1'"),
                       QStringLiteral("SELECT label, color FROM tags WHERE id = '1' LIMIT 1"),
                       QStringLiteral("DELETE FROM tags WHERE id = '1'"),
                   }));
}

// Text that looks like a number is the user's text: a tag colour, a view or report name.
TEST_F(RecordsTest, NumericLookingTextComesBackExactlyAsTyped)
{
    // Each text looks numeric or special (leading zeros, exponent, spaces, a sign, hex, an integer
    // too large for 64 bits, "NULL " and the empty string). Each must be stored as text and read
    // back unchanged.
    const QStringList texts = {
        QStringLiteral("007"),    QStringLiteral("1.50"),  QStringLiteral("1e3"),
        QStringLiteral(" 12 "),   QStringLiteral("+5"),    QStringLiteral("-0"),
        QStringLiteral("0x1F"),   QStringLiteral("1.0"),   QStringLiteral("12345678901234567890"),
        QStringLiteral("3F7CF0"), QStringLiteral("NULL "), QStringLiteral("")};
    QList<int> ids;
    for (const QString& text : texts) {
        // Both text columns of the table: one declared "varchar unique", one "string".
        ids << newTag(QStringLiteral("L") + text, text)->id();
        auto label = tags->getRecord(ids.last());
        label->setField(QStringLiteral("label"), text);
        label->save();
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const QString id = QString::number(ids[i]);
        // Reads the file directly to see the stored value and its storage class, bypassing the
        // record layer.
        EXPECT_EQ(fileRows(QStringLiteral("SELECT label, color, typeof(color) FROM tags WHERE id = ") + id),
                  (QList<QStringList>{{texts[i], texts[i], QStringLiteral("text")}}));
        const auto reread = tags->getRecord(ids[i]);
        EXPECT_EQ(reread->field(QStringLiteral("color")).toString(), texts[i]);
        EXPECT_EQ(reread->field(QStringLiteral("label")).toString(), texts[i]);
    }
}

// A new row never takes the key of a deleted one, whose orphan links it would inherit.
TEST_F(RecordsTest, KeysOfDeletedRowsAreNeverHandedOutAgain)
{
    // Worked case: A gets 1 and B gets 2, so last is 2. After B is deleted, C gets 3, not 2. After
    // C is deleted and the file reopened, D gets 4, and the file holds only rows 1 and 4.
    newTag(QStringLiteral("A"));
    const int last = newTag(QStringLiteral("B"))->id();
    tags->deleteRecord(last);
    EXPECT_EQ(newTag(QStringLiteral("C"))->id(), last + 1);

    // Not after reopening the file either.
    tags->deleteRecord(last + 1);
    // Replaces the fixture's database and table so that the next insert goes through the newly
    // opened connection.
    database = openDatabase();
    tags = TagsTable::make(database);
    EXPECT_EQ(newTag(QStringLiteral("D"))->id(), last + 2);
    EXPECT_EQ(fileRows(QStringLiteral("SELECT id, label FROM tags ORDER BY id")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("A")},
                                  {QString::number(last + 2), QStringLiteral("D")}}));
}

// A second table of the data file, as the product's views table declares it.
class ViewsTable final : public OVTable {
protected:
    // Declares the table name, the key and one "string" column, which is all the creation needs.
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("views"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("name"), QStringLiteral("string"));
    }
};

// Only a file without tables gets its tables. In a file that has some, a missing one is
// damage: an empty one beside the orphan rows of the others would hand them to new rows.
TEST_F(RecordsTest, AMissingTableInAFileThatHasTablesIsReportedAndNotMade)
{
    // Each case prepares the file in its own way; isNew says whether opening must treat it as new
    // and create tables.
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        bool isNew;
    };
    const Case cases[] = {
        {"a file that does not exist", [](const QString&) {}, true},
        {"an empty file", [](const QString& file) { testsupport::writeFile(file, QByteArray()); }, true},
        {"a database without tables",
         [](const QString& file) {
             // A database file created without any table still counts as new.
             platform::SQLiteDatabase empty;
             empty.setDatabaseFile(file);
             ASSERT_TRUE(empty.createDatabaseFile());
         },
         true},
        {"a file with another table",
         [](const QString& file) {
             // Leaves a file whose only table is tags, with one row in it, so that the missing
             // views table is damage.
             auto other = OVSQLiteDatabase::open(file);
             TagsTable::make(other);
             other->dbSQLExecute(QStringLiteral("INSERT INTO tags (label, color) VALUES ('Orphaned', 'x')"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file =
            testsupport::makeScratchFolder(QStringLiteral("missing")) + QStringLiteral("/Hourmark.xdb");
        c.prepare(file);
        // The schema is read only when a non-empty file exists, so it can be compared after
        // opening.
        const QList<QStringList> before =
            QFile::exists(file) && QFileInfo(file).size() > 0
                ? testsupport::fileRows(file,
                                        QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"))
                : QList<QStringList>();
        // Collects the log messages and their levels, so the test can check what opening reported.
        recordstest::LogRecorder log;

        auto opened = OVSQLiteDatabase::open(file);
        EXPECT_EQ(opened->isNewFile(), c.isNew);
        auto views = std::make_shared<ViewsTable>();
        opened->addTable(*views);

        // A new file gets the table and logs nothing; the rest of the loop body is only for the
        // damaged case.
        if (c.isNew) {
            EXPECT_TRUE(opened->TableExists(QStringLiteral("views")));
            EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // In the damaged file no views table is made, the schema is left untouched, and exactly
        // one message is logged at level 4.
        EXPECT_FALSE(opened->TableExists(QStringLiteral("views")));
        EXPECT_EQ(
            testsupport::fileRows(file, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name")),
            before);
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0],
                  QStringLiteral("The data file %1 is damaged: it has no table views. The file was "
                                 "left as it is.")
                      .arg(file));
        EXPECT_EQ(log.levels[0], 4);
    }
}

// After the index is dropped, reopening sends only the table listing, a lookup of the index's
// stored text and a CREATE INDEX IF NOT EXISTS; no CREATE TABLE is sent.
TEST_F(RecordsTest, ReopeningSendsNoCreateAndMendsMissingIndexes)
{
    database->dbSQLExecute(QStringLiteral("DROP INDEX tags_color_index"));
    auto reopened = openDatabase();
    sql.clear();
    TagsTable::make(reopened);
    EXPECT_EQ(sql,
              (QStringList{QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = "
                                          "'tags_color_index' LIMIT 1"),
                           QStringLiteral("CREATE INDEX IF NOT EXISTS tags_color_index ON tags(color)")}));
    EXPECT_FALSE(reopened->dbError());
    EXPECT_EQ(
        fileRows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tags' "
                                "AND sql IS NOT NULL")),
        (QList<QStringList>{{QStringLiteral("tags_color_index")}}));
    // The check ignores case ("TAGS" matches) but needs the whole name ("tag" does not match).
    EXPECT_TRUE(reopened->TableExists(QStringLiteral("TAGS")));
    EXPECT_FALSE(reopened->TableExists(QStringLiteral("tag")));
}

// An index the file holds under its name but made another way (an earlier version's key or
// condition) is no index the queries of this version read by: it is told, dropped and made as
// declared. One made as declared is left as it is.
TEST_F(RecordsTest, AnIndexMadeOtherwiseIsMadeAnewAndOneMadeAsDeclaredIsKept)
{
    // The expected stored text has no IF NOT EXISTS, because SQLite stores the CREATE statement
    // without that clause.
    const QString declared = QStringLiteral("CREATE INDEX tags_color_index ON tags(color)");
    const QString indexSql = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tags_color_index'");
    ASSERT_EQ(fileRows(indexSql), QList<QStringList>{{declared}});
    const struct {
        const char* what;
        QString otherwise; // how the file holds the index before the opening; empty: as declared
    } cases[] = {
        {"as declared", QString()},
        {"with a condition",
         QStringLiteral("CREATE INDEX tags_color_index ON tags(color) WHERE color <> 'red'")},
        {"on other columns", QStringLiteral("CREATE INDEX tags_color_index ON tags(label, color)")},
    };
    // The cases run in order on one file, so each reopening must leave the index as declared for
    // the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.otherwise.isEmpty())
            database->dbSQLExecute(QStringLiteral("DROP INDEX tags_color_index; ") + c.otherwise);
        recordstest::LogRecorder log;
        auto reopened = openDatabase();
        sql.clear();
        TagsTable::make(reopened);

        EXPECT_EQ(fileRows(indexSql), QList<QStringList>{{declared}});
        // A DROP is sent only when the stored definition differed from the declared one.
        EXPECT_EQ(sql.contains(QStringLiteral("DROP INDEX tags_color_index")), !c.otherwise.isEmpty())
            << sql.join(u'\n').toStdString();
        // Only messages that name this index are checked; other log lines are ignored.
        const QStringList told = log.messages.filter(QStringLiteral("tags_color_index"));
        if (c.otherwise.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(told,
                      QStringList{QStringLiteral("The data file %1 has the index tags_color_index of an "
                                                 "earlier version: it is made anew now, which takes a "
                                                 "while in a large file.")
                                      .arg(path)});
        }
    }
}

// A second "Work" breaks the unique label. The raised error carries the location stack and the
// engine's code 19 with its text, and OVDatabaseException::find reaches the cause inside it. The
// record stays unsaved, with id -1.
TEST_F(RecordsTest, InsertErrorsCarryTheEngineCodeAndLocationAndReleaseTheLock)
{
    newTag(QStringLiteral("Work"));
    auto duplicate = tags->getNewRecord();
    duplicate->setField(QStringLiteral("label"), QStringLiteral("Work"));
    const OVException error = raisedOVException([&] { duplicate->save(); });
    EXPECT_EQ(error.stack, QStringList{QStringLiteral("OVDatabase.InsertRecord.tags")});
    EXPECT_EQ(wrappedMessage(error), QStringLiteral("DB error: 19 - UNIQUE constraint failed: tags.label"));
    const OVDatabaseException* cause = OVDatabaseException::find(std::make_exception_ptr(error));
    ASSERT_TRUE(cause);
    EXPECT_TRUE(cause->isUniqueViolation());
    EXPECT_EQ(duplicate->id(), -1);
    EXPECT_FALSE(duplicate->exists());

    // The lock was left: the next insert and query go through.
    newTag(QStringLiteral("Home"));
    // The follow-up insert succeeding shows the failed insert left no lock behind.
    EXPECT_EQ(fileRows(QStringLiteral("SELECT label FROM tags ORDER BY id")),
              (QList<QStringList>{{QStringLiteral("Work")}, {QStringLiteral("Home")}}));
}

// A value with no literal fails while the statement is being built, so nothing is sent and sql
// stays empty.
TEST_F(RecordsTest, AValueWithoutALiteralSendsNoStatement)
{
    QObject object;
    auto tag = tags->getNewRecord();
    tag->setField(QStringLiteral("label"), QVariant::fromValue(&object));
    const OVException error = raisedOVException([&] { tag->save(); });
    EXPECT_EQ(wrappedMessage(error), QStringLiteral("don't know how to represent an object in a string"));
    EXPECT_TRUE(sql.isEmpty());
}

// A second connection takes the write lock with BEGIN IMMEDIATE. A busy timeout of 0 makes the
// save fail at once with code 5 instead of waiting.
TEST_F(RecordsTest, LockedFileFailsTheSaveWithItsLocationAndWritesNothing)
{
    platform::SQLiteDatabase other;
    other.setDatabaseFile(path);
    ASSERT_TRUE(other.connect());
    other.sqlExecute(QStringLiteral("BEGIN IMMEDIATE"));
    database->connection()->setBusyTimeout(0);

    auto tag = tags->getNewRecord();
    tag->setField(QStringLiteral("label"), QStringLiteral("Blocked"));
    const OVException insertError = raisedOVException([&] { tag->save(); });
    EXPECT_EQ(wrappedMessage(insertError), QStringLiteral("DB error: 5 - database is locked"));
    EXPECT_EQ(insertError.stack, QStringList{QStringLiteral("OVDatabase.InsertRecord.tags")});
    EXPECT_FALSE(tag->exists());

    // Once the lock is released, the save inserts row 1. Under a new lock, the update's stack
    // names the row id and the delete's stack names OVTable.deleteRecord. Only "Blocked" ends up
    // in the file.
    other.sqlExecute(QStringLiteral("ROLLBACK"));
    tag->save();
    other.sqlExecute(QStringLiteral("BEGIN IMMEDIATE"));
    tag->setField(QStringLiteral("label"), QStringLiteral("Changed"));
    const OVException updateError = raisedOVException([&] { tag->save(); });
    EXPECT_EQ(updateError.stack, QStringList{QStringLiteral("OVDatabase.UpdateRecord.tags.1")});
    const OVException deleteError = raisedOVException([&] { tag->deleteRecord(); });
    EXPECT_EQ(wrappedMessage(deleteError), QStringLiteral("DB error: 5 - database is locked"));
    EXPECT_EQ(deleteError.stack, QStringList{QStringLiteral("OVTable.deleteRecord")});
    other.sqlExecute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(fileRows(QStringLiteral("SELECT id, label FROM tags")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Blocked")}}));
}

// 2048 bytes of '#' are refused with the engine's "not a database" message and left byte for byte.
// A path inside a folder that does not exist cannot be created, and no file appears.
TEST_F(RecordsTest, FilesThatCannotBeUsedRaiseOnOpening)
{
    const QString garbage = folder + QStringLiteral("/garbage.xdb");
    testsupport::writeFile(garbage, QByteArray(2048, '#'));
    EXPECT_EQ(databaseErrorOf([&] { OVSQLiteDatabase::open(garbage); }),
              QStringLiteral("Unable to open database file '%1': file is not a database").arg(garbage));
    EXPECT_EQ(testsupport::readFile(garbage), QByteArray(2048, '#'));

    const QString nowhere = folder + QStringLiteral("/missing folder/Hourmark.xdb");
    EXPECT_EQ(
        databaseErrorOf([&] { OVSQLiteDatabase::open(nowhere); }),
        QStringLiteral(
            "Unable to create database file '%1': unable to open database file: No such file or directory")
            .arg(nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Replaces tags with a table that lacks the color column and holds one row. Making the table
// alters nothing, and its index fails with a logged message. Loading and inserting then fail with
// the engine's own messages, and the row count stays at 1.
TEST_F(RecordsTest, AColumnTheStoredTableLacksFailsWithTheEngineMessage)
{
    database->dbSQLExecute(QStringLiteral("DROP TABLE tags"));
    database->dbSQLExecute(QStringLiteral("CREATE TABLE tags (id INTEGER PRIMARY KEY, label varchar)"));
    database->dbSQLExecute(QStringLiteral("INSERT INTO tags (label) VALUES ('old')"));
    OVLog::log().remember(5);
    auto table = TagsTable::make(database); // the table exists: nothing is altered
    // The index on the missing column cannot be made; the file still opens.
    EXPECT_TRUE(OVLog::log().text().endsWith(
        QStringLiteral(
            "Could not create the index tags_color_index in the data file %1: no such column: color")
            .arg(path)))
        << OVLog::log().text().toStdString();

    const OVException loadError = raisedOVException([&] { table->getRecord(1); });
    EXPECT_EQ(wrappedMessage(loadError), QStringLiteral("DB error: 1 - no such column: color"));
    EXPECT_EQ(loadError.stack, QStringList{QStringLiteral("OVRecord.load")});

    auto tag = table->getNewRecord();
    tag->setField(QStringLiteral("label"), QStringLiteral("new"));
    const OVException insertError = raisedOVException([&] { tag->save(); });
    EXPECT_EQ(wrappedMessage(insertError),
              QStringLiteral("DB error: 1 - table tags has no column named color"));
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM tags")),
              QList<QStringList>{{QStringLiteral("1")}});
}

// A commit with no open transaction sets no error after an autocommitted save. Inside begin, the
// second row is absent from the file until commit: the count goes from 1 to 2.
TEST_F(RecordsTest, CommitAfterSavesNeverFailsAndTheRowsAreInTheFile)
{
    newTag(QStringLiteral("Work"));
    database->commitTransaction();
    EXPECT_FALSE(database->dbError());

    database->beginTransaction();
    newTag(QStringLiteral("Home"));
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM tags")),
              QList<QStringList>{{QStringLiteral("1")}});
    database->commitTransaction();
    EXPECT_FALSE(database->dbError());
    EXPECT_EQ(fileRows(QStringLiteral("SELECT count(*) FROM tags")),
              QList<QStringList>{{QStringLiteral("2")}});
}

// A table class without columns, which records when its creation hook ran.
class BareTable final : public OVTable {
public:
    // Set by the creation hook, so the test can see the hook ran even though the CREATE fails.
    bool created = false;

protected:
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("bare"));
        setPrimaryKeyName(QStringLiteral("id"));
    }
    void onTableCreation() override { created = true; }
};

// With no fields, the CREATE text ends in ", )", which the engine rejects. The hook has still run
// by then. sql.value(1) is the second recorded statement.
TEST_F(RecordsTest, RefusedCreateRaisesAfterTheCreationHook)
{
    auto bare = std::make_shared<BareTable>();
    EXPECT_EQ(databaseErrorOf([&] { database->addTable(*bare); }),
              QStringLiteral("DB error: 1 - near \")\": syntax error"));
    EXPECT_TRUE(bare->created);
    EXPECT_EQ(sql.value(1), QStringLiteral("CREATE TABLE bare (id INTEGER PRIMARY KEY AUTOINCREMENT, )"));
}

// A binding that translates only the first column type.
class ShortTranslation final : public OVDatabase {
public:
    // Connects with only the file set, through connectOrFail and the hooks overridden below.
    explicit ShortTranslation(const QString& file)
    {
        OVDatabaseConnectionSettings settings;
        settings.databaseFile = file;
        connectOrFail(settings);
    }

protected:
    // Supplies the engine connection object that the base class configures and uses.
    std::shared_ptr<platform::SQLiteDatabase> GetDatabase() override
    {
        return std::make_shared<platform::SQLiteDatabase>();
    }
    // Points the connection at the file and creates it; Connect then simply reports success.
    void SetupConnectionSettings(platform::SQLiteDatabase& connection,
                                 const OVDatabaseConnectionSettings& settings) override
    {
        connection.setDatabaseFile(settings.databaseFile);
        connection.createDatabaseFile();
    }
    bool Connect() override { return true; }
    // Appends only the first type, so the translated list is shorter than the list of types it was
    // given.
    void translateTypes(const QStringList& types, QStringList& translated) override
    {
        translated.append(types.first());
    }
};

// With the short translation, adding a table is expected to throw OutOfBoundsException after only
// the table listing was sent, so no CREATE reaches the engine.
TEST_F(RecordsTest, BindingHooksDecideConnectionAndTypes)
{
    auto shortOne = std::make_shared<ShortTranslation>(folder + QStringLiteral("/short.xdb"));
    QStringList sent;
    shortOne->connection()->setStatementObserver([&](const QString& text) { sent.append(text); });
    auto table = std::make_shared<TagsTable>();
    EXPECT_THROW(shortOne->addTable(*table), platform::OutOfBoundsException);
    EXPECT_EQ(sent, QStringList{QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")});

    // Without a binding there is no engine connection to make.
    auto unbound = std::make_shared<OVDatabase>();
    // A plain OVDatabase supplies no engine connection, so ConnectDB throws NilObjectException and
    // the object stays unconnected.
    EXPECT_THROW(unbound->ConnectDB(OVDatabaseConnectionSettings()), platform::NilObjectException);
    EXPECT_FALSE(unbound->connected());
}

// MakeSelect joins the conditions with AND and quotes each value, doubling quote marks; a null
// becomes 'NULL'. "*" with an empty condition gives a bare SELECT. SelectMany rejects a condition
// key or table name that is not a plain SQL name before any statement is sent.
TEST_F(RecordsTest, SelectBuildersQuoteValuesAndAcceptPlainNamesOnly)
{
    platform::TextDictionary conditions;
    conditions.setValue(QStringLiteral("label"), QStringLiteral("it's"));
    conditions.setValue(QStringLiteral("color"), QVariant());
    EXPECT_EQ(database->MakeSelect(QStringLiteral("tags"),
                                   QStringList{QStringLiteral("id"), QStringLiteral("label")}, conditions),
              QStringLiteral("SELECT id, label FROM tags WHERE label = 'it''s' AND color = 'NULL'"));
    EXPECT_EQ(database->MakeSelect(QStringLiteral("tags"), QStringLiteral("*"), QString()),
              QStringLiteral("SELECT * FROM tags"));
    platform::TextDictionary hostile;
    hostile.setValue(QStringLiteral("1=1 OR label"), 1);
    EXPECT_EQ(databaseErrorOf(
                  [&] { database->SelectMany(QStringLiteral("tags"), {QStringLiteral("id")}, hostile); }),
              QStringLiteral("\"1=1 OR label\" is not a plain SQL name"));
    EXPECT_EQ(databaseErrorOf([&] {
                  database->SelectMany(QStringLiteral("tags; DROP TABLE tags"), {QStringLiteral("id")},
                                       QString());
              }),
              QStringLiteral("\"tags; DROP TABLE tags\" is not a plain SQL name"));
    EXPECT_TRUE(sql.isEmpty());
}

} // namespace

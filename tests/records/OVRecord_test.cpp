/*
 * Tests for OVRecord on the fixture's tags table. They check a new record's defaults and key,
 * insert-then-update on save, and loading a row by setting its key. They also cover column-name
 * checks on reads, writes and saves, saves that find no row, records built from rows read already,
 * reload, clone, text and XML output, round trips of hostile texts, and the forms values take in
 * the file. The fixture's sql list records the statements that ran, so tests can assert when
 * nothing reached the database.
 */
#include "RecordsFixture.h"
#include "records/OVDatabase.h"

#include <QDateTime>

using namespace recordsdbtest;

namespace {

const QString kLabel = QStringLiteral("label");
const QString kColor = QStringLiteral("color");

TEST_F(RecordsTest, NewRecordHoldsDefaultsAndNoKey)
{
    auto tag = tags->getNewRecord();
    EXPECT_FALSE(tag->field(kLabel).isValid());
    EXPECT_EQ(tag->field(kColor), QVariant(QStringLiteral("blue")));
    // An unsaved record reports id -1 and does not exist; its defaults were filled in once,
    // without any SQL.
    EXPECT_EQ(tag->id(), -1);
    EXPECT_FALSE(tag->exists());
    EXPECT_EQ(static_cast<TagRecord&>(*tag).defaultRuns, 1);
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(RecordsTest, SaveInsertsThenUpdatesTheSameRow)
{
    auto tag = tags->getNewRecord();
    tag->setField(kLabel, QStringLiteral("Work"));
    tag->save();
    // The first save inserts and assigns id 1; the second updates that row, so the table still
    // holds one row.
    EXPECT_EQ(tag->id(), 1);
    EXPECT_TRUE(tag->exists());
    tag->setField(kColor, QStringLiteral("green"));
    tag->save();
    EXPECT_EQ(fileRows(QStringLiteral("SELECT id, label, color FROM tags")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Work"), QStringLiteral("green")}}));
}

TEST_F(RecordsTest, SettingTheKeyLoadsTheRowAsText)
{
    newTag(QStringLiteral("Work"));
    auto tag = tags->getNewRecord();
    tag->setId(1);
    EXPECT_TRUE(tag->exists());
    EXPECT_EQ(tag->id(), 1);
    // Though the row is read as text, the held id is an Int.
    EXPECT_EQ(tag->heldValues().value(QStringLiteral("id")).typeId(), QMetaType::Int);
    EXPECT_EQ(tag->field(QStringLiteral("LABEL")), QVariant(QStringLiteral("Work")));
    EXPECT_EQ(tag->field(kColor), QVariant(QStringLiteral("red")));
    // An empty column name gives an invalid value rather than an error.
    EXPECT_FALSE(tag->field(QString()).isValid());

    sql.clear();
    tag->setId(1); // the key it has: nothing is read
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(RecordsTest, MissingRowRaisesWithItsLocationAndHoldsOnlyTheKey)
{
    auto tag = tags->getNewRecord();
    // A missing row raises with the "OVRecord.load" stack; the record keeps only the id and is
    // marked as possibly existing.
    const OVException error = raisedOVException([&] { tag->setId(99); });
    EXPECT_EQ(wrappedMessage(error), QStringLiteral("99 is not the ID of a valid record in the tags table"));
    EXPECT_EQ(error.stack, QStringList{QStringLiteral("OVRecord.load")});
    EXPECT_EQ(tag->heldValues().keys(), QStringList{QStringLiteral("id")});
    EXPECT_EQ(tag->mayExist, 1);
}

TEST_F(RecordsTest, ColumnNamesAreCheckedOnReadAndWrite)
{
    auto tag = tags->getNewRecord();
    // A read and a write of an unknown column raise different messages, and the write leaves no
    // held value behind.
    EXPECT_EQ(databaseErrorOf([&] { tag->field(QStringLiteral("size")); }),
              QStringLiteral("size is not a valid column on the table named tags"));
    EXPECT_EQ(databaseErrorOf([&] { tag->setField(QStringLiteral("size"), 1); }),
              QStringLiteral("table tags has no column named size"));
    EXPECT_FALSE(tag->heldValues().hasKey(QStringLiteral("size")));
    // A name slipped into the held values directly still never reaches SQL.
    tag->heldValues().setValue(QStringLiteral("label) VALUES ('x'); --"), 1);
    // The save checks every held name against the table before building SQL, so no statement runs.
    const OVException error = raisedOVException([&] { tag->save(); });
    EXPECT_EQ(wrappedMessage(error),
              QStringLiteral("table tags has no column named label) VALUES ('x'); --"));
    EXPECT_TRUE(sql.isEmpty());
}

// Setting a key by hand makes the record claim its row, and a deleted record still claims
// it; a save then must not pass for one that stored the data.
TEST_F(RecordsTest, SaveThatFindsNoRowRaises)
{
    auto handMade = tags->getNewRecord();
    // A key set by hand marks the record as existing without reading anything. Its save then
    // updates no row and raises, with a stack naming the table and key.
    handMade->setId(-1);
    EXPECT_TRUE(handMade->exists());
    EXPECT_TRUE(sql.isEmpty());
    handMade->setField(kLabel, QStringLiteral("Lost"));
    const OVException error = raisedOVException([&] { handMade->save(); });
    EXPECT_EQ(wrappedMessage(error), QStringLiteral("-1 is not the ID of a valid record in the tags table"));
    EXPECT_EQ(error.stack, QStringList{QStringLiteral("OVDatabase.UpdateRecord.tags.-1")});

    auto deleted = newTag(QStringLiteral("Gone"));
    // Deleting removes the row but leaves the record claiming it, with its values. Saving it
    // raises rather than inserting again, and the table stays empty.
    deleted->deleteRecord();
    EXPECT_TRUE(deleted->exists());
    EXPECT_EQ(deleted->field(kLabel), QVariant(QStringLiteral("Gone")));
    EXPECT_THROW(deleted->save(), OVException);
    EXPECT_TRUE(fileRows(QStringLiteral("SELECT * FROM tags")).isEmpty());
}

// A record made from a row read already (a row of a selection) holds that row without
// reading it again or taking defaults; a column the row lacks comes from the file, and a
// change saves over that row.
TEST_F(RecordsTest, RecordOfARowReadAlreadyHoldsItAndSavesOverIt)
{
    newTag(QStringLiteral("Work"), QStringLiteral("red"));
    // The row holds its id as text and lacks the color column.
    platform::TextDictionary row;
    row.setValue(QStringLiteral("id"), QStringLiteral("1"));
    row.setValue(kLabel, QStringLiteral("Work"));
    sql.clear();
    auto tag = std::make_shared<TagRecord>(tags, row);
    EXPECT_TRUE(tag->exists());
    EXPECT_EQ(tag->id(), 1);
    EXPECT_EQ(tag->field(kLabel), QVariant(QStringLiteral("Work")));
    // Building from the row ran no SQL and no defaults; the first read of color runs exactly one
    // statement.
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_EQ(tag->field(kColor), QVariant(QStringLiteral("red")));
    EXPECT_EQ(sql.size(), 1);
    EXPECT_EQ(tag->defaultRuns, 0);

    tag->setField(kLabel, QStringLiteral("Play"));
    // The save writes over row 1 and keeps the color that was read from the file.
    tag->save();
    EXPECT_EQ(fileRows(QStringLiteral("SELECT id, label, color FROM tags")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Play"), QStringLiteral("red")}}));
}

TEST_F(RecordsTest, ReloadShowsAnotherWritersChangeAndDropsUnsavedValues)
{
    auto tag = newTag(QStringLiteral("Work"));
    auto other = tags->getRecord(1);
    other->setField(kColor, QStringLiteral("green"));
    other->save();
    tag->setField(kLabel, QStringLiteral("unsaved"));
    // reload rereads the row, so the other record's saved color shows and the unsaved label is
    // dropped.
    tag->reload();
    EXPECT_EQ(tag->field(kLabel), QVariant(QStringLiteral("Work")));
    EXPECT_EQ(tag->field(kColor), QVariant(QStringLiteral("green")));
}

TEST_F(RecordsTest, CloneCopiesValuesAndSavesAsANewRow)
{
    auto tag = newTag(QStringLiteral("Work"), QStringLiteral("red"));
    auto copy = tag->clone();
    // A clone holds no id key, so its save inserts a new row, id 2, and leaves the original alone.
    EXPECT_EQ(copy->id(), -1);
    EXPECT_FALSE(copy->heldValues().hasKey(QStringLiteral("id")));
    EXPECT_EQ(copy->field(kLabel), QVariant(QStringLiteral("Work")));
    EXPECT_EQ(copy->field(kColor), QVariant(QStringLiteral("red")));
    copy->setField(kLabel, QStringLiteral("Work 2"));
    copy->save();
    EXPECT_EQ(copy->id(), 2);
    EXPECT_EQ(fileRows(QStringLiteral("SELECT label, color FROM tags ORDER BY id")),
              (QList<QStringList>{{QStringLiteral("Work"), QStringLiteral("red")},
                                  {QStringLiteral("Work 2"), QStringLiteral("red")}}));
}

TEST_F(RecordsTest, ToTextListsNamedColumnsOrEveryHeldValue)
{
    newTag(QStringLiteral("Work"));
    auto tag = tags->getRecord(1);
    // Names are split on commas only: with no names every held value is listed, and " color" keeps
    // its space and is rejected.
    EXPECT_EQ(tag->toText(QStringLiteral("label,color")), QStringLiteral("Work\tred"));
    EXPECT_EQ(tag->toText(QString()), QStringLiteral("1\tWork\tred"));
    EXPECT_EQ(databaseErrorOf([&] { tag->toText(QStringLiteral("label, color")); }),
              QStringLiteral(" color is not a valid column on the table named tags"));
}

TEST_F(RecordsTest, ToXmlWritesTheRowWithItsKeyAsAttribute)
{
    newTag(QStringLiteral("Work & <Play>"));
    platform::XmlDocument document;
    auto tag = tags->getRecord(1);
    // The element is returned unattached. It carries the key as an attribute, escapes its text and
    // indents each column with a tab.
    const platform::XmlNode element = tag->toXML(document);
    EXPECT_TRUE(element.parent().isNil());
    EXPECT_EQ(
        element.toString(),
        QStringLiteral(
            "<tags id=\"1\">\n\t<label>Work &amp; &lt;Play&gt;</label>\n\t<color>red</color>\n</tags>\n"));
}

TEST_F(RecordsTest, HostileTextsRoundTripUnchanged)
{
    const QList<QString> texts = {
        QStringLiteral("O'Neil's ''quoted'' \"text\""),
        QStringLiteral("'); DROP TABLE tags; --"),
        QStringLiteral("SELECT * FROM tags WHERE 1=1"),
        QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") + QChar(u'\0'),
        QStringLiteral("OVNULLENCODER_START\n2\n\naxb"),
        QStringLiteral("Zürich 東京 🙂 naïve"),
        QStringLiteral("tab\there\nnew line\r\n"),
        QStringLiteral("NULL"),
        QString(100 * 1024, QChar(u'é')),
        QString(),
    };
    for (const QString& text : texts) {
        // The trace is cut to 40 characters to keep the 100K-character text out of failure output.
        SCOPED_TRACE(text.left(40).toStdString());
        auto tag = tags->getNewRecord();
        tag->setField(kLabel, text);
        tag->setField(kColor, text);
        tag->save();
        auto stored = tags->getRecord(tag->id());
        EXPECT_EQ(stored->field(kLabel).toString(), text);
        EXPECT_EQ(stored->field(kColor).toString(), text);
        // Each row is deleted after its check; the table's survival shows that the injection-like
        // texts were stored as data.
        stored->deleteRecord();
    }
    EXPECT_TRUE(database->TableExists(QStringLiteral("tags")));
}

TEST_F(RecordsTest, StoredFormsAreTheFileFormat)
{
    auto tag = tags->getNewRecord();
    tag->setField(kLabel, QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
    // Per the expected rows below, a null value is written as the text NULL, and a NUL-containing
    // label as its encoded form.
    tag->setField(kColor, QVariant());
    tag->save();
    auto numbers = tags->getNewRecord();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; stored as text, every digit
    // survives.
    numbers->setField(kLabel, Q_INT64_C(9007199254740993));
    numbers->setField(kColor, 0.1 + 0.2);
    numbers->save();
    auto when = tags->getNewRecord();
    // Date-times are written as "yyyy-MM-dd hh:mm:ss".
    when->setField(kLabel, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    when->setField(kColor, 2.5);
    when->save();
    EXPECT_EQ(
        fileRows(QStringLiteral("SELECT label, color, typeof(color) FROM tags ORDER BY id")),
        (QList<QStringList>{
            {QStringLiteral("OVNULLENCODER_START\n2\n\naxb"), QStringLiteral("NULL"), QStringLiteral("text")},
            // Columns declared "string" are text columns: the literal is kept as written.
            {QStringLiteral("9007199254740993"), QStringLiteral("0.30000000000000004"),
             QStringLiteral("text")},
            {QStringLiteral("2024-02-29 23:59:58"), QStringLiteral("2.5"), QStringLiteral("text")},
        }));
    auto reread = tags->getRecord(2);
    EXPECT_EQ(reread->field(kLabel), QVariant(QStringLiteral("9007199254740993")));
    EXPECT_EQ(reread->field(kColor).toDouble(), 0.1 + 0.2);
}

} // namespace

/*
 * Tests for OVRecordSet, run against the fixture's tags table. They walk a query's rows with eof
 * and moveNext and read fields by name regardless of case. They also cover the empty set's answers
 * and show that record() builds a new record each call. Only field decodes NUL-encoded text,
 * group_concat groups rows by id, and query returns null for any text that is not one read-only
 * select.
 */
#include "RecordsFixture.h"

#include "records/OVRecordSet.h"

#include "core/OVArrayObject.h"

using namespace recordstest;

namespace {

// The values an OVArrayObject collected, walked as its users walk it.
QVariantList collected(const QVariant& array)
{
    QVariantList values;
    // Yields an empty pointer when the variant holds anything else; the marker value then shows up
    // in the failed comparison.
    const auto walked = array.value<std::shared_ptr<OVArrayObject>>();
    if (!walked)
        return {QStringLiteral("<not an array>")};
    for (walked->MoveFirst(); !walked->IsEmpty(); walked->MoveNext())
        values.append(walked->Value());
    return values;
}

TEST_F(RecordsTest, RecordSetWalksRowsThroughTheRecordInterface)
{
    newTag(QStringLiteral("Work"));
    newTag(QStringLiteral("Home"), QStringLiteral("green"));
    auto rows = tags->query(QStringLiteral("select id, label from tags order by id"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->recordCount(), 2);
    QStringList seen;
    for (; !rows->eof(); rows->moveNext())
        seen << QStringLiteral("%1:%2").arg(rows->id()).arg(rows->field(QStringLiteral("LABEL")).toString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1:Work"), QStringLiteral("2:Home")}));
    // Past the last row, field answers an invalid value rather than raising, though exists still
    // reports true.
    EXPECT_FALSE(rows->field(QStringLiteral("label")).isValid());
    EXPECT_TRUE(rows->exists());

    rows->moveFirst();
    // The set only answers columns it selected, and its setField changes nothing.
    EXPECT_FALSE(rows->field(QStringLiteral("color")).isValid()); // not selected
    rows->setField(QStringLiteral("label"), QStringLiteral("ignored"));
    EXPECT_EQ(rows->field(QStringLiteral("label")), QVariant(QStringLiteral("Work")));
    // Each call to record() builds a new record holding the same values; that record reads the
    // color column the query left out.
    auto first = rows->record();
    auto again = rows->record();
    EXPECT_NE(first, again);
    EXPECT_EQ(first->heldValues(), again->heldValues());
    EXPECT_EQ(first->field(QStringLiteral("color")), QVariant(QStringLiteral("red")));
}

TEST_F(RecordsTest, EmptyRecordSetAnswersNothing)
{
    auto rows = tags->query(QStringLiteral("select * from tags"));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->eof());
    EXPECT_FALSE(rows->field(QStringLiteral("label")).isValid());
    // An empty set reports id 0, not the -1 of an unsaved record.
    EXPECT_EQ(rows->id(), 0);
    EXPECT_TRUE(rows->group_concat(QStringLiteral("label")).isEmpty());
}

TEST_F(RecordsTest, NulTextsAreDecodedByFieldOnly)
{
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const QString stored = QStringLiteral("OVNULLENCODER_START\n2\n\naxb");
    newTag(withNul);
    auto rows = tags->query(QStringLiteral("select * from tags"));
    // Only field decodes; values() and group_concat return the stored encoded form.
    EXPECT_EQ(rows->field(QStringLiteral("label")), QVariant(withNul));
    EXPECT_EQ(rows->values().value(QStringLiteral("label")), QVariant(stored));
    const auto groups = rows->group_concat(QStringLiteral("label"));
    EXPECT_EQ(collected(groups.value(1).value(QStringLiteral("label"))), QVariantList{stored});
}

TEST_F(RecordsTest, GroupConcatCollectsAColumnPerKey)
{
    // Two rows share id 1, so their labels are collected into one array in row order.
    auto rows = tags->query(QStringLiteral("select 1 as id, 'Work' as label, 'a' as note union all "
                                           "select 1, 'Home', 'b' union all select 2, 'Work', 'c'"));
    ASSERT_TRUE(rows);
    const auto groups = rows->group_concat(QStringLiteral("label"));
    ASSERT_EQ(groups.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(collected(groups[1].value(QStringLiteral("label"))),
              (QVariantList{QStringLiteral("Work"), QStringLiteral("Home")}));
    // Columns other than the grouped one keep the first row's value of the group ("a").
    EXPECT_EQ(groups[1].value(QStringLiteral("note")), QVariant(QStringLiteral("a")));
    EXPECT_EQ(collected(groups[2].value(QStringLiteral("label"))), QVariantList{QStringLiteral("Work")});
    // group_concat walks the cursor to its end, so a second call finds no rows.
    EXPECT_TRUE(rows->eof());
    EXPECT_TRUE(rows->group_concat(QStringLiteral("label")).isEmpty());

    auto withoutKey = tags->query(QStringLiteral("select 'Work' as label"));
    // A query without an id column cannot be grouped and raises KeyNotFoundException.
    EXPECT_THROW(withoutKey->group_concat(QStringLiteral("label")), platform::KeyNotFoundException);
}

TEST_F(RecordsTest, QueryRefusesTextsThatAreNotOneReadOnlySelect)
{
    newTag(QStringLiteral("Work"));
    // A misspelled table, deletes, updates and a second statement after a select all give null.
    const QStringList refused = {
        QStringLiteral("select * from tagz"),
        QStringLiteral("delete from tags"),
        QStringLiteral("select * from tags; drop table tags"),
        QStringLiteral("update tags set label = 'x'"),
    };
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(tags->query(text), nullptr);
    }
    // The refused texts left the table as it was.
    EXPECT_EQ(fileRows(QStringLiteral("select label from tags")), QList<QStringList>{{QStringLiteral("Work")}});
}

} // namespace

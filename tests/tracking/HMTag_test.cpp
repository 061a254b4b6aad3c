/*
 * Tests the tag records. Empty labels take the first free Untitled number, labels are stored byte
 * for byte, and a taken label on create or relabel raises the duplicate exception, stores nothing
 * and announces nothing. Other store failures reach the caller as database exceptions. The tests
 * also check field reads and the record types the tags table builds. A statement observer checks
 * that lookups by id reuse one cached statement shape. storedLabels reads the file directly, and
 * duplicateOf catches the exception an action raises.
 */
#include "TrackingFixture.h"
#include "platform/SQLiteStatementCache.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"

using trackingtest::EventRecorder;

namespace {

class HMTagTest : public trackingtest::TrackingTest {
protected:
    QStringList storedLabels() const
    {
        // Ordered by id, so the list follows creation order.
        return fileColumn(QStringLiteral("select label from tags order by id"));
    }

    // The duplicate exception that the action raises; fails the test when it raises none.
    template <typename Action> std::optional<HMDuplicateTagException> duplicateOf(Action&& action)
    {
        try {
            action();
        } catch (const HMDuplicateTagException& error) {
            return error;
        }
        // Reached only when the action returned normally.
        ADD_FAILURE() << "no HMDuplicateTagException was raised";
        return std::nullopt;
    }
};

TEST_F(HMTagTest, EmptyLabelsTakeTheFirstFreeUntitledNumber)
{
    struct Case {
        QStringList existing;
        QString expected;
    };
    // Worked cases: with Untitled and Untitled 2 taken the next is Untitled 3; with only Untitled
    // 2 taken the bare Untitled is still free and comes first.
    const QList<Case> cases = {
        {{}, QStringLiteral("Untitled")},
        {{QStringLiteral("Untitled"), QStringLiteral("Untitled 2")}, QStringLiteral("Untitled 3")},
        {{QStringLiteral("Untitled 2")}, QStringLiteral("Untitled")},
        // Labels differ by bytes: another letter case is another label.
        {{QStringLiteral("untitled")}, QStringLiteral("Untitled")},
    };
    Models::TagsModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing.join(QLatin1Char(',')).toStdString());
        // Each case starts from an empty table so labels left by the previous case cannot take a
        // number.
        fileExecute(QStringLiteral("delete from tags"));
        for (const QString& label : c.existing)
            HMTag::create(label);
        const auto tag = HMTag::create();
        EXPECT_EQ(tag->label(), c.expected);
        // Checks the stored row as well as the object, so a label kept only in memory would fail.
        EXPECT_EQ(fileColumn(QStringLiteral("select label from tags where id = %1").arg(tag->id())),
                  QStringList{c.expected});
    }
}

TEST_F(HMTagTest, LabelsAreStoredExactlyAsGiven)
{
    // Padding spaces, an apostrophe, case variants and non-ASCII text must come back untrimmed,
    // unfolded and in insertion order.
    const QStringList labels = {QStringLiteral(" Client "), QStringLiteral("O'Brien"),
                                QStringLiteral("client"), QStringLiteral("Client"),
                                QStringLiteral("Ünïcode ·")};
    for (const QString& label : labels)
        HMTag::create(label);
    EXPECT_EQ(storedLabels(), labels);
}

TEST_F(HMTagTest, ATakenLabelOnCreateRaisesAndStoresNothing)
{
    const auto original = HMTag::create(QStringLiteral("Client A"));
    EventRecorder recorder;
    // Listening on the tags model lets the test prove that the refused create announced no event.
    OVEventGlobals::ListenTo(&recorder, Models::TagsModel().get());

    const auto error = duplicateOf([] { HMTag::create(QStringLiteral("Client A")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->label(), QStringLiteral("Client A"));
    ASSERT_TRUE(error->DuplicateTag());
    // The duplicate is the unsaved new tag with id -1, while the original is the stored one.
    EXPECT_EQ(error->DuplicateTag()->id(), -1);
    ASSERT_TRUE(error->OriginalTag());
    EXPECT_EQ(error->OriginalTag()->id(), original->id());
    EXPECT_EQ(storedLabels(), QStringList{QStringLiteral("Client A")});
    EXPECT_TRUE(recorder.names.isEmpty());
}

TEST_F(HMTagTest, RelabellingToATakenLabelRaisesAndKeepsTheStoredLabel)
{
    HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    EventRecorder recorder;
    OVEventGlobals::ListenTo(&recorder, Models::TagsModel().get());

    const auto error = duplicateOf([&] { beta->setLabel(QStringLiteral("Alpha")); });
    ASSERT_TRUE(error);
    // On a relabel the duplicate is the very tag being relabelled, the same shared pointer.
    EXPECT_EQ(error->DuplicateTag(), beta);
    EXPECT_EQ(storedLabels(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(recorder.names.isEmpty());
}

TEST_F(HMTagTest, RelabellingStoresAtOnceAndAnnouncesTheChange)
{
    const auto tag = HMTag::create(QStringLiteral("Alpha"));
    EventRecorder recorder;
    OVEventGlobals::ListenTo(&recorder, Models::TagsModel().get());

    // Setting a tag's own label is not a clash; it is stored and announced like any change, which
    // gives two kRecordChanged events.
    tag->setLabel(QStringLiteral("Alpha")); // its own label again
    tag->setLabel(QStringLiteral("Gamma"));
    EXPECT_EQ(storedLabels(), QStringList{QStringLiteral("Gamma")});
    EXPECT_EQ(recorder.names, (QStringList{OVRecordIO::kRecordChanged, OVRecordIO::kRecordChanged}));
}

TEST_F(HMTagTest, OriginalTagIsLookedUpUntilATagHoldsTheLabel)
{
    // No tag holds the label yet, so OriginalTag is null. Once a tag takes the label, OriginalTag
    // finds it, so the lookup happens at each call.
    HMDuplicateTagException error(nullptr, QStringLiteral("Later"));
    EXPECT_FALSE(error.OriginalTag());
    const auto later = HMTag::create(QStringLiteral("Later"));
    ASSERT_TRUE(error.OriginalTag());
    EXPECT_EQ(error.OriginalTag()->id(), later->id());
}

// A store refused for another reason than a taken label must reach the caller: neither a
// relabel that stored nothing nor a tag without a row may pass for success.
TEST_F(HMTagTest, OtherFailuresOfTheStoreReachTheCaller)
{
    const auto tag = HMTag::create(QStringLiteral("Kept"));
    // These triggers make SQLite abort every update and insert on tags with a plain error that is
    // not a uniqueness clash.
    fileExecute(QStringLiteral("create trigger refuse_update before update on tags "
                               "begin select raise(abort, 'refused'); end"));
    fileExecute(QStringLiteral("create trigger refuse_insert before insert on tags "
                               "begin select raise(abort, 'refused'); end"));

    // Passes only when the action throws something other than the duplicate exception and an
    // OVDatabaseException can be found in the thrown exception; a normal return or a duplicate
    // exception both count as failures.
    const auto refusal = [](auto&& action) {
        try {
            action();
        } catch (const HMDuplicateTagException&) {
            ADD_FAILURE() << "a refused store was taken for a taken label";
        } catch (const std::exception& error) {
            const OVDatabaseException* original = OVDatabaseException::find(std::current_exception());
            EXPECT_TRUE(original) << error.what();
            return;
        }
        ADD_FAILURE() << "the refused store passed for a success";
    };
    refusal([&] { tag->setLabel(QStringLiteral("Changed")); });
    refusal([] { HMTag::create(QStringLiteral("New")); });
    refusal([] { HMTag::create(); }); // does not count on forever
    // None of the three refused stores changed or added a row.
    EXPECT_EQ(storedLabels(), QStringList{QStringLiteral("Kept")});
}

TEST_F(HMTagTest, ComputedListFieldsReadNil)
{
    const auto tag = HMTag::create(QStringLiteral("Alpha"));
    // The computed fields read as invalid values, a real column reads its value, and an unknown
    // name throws.
    EXPECT_FALSE(tag->field(QStringLiteral("last_used")).isValid());
    EXPECT_FALSE(tag->field(QStringLiteral("Total")).isValid());
    EXPECT_EQ(tag->field(QStringLiteral("label")).toString(), QStringLiteral("Alpha"));
    EXPECT_THROW(tag->field(QStringLiteral("colour")), OVDatabaseException);
}

TEST_F(HMTagTest, ReadTagsAreTags)
{
    const auto created = HMTag::create(QStringLiteral("Alpha"));
    const auto table = Models::TagsModel()->Table();
    // The casts prove that the table builds HMTag objects both for stored rows and for new
    // records. getNewRecord writes nothing, so the count stays at one.
    const auto read = std::dynamic_pointer_cast<HMTag>(table->getRecord(created->id()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->label(), QStringLiteral("Alpha"));
    const auto fresh = std::dynamic_pointer_cast<HMTag>(table->getNewRecord());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->id(), -1);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from tags")).value(0).value(0), QStringLiteral("1"));
}

// The statement cache compiles one statement per text with its quoted literals taken out:
// an id that enters a lookup bare makes a new statement for every tag.
TEST_F(HMTagTest, LookupsByIdFindTheirOwnRowsWithOneStatementForEveryId)
{
    const auto table = Models::TagsModel()->Table();
    Models::TimeTagsModel();
    Models::ViewItemsModel();
    for (const int id : {7001, 7002, 7003})
        fileExecute(QStringLiteral("insert into tags (id, label) values (%1, 'Tag %1')").arg(id));
    // The view rows make tags 7001 and 7002 in use while 7003 has none, which the is_used checks
    // below expect.
    for (const int id : {7001, 7002})
        fileExecute(QStringLiteral("insert into view_items (view_id, tag_id) values (1, %1)").arg(id));

    QStringList sent;
    // Records every SQL text sent on the program's connection until the observer is cleared at the
    // end.
    Models::Database()->connection()->setStatementObserver([&sent](const QString& sql) { sent << sql; });
    const auto shapesOf = [&sent](const std::function<void()>& work) {
        sent.clear();
        work();
        QList<QByteArray> shapes;
        for (const QString& sql : std::as_const(sent)) {
            QByteArray shape;
            std::vector<QByteArray> literals;
            // split moves the quoted literals out of the text, so two ids looked up through
            // literals give equal shapes.
            platform::SQLiteStatementCache::split(sql.toUtf8(), shape, literals);
            shapes << shape;
        }
        return shapes;
    };
    const auto lookUp = [&table](int id, bool used) {
        const auto tag = table->storedTag(id);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->label(), QStringLiteral("Tag %1").arg(id));
        EXPECT_EQ(tag->is_used(), used);
    };

    // The record layer's own DELETE of the tag row keys it bare; only the tag's own
    // statement, which takes it off the views, is compared.
    const auto viewsLeft = [&](int id) {
        QList<QByteArray> shapes = shapesOf([&] { table->storedTag(id)->deleteRecord(); });
        shapes.removeIf([](const QByteArray& shape) { return !shape.startsWith("delete from view_items"); });
        return shapes;
    };

    // Equal shapes for two different ids show that the id is not written into the statement text.
    EXPECT_EQ(shapesOf([&] { lookUp(7001, true); }), shapesOf([&] { lookUp(7002, true); }));
    lookUp(7003, false);
    const auto deletion = viewsLeft(7001);
    ASSERT_EQ(deletion.size(), 1);
    // Deleting 7001 took only its own view row; deleting 7002 then uses the same statement shape
    // and empties view_items.
    EXPECT_EQ(fileColumn(QStringLiteral("select tag_id from view_items")),
              QStringList{QStringLiteral("7002")});
    EXPECT_EQ(viewsLeft(7002), deletion);
    EXPECT_TRUE(fileColumn(QStringLiteral("select tag_id from view_items")).isEmpty());
    // Cleared so the observer does not keep capturing into a list that goes out of scope.
    Models::Database()->connection()->setStatementObserver(nullptr);
}

TEST_F(HMTagTest, InterruptionLabel)
{
    EXPECT_EQ(HMTagsTable::kInterruptionTagLabel(), QStringLiteral("Interruption"));
    EXPECT_EQ(HMTag::kUntitled(), QStringLiteral("Untitled"));
}

} // namespace

/*
 * Tests the tag table's prefix search (FindTags) and exact lookup (Record_) against the data file.
 * The fixture adds twelve tags whose labels hold quotes, a backslash and the characters % and _,
 * which are wildcards in SQL LIKE patterns. labelsFound gathers the labels FindTags returns,
 * optionally for one view, and putOnView places a tag on a view by saving an HMTagInfo for it.
 */
#include "../tracking/TrackingFixture.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMViewItemsModel.h"

namespace {

class HMTagsTableTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        // Pairs are chosen so a wildcard reading would show: "a_" would also catch "axb", "50%"
        // would catch "500 club", and "back\" would meet "backslash".
        for (const QString& label :
             {QStringLiteral("Alpha"), QStringLiteral("alpine"), QStringLiteral("Beta"),
              QStringLiteral("O'Brien"), QStringLiteral("50% off"), QStringLiteral("500 club"),
              QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("back\\slash"),
              QStringLiteral("backslash"), QStringLiteral("%"), QStringLiteral("_under")})
            tags.append(HMTag::create(label));
    }

    // With the default -1 the tests expect every tag back, so -1 applies no view filter.
    QStringList labelsFound(const QString& prefix, int viewID = -1)
    {
        QStringList labels;
        for (const auto& tag : Models::TagsModel()->Table()->FindTags(prefix, viewID))
            labels.append(tag->label());
        return labels;
    }

    // Gives nullptr for a label not made in SetUp.
    std::shared_ptr<HMTag> tagLabelled(const QString& label)
    {
        for (const auto& tag : tags) {
            if (tag->label() == label)
                return tag;
        }
        return nullptr;
    }

    void putOnView(int viewID, const QString& label)
    {
        auto item = std::make_shared<HMTagInfo>(viewID, tagLabelled(label));
        item->save();
    }

    QList<std::shared_ptr<HMTag>> tags;
};

TEST_F(HMTagsTableTest, AnEmptyPrefixFindsEveryTagByLabel)
{
    // SQLite's text order is by bytes: digits and capitals before small letters.
    EXPECT_EQ(labelsFound({}), (QStringList{"%", "50% off", "500 club", "Alpha", "Beta", "O'Brien", "_under",
                                            "a_b", "alpine", "axb", "back\\slash", "backslash"}));
}

TEST_F(HMTagsTableTest, TypedTextMatchesAsTyped)
{
    struct Case {
        QString prefix;
        QStringList expected;
    };
    // Each prefix must match literally: "a_" finds "a_b" but not "axb", and "_" finds only
    // "_under" rather than every tag.
    const QList<Case> cases = {
        {QStringLiteral("al"), {"Alpha", "alpine"}}, // ASCII letters in either case
        {QStringLiteral("ALP"), {"Alpha", "alpine"}},
        {QStringLiteral("O'"), {"O'Brien"}},
        {QStringLiteral("50%"), {"50% off"}},
        {QStringLiteral("%"), {"%"}},
        {QStringLiteral("a_"), {"a_b"}},
        {QStringLiteral("_"), {"_under"}},
        {QStringLiteral("back\\"), {"back\\slash"}},
        {QStringLiteral("zzz"), {}},
        {QStringLiteral("' or '1'='1"), {}},
        {QStringLiteral("'; drop table tags; --"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(labelsFound(c.prefix), c.expected);
    }
    // The quote-laden prefixes matched nothing and left all 12 rows in place.
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from tags")), QStringList{QStringLiteral("12")});
}

TEST_F(HMTagsTableTest, AViewFindsOnlyItsOwnTags)
{
    // View 7 holds Alpha, Beta and a_b; view 8 holds alpine, so "a" on view 7 skips alpine, and
    // empty view 9 finds nothing.
    putOnView(7, QStringLiteral("Alpha"));
    putOnView(7, QStringLiteral("Beta"));
    putOnView(7, QStringLiteral("a_b"));
    putOnView(8, QStringLiteral("alpine"));

    EXPECT_EQ(labelsFound({}, 7), (QStringList{"Alpha", "Beta", "a_b"}));
    EXPECT_EQ(labelsFound(QStringLiteral("a"), 7), (QStringList{"Alpha", "a_b"}));
    EXPECT_EQ(labelsFound(QStringLiteral("a_"), 7), QStringList{"a_b"});
    EXPECT_EQ(labelsFound(QStringLiteral("a"), 8), QStringList{"alpine"});
    EXPECT_EQ(labelsFound(QStringLiteral("b"), 9), QStringList{});
}

TEST_F(HMTagsTableTest, RecordFindsTheExactLabelOnly)
{
    const auto table = Models::TagsModel()->Table();
    // Lookup is exact and case-sensitive: "alpha" and "Alp" find nothing.
    const auto found = table->Record_(QStringLiteral("O'Brien"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), tagLabelled(QStringLiteral("O'Brien"))->id());
    EXPECT_FALSE(table->Record_(QStringLiteral("alpha")));
    EXPECT_FALSE(table->Record_(QStringLiteral("Alp")));
    // "%" is itself a stored label, so the exact lookup finds it.
    EXPECT_FALSE(table->Record_(QStringLiteral("%")) == nullptr);
    EXPECT_FALSE(table->Record_(QStringLiteral("' or '1'='1")));
}

} // namespace

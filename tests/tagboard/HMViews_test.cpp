/*
 * Tests the views table, the view-items table and HMTagInfo against the data file. newItem saves
 * an item whose x and y are 10 and 20 times its z, so any item read back can be checked against
 * its own z. The tests cover RecordByName handing out an unsaved view, exact name matching, items
 * per view in z order, the raise when no record maker is installed, the tag an item caches,
 * untagged items, renaming a tag through its item, and empty placements read as zero.
 */
#include "../tracking/TrackingFixture.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"

namespace {

class HMViewsTest : public trackingtest::TrackingTest {
protected:
    std::shared_ptr<HMTagInfo> newItem(int viewID, const std::shared_ptr<HMTag>& tag, int z)
    {
        auto item = std::make_shared<HMTagInfo>(viewID, tag);
        // For z 5 this stores x 50 and y 100, the values the raw row check expects.
        item->setX(10 * z);
        item->setY(20 * z);
        item->setZ(z);
        item->save();
        return item;
    }
};

TEST_F(HMViewsTest, AViewNoOneHasIsMadeButNotStored)
{
    const auto table = Models::ViewsModel()->Table();
    const auto view = table->RecordByName(QStringLiteral("MainView"));
    ASSERT_TRUE(view);
    // An id of -1 marks a view made in memory; the views table still counts 0 rows until save.
    EXPECT_EQ(view->id(), -1);
    EXPECT_EQ(view->name(), QStringLiteral("MainView"));
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from views")), QStringList{QStringLiteral("0")});

    view->save();
    EXPECT_EQ(fileRows(QStringLiteral("select id, name from views")),
              (QList<QStringList>{{QString::number(view->id()), QStringLiteral("MainView")}}));
    EXPECT_EQ(table->RecordByName(QStringLiteral("MainView"))->id(), view->id());
}

TEST_F(HMViewsTest, NamesAreMatchedExactlyAndTheFirstOfTwinsWins)
{
    const auto table = Models::ViewsModel()->Table();
    // Saved in order, these get ids 1, 2 and 3; the second "Twin" is 3.
    for (const QString& name : {QStringLiteral("Joe's"), QStringLiteral("Twin"), QStringLiteral("Twin")}) {
        auto view = std::make_shared<HMViewRecord>();
        view->setName(name);
        view->save();
    }
    EXPECT_EQ(table->RecordByName(QStringLiteral("Joe's"))->id(), 1);
    EXPECT_EQ(table->RecordByName(QStringLiteral("Twin"))->id(), 2);
    // A name with other case, or one with quotes, matches no row and yields a fresh view with id
    // -1.
    EXPECT_EQ(table->RecordByName(QStringLiteral("twin"))->id(), -1);
    EXPECT_EQ(table->RecordByName(QStringLiteral("x' or '1'='1"))->id(), -1);
}

TEST_F(HMViewsTest, ItemsComeInStackingOrderWithTheirPlaces)
{
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    // View 1 gets z 5, 1 and 3 out of order; view 2's Alpha at z 2 must not appear among view 1's
    // items.
    newItem(1, alpha, 5);
    newItem(1, HMTag::create(QStringLiteral("Beta")), 1);
    newItem(2, alpha, 2);
    newItem(1, HMTag::create(QStringLiteral("Gamma")), 3);

    const auto table = Models::ViewItemsModel()->Table();
    QList<int> zs;
    QStringList texts;
    for (const auto& item : table->items<HMTagInfo>(1)) {
        zs.append(item->z());
        texts.append(item->Text());
        EXPECT_EQ(item->x(), 10 * item->z());
        EXPECT_EQ(item->y(), 20 * item->z());
        EXPECT_EQ(item->view_id(), 1);
    }
    // Sorted by z, 1, 3, 5 gives Beta, Gamma, Alpha.
    EXPECT_EQ(zs, (QList<int>{1, 3, 5}));
    EXPECT_EQ(texts, (QStringList{"Beta", "Gamma", "Alpha"}));
    EXPECT_TRUE(table->items<HMTagInfo>(3).isEmpty());
    EXPECT_TRUE(table->items<HMTagInfo>(-1).isEmpty());
    // text_size was never set, so its column holds NULL.
    EXPECT_EQ(
        fileRows(QStringLiteral("select view_id, tag_id, x, y, z, text_size from view_items where z = 5")),
        (QList<QStringList>{{"1", QString::number(alpha->id()), "50", "100", "5", "NULL"}}));
}

// A program whose board left its record maker out would otherwise show an empty board and
// say nothing.
TEST_F(HMViewsTest, ItemsWithoutTheBoardsRecordMakerRaiseNamingIt)
{
    newItem(1, HMTag::create(QStringLiteral("Alpha")), 1);
    // With no maker, items must raise rather than return; if it returns, ADD_FAILURE reports how
    // many items came back.
    HMViewItemsTable::setRecordMaker(nullptr);
    try {
        const auto items = Models::ViewItemsModel()->Table()->items<HMTagInfo>(1);
        ADD_FAILURE() << "items gave " << items.size() << " items and raised nothing";
    } catch (const platform::NilObjectException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("HMViewItemsTable record maker not installed"));
    }
}

TEST_F(HMViewsTest, AnItemReadsItsTagOnceAndKeepsIt)
{
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    const int id = newItem(1, alpha, 1)->id();

    const auto item = std::dynamic_pointer_cast<HMTagInfo>(Models::ViewItemsModel()->Table()->getRecord(id));
    ASSERT_TRUE(item);
    // The first Tag_ call reads Alpha; after setTag_id points at Beta, the same object comes back,
    // so the tag is not read again.
    const auto first = item->Tag_();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), alpha->id());
    item->setTag_id(beta->id());
    EXPECT_EQ(item->Tag_(), first);
}

TEST_F(HMViewsTest, AnItemWithoutATagKeepsItsOwnText)
{
    auto item = std::make_shared<HMTagInfo>(1, nullptr);
    // A null tag stores tag_id -1, which the saved row keeps.
    EXPECT_EQ(item->tag_id(), -1);
    EXPECT_FALSE(item->Tag_());
    item->setText(QStringLiteral("Scratch"));
    EXPECT_EQ(item->Text(), QStringLiteral("Scratch"));
    item->save();
    EXPECT_EQ(fileRows(QStringLiteral("select view_id, tag_id from view_items")),
              (QList<QStringList>{{"1", "-1"}}));
}

TEST_F(HMViewsTest, AnItemsTextIsItsTagsLabelStoredAtOnce)
{
    const auto tag = HMTag::create(QStringLiteral("Alpha"));
    auto item = std::make_shared<HMTagInfo>(1, tag);
    // setText on a tagged item writes the tag's label at once, with no save of the item.
    item->setText(QStringLiteral("Renamed"));
    EXPECT_EQ(item->Text(), QStringLiteral("Renamed"));
    EXPECT_EQ(fileColumn(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Renamed")});
}

TEST_F(HMViewsTest, EmptyPlacementsReadZero)
{
    auto item = std::make_shared<HMTagInfo>(1, nullptr);
    item->save();
    // x is NULL and y an empty string; both, and the never-set text_size, read back as 0.
    fileExecute(QStringLiteral("update view_items set x = NULL, y = ''"));
    const auto read =
        std::dynamic_pointer_cast<HMTagInfo>(Models::ViewItemsModel()->Table()->getRecord(item->id()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->x(), 0);
    EXPECT_EQ(read->y(), 0);
    EXPECT_EQ(read->text_size(), 0);
}

} // namespace

/*
 * Tests when an HMTag counts as used and what deleting one does to the rows that name it. Each
 * test builds rows through the record classes and then checks the database file directly with
 * fileColumn and fileRows. Some tests also attach EventRecorders to the tag and view-item models
 * to check which events a deletion emits. The "other" tag is the control throughout: it must never
 * count as used by rows that name only "tag", and it must keep its own rows.
 */
#include "../tracking/TrackingFixture.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportTagRecord.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMViewItemsModel.h"

#include <functional>

using trackingtest::EventRecorder;

namespace {

class TagUseTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        tag = HMTag::create(QStringLiteral("Client"));
        other = HMTag::create(QStringLiteral("Other"));
    }

    // Saves an HMTagInfo that links viewID to onView, or to no tag when it is null, and returns
    // the new row's id so a test can later check which rows survived.
    int putOnView(int viewID, const std::shared_ptr<HMTag>& onView)
    {
        auto item = std::make_shared<HMTagInfo>(viewID, onView);
        item->save();
        return item->id();
    }

    std::shared_ptr<HMTag> tag;
    std::shared_ptr<HMTag> other;
};

TEST_F(TagUseTest, ATagIsUsedWhileAnythingNamesIt)
{
    EXPECT_FALSE(tag->is_used());

    struct Use {
        const char* where;
        std::function<void()> make;
    };
    // Each case creates a single kind of row that names the tag, so a pass shows that this one
    // kind of row alone makes the tag used.
    const QList<Use> uses = {
        {"view", [&] { putOnView(1, tag); }},
        {"time slice", [&] { HMTimeSliceRecord::create()->setTagStatus(tag, true); }},
        {"report",
         [&] {
             auto required = std::make_shared<HMReportTagRecord>();
             required->setReport_id(3);
             required->setTag_id(tag->id());
             required->save();
         }},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.where);
        // Empties all three tables before each case, so a row left by an earlier case cannot make
        // is_used pass by itself.
        for (const char* table : {"view_items", "time_tags", "report_tags"})
            fileExecute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        use.make();
        EXPECT_TRUE(tag->is_used());
        // Checks that is_used matches the tag's own id rather than reacting to any row in the
        // tables.
        EXPECT_FALSE(other->is_used());
    }
}

TEST_F(TagUseTest, ATagWithoutARowIsUsedNowhere)
{
    putOnView(1, nullptr); // an item without a tag holds tag_id -1
    // A record from getNewRecord has no row of its own, so it must not match the tagless item
    // saved above.
    const auto unstored = std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getNewRecord());
    EXPECT_FALSE(unstored->is_used());
}

TEST_F(TagUseTest, DeletingATagTakesItOffEveryView)
{
    putOnView(1, tag);
    putOnView(2, tag);
    // Same view as the first item but a different tag, so the deletion must select items by tag
    // rather than by view.
    const int kept = putOnView(1, other);
    EventRecorder tags;
    EventRecorder items;
    OVEventGlobals::ListenTo(&tags, Models::TagsModel().get());
    OVEventGlobals::ListenTo(&items, Models::ViewItemsModel().get());

    // The id is taken before the deletion so that the event check compares it with the deleted
    // record's id.
    const int id = tag->id();
    tag->deleteRecord();
    EXPECT_EQ(fileColumn(QStringLiteral("select id from view_items")), QStringList{QString::number(kept)});
    EXPECT_EQ(fileColumn(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Other")});
    ASSERT_EQ(tags.names, QStringList{OVRecordIO::kRecordDeleted});
    EXPECT_EQ(tags.events.front().getNamedParameter(QStringLiteral("recordID")).toInt(), id);
    // The view items are removed without any event on the view-items model.
    EXPECT_TRUE(items.names.isEmpty());
}

// After a tag's deletion no row of any table names it: its views, its slices and the saved
// reports that required it lose it, and keep everything else. The reports are counted first,
// one for each report that still exists.
TEST_F(TagUseTest, DeletingATagLeavesNoRowThatNamesIt)
{
    putOnView(1, tag);
    const auto slice = HMTimeSliceRecord::create();
    slice->setTagStatus(tag, true);
    slice->setTagStatus(other, true);
    const auto require = [](int reportID, const std::shared_ptr<HMTag>& required) {
        auto link = std::make_shared<HMReportTagRecord>();
        link->setReport_id(reportID);
        link->setTag_id(required->id());
        link->save();
    };
    QList<int> reports;
    for (const char* name : {"Client only", "Client and Other"}) {
        auto report = std::make_shared<HMReportRecord>();
        report->setName(QString::fromLatin1(name));
        report->save();
        reports << report->id();
    }
    require(reports[0], tag);
    require(reports[1], tag);
    require(reports[1], other);
    require(reports[1] + 10, tag); // left by a report deleted behind the program's back
    // Counts reports[0] and reports[1], which gives 2; the link to reports[1] + 10 is not counted
    // because no such report exists.
    EXPECT_EQ(HMTag::ReportsRequiring({tag->id()}), 2);
    EXPECT_EQ(HMTag::ReportsRequiring({other->id()}), 1);
    // A report that requires both tags is counted once: reports[0] plus reports[1] gives 2, not 3.
    EXPECT_EQ(HMTag::ReportsRequiring({tag->id(), other->id()}), 2);

    tag->deleteRecord();
    for (const char* table : {"view_items", "time_tags", "report_tags"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from %1 where tag_id = %2")
                                 .arg(QLatin1String(table))
                                 .arg(tag->id())),
                  QStringList{QStringLiteral("0")});
    }
    EXPECT_EQ(slice->TagNames(), QStringList{QStringLiteral("Other")});
    // Only the Other link of reports[1] is left; the link to the missing report goes as well
    // because it names the tag.
    EXPECT_EQ(fileRows(QStringLiteral("select report_id, tag_id from report_tags")),
              (QList<QStringList>{{QString::number(reports[1]), QString::number(other->id())}}));
    EXPECT_EQ(HMTag::ReportsRequiring({tag->id()}), 0);
}

// A tag that was never stored has id -1, which is also the tag_id of the items that show no
// tag: deleting it must leave those items alone.
TEST_F(TagUseTest, DeletingATagWithoutARowChangesNothing)
{
    const int tagless = putOnView(1, nullptr);
    EventRecorder tags;
    OVEventGlobals::ListenTo(&tags, Models::TagsModel().get());
    const auto unstored = std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getNewRecord());
    unstored->deleteRecord();
    EXPECT_EQ(fileColumn(QStringLiteral("select id from view_items")), QStringList{QString::number(tagless)});
    // Deleting a record that has no row emits no record-deleted event.
    EXPECT_TRUE(tags.names.isEmpty());
}

} // namespace

/*
 * Exercises the board item that pairs a tag with its place in a view: its label, activation,
 * selection, position, grid snapping and the pill picture it caches. An item may be built with no
 * tag; it then holds its own text and activation and writes nothing. With a tag, its label is
 * written through the tag to the file, its activation comes from a tag status manager, and
 * deselecting saves its placement row. Pic() hands back the same picture until a state the pill
 * shows changes, which the last tests follow by comparing picture pointers.
 */
#include "TagboardTestSupport.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMViewItemsModel.h"

using tagboardtest::setSetting;
using tagboardtest::TagboardTest;

TEST_F(TagboardTest, AnItemWithoutATagKeepsItsOwnStateAndNeverSaves)
{
    HMTagInfo item(tagboardtest::kView, nullptr);
    EXPECT_EQ(item.tag_id(), -1);
    EXPECT_EQ(item.Text(), QString());
    EXPECT_FALSE(item.activated());
    EXPECT_TRUE(item.enabled());
    EXPECT_TRUE(item.Visible());
    EXPECT_EQ(item.hardWidth(), -1);
    item.setText(QStringLiteral("free text"));
    item.setActivated(true);
    EXPECT_EQ(item.Text(), QStringLiteral("free text"));
    EXPECT_TRUE(item.activated());
    // Selecting and then deselecting, which saves a tagged item, writes no view_items row for an
    // item without a tag.
    item.setSelected(true);
    item.setSelected(false);
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from view_items")), QStringList{"0"});
}

// The pill shows what the file holds: a label the file refused, because another tag holds it
// or because the write failed, does not stay in the tag the pill reads.
TEST_F(TagboardTest, ARefusedLabelLeavesThePillWithTheStoredOne)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    tag(QStringLiteral("Beta"));
    HMTagInfo item(tagboardtest::kView, alpha);
    // Another tag already holds Beta, so the write throws the duplicate exception and the item
    // keeps showing Alpha.
    EXPECT_THROW(item.setText(QStringLiteral("Beta")), HMDuplicateTagException);
    EXPECT_EQ(item.Text(), QStringLiteral("Alpha"));

    // A trigger that aborts every update of tags makes any label write fail in the file itself.
    fileExecute(QStringLiteral("create trigger refuse_update before update on tags "
                               "begin select raise(abort, 'refused'); end"));
    EXPECT_THROW(item.setText(QStringLiteral("Gamma")), std::exception);
    EXPECT_EQ(item.Text(), QStringLiteral("Alpha"));
    // Neither failed write reached the file.
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(TagboardTest, ActivatedAsksTheStatusManager)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    HMTagInfo item(tagboardtest::kView, alpha);
    const auto before = item.Pic();
    item.setActivated(true);
    EXPECT_FALSE(item.activated()); // no manager
    EXPECT_NE(item.Pic(), before);  // yet the pill was dropped

    // Once the session is the manager, activated() reports the status the session holds for this
    // tag.
    item.setTagStatusManager(session);
    session->setTagStatus(alpha, true);
    EXPECT_TRUE(item.activated());
}

TEST_F(TagboardTest, DeselectingSavesANewOrChangedRowAndNothingElse)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    auto item = std::make_shared<HMTagInfo>(tagboardtest::kView, alpha);
    item->setX(12);
    item->setY(34);
    item->setSelected(true);
    // Placement is written only on deselect, so selecting alone leaves no row.
    EXPECT_EQ(placement(alpha), QString());
    item->setSelected(false);
    // The first deselect inserts the row and gives the item its id.
    EXPECT_EQ(placement(alpha), QStringLiteral("12,34"));
    EXPECT_GT(item->id(), 0);

    trackingtest::EventRecorder changes;
    // Record events on the view items model are collected to count writes.
    OVEventGlobals::ListenTo(&changes, Models::ViewItemsModel().get());
    item->setSelected(false); // unchanged: nothing is written
    EXPECT_TRUE(changes.names.isEmpty());
    // Changing x makes the next deselect update the row, which raises exactly one change event.
    item->setX(20);
    item->setSelected(false);
    EXPECT_EQ(changes.names, QStringList{OVRecordIO::kRecordChanged});
    EXPECT_EQ(placement(alpha), QStringLiteral("20,34"));
}

TEST_F(TagboardTest, FieldAnswersTheTagListColumns)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    HMTagInfo item(tagboardtest::kView, alpha);
    item.setX(77);
    // label comes from the tag; a tag with no time slices has empty last_used and total; x is the
    // item's own value.
    EXPECT_EQ(item.field(QStringLiteral("label")).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(item.field(QStringLiteral("last_used")).toString(), QString());
    EXPECT_EQ(item.field(QStringLiteral("total")).toString(), QString());
    EXPECT_EQ(item.field(QStringLiteral("x")).toInt(), 77);
}

TEST_F(TagboardTest, SnapToTable)
{
    struct Case {
        int pillHeight;
        QPoint from;
        QPoint to;
    };
    // Each case is a pill height, a starting point and where SnapTo should put it. For height 20 a
    // point lands on x = 4 + 56k and y = 4 + 28k for the cell it lies in: (130, 70) is in cell (2,
    // 2) and goes to (116, 60). (55, 27) stays in cell (0, 0) while (56, 28) moves to cell (1, 1),
    // and a negative point goes to the first cell. Height 21 shifts the result by one pixel.
    const QList<Case> cases{{20, {130, 70}, {116, 60}},
                            {20, {55, 27}, {4, 4}},
                            {20, {56, 28}, {60, 32}},
                            {20, {-10, -5}, {4, 4}},
                            {21, {130, 70}, {115, 59}}};
    Grid grid;
    for (const Case& c : cases) {
        HMTagInfo item(tagboardtest::kView, nullptr);
        item.setHardHeight(c.pillHeight);
        item.setX(c.from.x());
        item.setY(c.from.y());
        item.SnapTo(grid);
        EXPECT_EQ(QPoint(item.x(), item.y()), c.to) << c.pillHeight << " " << c.from.x() << "," << c.from.y();
    }
}

// A size that is no size reads as the first run's, whose grid items snap to.
TEST_F(TagboardTest, ATextSizeThatIsNoSizeSnapsToTheFirstRunsGrid)
{
    // Snaps a fresh untagged item from (130, 70) on the default grid, reading whatever TagTextSize
    // is set at the time.
    const auto snapped = [] {
        HMTagInfo item(tagboardtest::kView, nullptr);
        item.setX(130);
        item.setY(70);
        item.SnapTo(Grid());
        return QPoint(item.x(), item.y());
    };
    setSetting("TagTextSize", 13);
    const QPoint firstRuns = snapped();
    // Snapping must move the point, so that equal results below mean something.
    EXPECT_NE(firstRuns, QPoint(130, 70));
    for (const char* size : {"0", "abc", "", "-4"}) {
        setSetting("TagTextSize", QString::fromLatin1(size));
        EXPECT_EQ(snapped(), firstRuns) << size;
    }
}

TEST_F(TagboardTest, ThePillIsKeptUntilAStateItShowsChanges)
{
    HMTagInfo item(tagboardtest::kView, nullptr);
    const auto first = item.Pic();
    // A hard width and hidden text alone do not replace the cached pill.
    item.setHardWidth(100);
    item.setShowText(false);
    EXPECT_EQ(item.Pic(), first);
    // Setting enabled, even to the true it already holds, draws a new pill, and the new pill takes
    // the width set earlier.
    item.setEnabled(true);
    const auto second = item.Pic();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 100);
    // Setting visible to its current value keeps the pill; hiding and showing it again replaces
    // the pill.
    item.setVisible(true);
    EXPECT_EQ(item.Pic(), second);
    item.setVisible(false);
    item.setVisible(true);
    EXPECT_NE(item.Pic(), second);
}

TEST_F(TagboardTest, APillSwitchedBackIsTheOneItShowedWhileItsLookIsTheSame)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    HMTagInfo item(tagboardtest::kView, alpha);
    item.setTagStatusManager(session);
    const auto off = item.Pic();
    EXPECT_FALSE(item.followActivation());

    session->setTagStatus(alpha, true);
    EXPECT_TRUE(item.followActivation());
    const auto on = item.Pic();
    EXPECT_NE(on, off);
    // Called with a state, followActivation answers false when the pill already shows that state
    // and true when it switched.
    EXPECT_FALSE(item.followActivation(true));

    session->setTagStatus(alpha, false);
    EXPECT_TRUE(item.followActivation(false));
    // Switching back gives the very same off picture, kept from before.
    EXPECT_EQ(item.Pic(), off);

    // A size set since the on pill was drawn: switched on again, the pill is drawn anew.
    item.setHardWidth(100);
    session->setTagStatus(alpha, true);
    EXPECT_TRUE(item.followActivation());
    EXPECT_NE(item.Pic(), on);
    EXPECT_EQ(item.Pic()->width(), 100);
    EXPECT_TRUE(item.activated());
}

/*
 * Tests the tag board's undoable actions against a fake board and the test data file: adding,
 * dragging, removing and relabelling tags, each performed through the board's history and then
 * undone and redone. Each checks both the pills the board shows and the rows and placements
 * stored, and how a failure inside a change rolls back its rows, reloads the board and leaves no
 * undo entry. The tests read the fixture's labels, placement and fileRows helpers and the fake
 * board's counters of loads, refreshes and editor openings.
 */
#include "TagboardTestSupport.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteStatementCache.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "tagboard/HMAddTag.h"
#include "tagboard/HMChangeTagLabel.h"
#include "tagboard/HMDragTagsAction.h"
#include "tagboard/HMRemoveTagsAction.h"
#include "tagboard/HMTagDragAction.h"
#include "tagboard/HMTagRemoveAction.h"
#include "tagboard/HMTagRows.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"

using tagboardtest::TagboardTest;

namespace {

// One composite removal holding one HMTagRemoveAction per tag, each with the pill the board shows
// for it, so the whole set is a single undo entry.
std::shared_ptr<HMRemoveTagsAction> removal(tagboardtest::FakeBoard& board,
                                            const QList<std::shared_ptr<HMTag>>& tags)
{
    auto composite = std::make_shared<HMRemoveTagsAction>(board);
    for (const auto& tag : tags)
        composite->add(std::make_shared<HMTagRemoveAction>(tag, board.TagViewItem(tag), board));
    return composite;
}

} // namespace

TEST_F(TagboardTest, AddingATagUndoKeepsItsRowAndRedoShowsItWithoutTheEditor)
{
    const auto untitled = HMTag::create();
    board->PerformUserAction(std::make_shared<HMAddTag>(*board, untitled, 30, 40, true));
    ASSERT_TRUE(board->TagViewItem(untitled));
    // editsOpened counts editor openings: 1 after the perform, and still 1 after the redo below.
    EXPECT_EQ(board->editsOpened, 1);
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Add Tag"));

    // Undo takes the pill off but keeps the tag's row.
    board->history.undoLastAction();
    EXPECT_FALSE(board->TagViewItem(untitled));
    EXPECT_EQ(labels(), QStringList{"Untitled"});

    board->history.redoLastAction();
    const auto item = board->TagViewItem(untitled);
    ASSERT_TRUE(item);
    EXPECT_EQ(QPoint(item->x(), item->y()), QPoint(30, 40));
    EXPECT_EQ(board->editsOpened, 1);

    // A tag deleted meanwhile is forgotten at the undo: the next redo adds a new untitled one.
    untitled->deleteRecord();
    // The deleted tag object is not brought back; the redo makes a new tag, so the only item's key
    // differs from the old id.
    board->history.undoLastAction();
    board->history.redoLastAction();
    EXPECT_EQ(labels(), QStringList{"Untitled"});
    EXPECT_EQ(board->items.size(), 1);
    EXPECT_NE(board->items.firstKey(), untitled->id());
}

TEST_F(TagboardTest, DragSnapsWhenCommandAndTheSnapSettingDiffer)
{
    struct Case {
        bool snapToGrid;
        bool command;
        QPoint end;
    };
    // Grid 28 by 56 for text size 13; a pill 20 high is inset by 4.
    const QList<Case> cases{{true, false, {116, 60}},
                            {true, true, {130, 70}},
                            {false, true, {116, 60}},
                            {false, false, {130, 70}}};
    const auto tag = this->tag(QStringLiteral("Alpha"));
    board->add(tag, 10, 10, false);
    const auto item = board->TagViewItem(tag);
    item->setHardHeight(20);
    // The drag snaps when the command key and the snap setting disagree: (130,70) becomes
    // (116,60), the grid point (112,56) moved by the inset of 4; otherwise the drop point stays.
    for (const Case& c : cases) {
        item->setX(10);
        item->setY(10);
        board->snapToGrid = c.snapToGrid;
        platform::Keyboard::setModifiersForTesting(c.command ? Qt::ControlModifier : Qt::NoModifier);
        auto drag = std::make_shared<HMDragTagsAction>(*board);
        drag->add(std::make_shared<HMTagDragAction>(item, *board));
        // The item is moved only after the drag's part is built, and SaveEndLocations takes the
        // end from its new position.
        item->setX(130);
        item->setY(70);
        drag->SaveEndLocations();
        SCOPED_TRACE(testing::Message() << c.snapToGrid << c.command);
        const QString end = QStringLiteral("%1,%2").arg(c.end.x()).arg(c.end.y());
        board->PerformUserAction(drag);
        EXPECT_EQ(QPoint(item->x(), item->y()), c.end);
        // placement reads the stored position as "x,y", so both the pill and the file are checked.
        EXPECT_EQ(placement(tag), end);
        board->history.undoLastAction();
        EXPECT_EQ(QPoint(item->x(), item->y()), QPoint(10, 10));
        EXPECT_EQ(placement(tag), QStringLiteral("10,10"));
        board->history.redoLastAction();
        EXPECT_EQ(QPoint(item->x(), item->y()), c.end);
        EXPECT_EQ(placement(tag), end);
    }
}

TEST_F(TagboardTest, DragDescriptionsAndValidity)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    board->add(alpha, 0, 0, false);
    board->add(beta, 0, 40, false);
    HMDragTagsAction none(*board);
    // A drag with no parts is not valid; the description turns plural with the second tag.
    EXPECT_FALSE(none.Valid());
    HMDragTagsAction one(*board);
    one.add(std::make_shared<HMTagDragAction>(board->TagViewItem(alpha), *board));
    EXPECT_TRUE(one.Valid());
    EXPECT_EQ(one.Description(), QStringLiteral("Drag Tag"));
    one.add(std::make_shared<HMTagDragAction>(board->TagViewItem(beta), *board));
    EXPECT_EQ(one.Description(), QStringLiteral("Drag Tags"));
    EXPECT_EQ(HMTagDragAction(board->TagViewItem(alpha), *board).Description(), QStringLiteral("Drag Tag"));
}

TEST_F(TagboardTest, RemovingAnUnusedTagDeletesItAndUndoStoresItAgainUnderItsId)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 50, 60, false);
    board->TagViewItem(alpha)->setSelected(false); // stored
    // Kept to check that undo stores the row under the same id again.
    const int id = alpha->id();
    trackingtest::EventRecorder tagEvents;
    OVEventGlobals::ListenTo(&tagEvents, Models::TagsModel().get());

    // Alpha is in no use, so its row is deleted along with its placement.
    board->PerformUserAction(removal(*board, {alpha}));
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Remove Tag"));
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_EQ(placement(alpha), QString());

    board->history.undoLastAction();
    EXPECT_EQ(fileRows(QStringLiteral("select id, label from tags")),
              (QList<QStringList>{{QString::number(id), "Alpha"}}));
    ASSERT_TRUE(board->TagViewItem(alpha));
    EXPECT_EQ(QPoint(board->TagViewItem(alpha)->x(), board->TagViewItem(alpha)->y()), QPoint(50, 60));
    // The undo's store reaches the tags model's listeners as a record added.
    EXPECT_TRUE(tagEvents.names.contains(OVRecordIO::kRecordAdded));

    // Later entries for the same tag object find a stored tag.
    board->PerformUserAction(std::make_shared<HMChangeTagLabel>(*board, alpha, QStringLiteral("Alpha 2")));
    EXPECT_EQ(labels(), QStringList{"Alpha 2"});
    board->history.undoLastAction();
    board->history.redoLastAction();
    EXPECT_EQ(labels(), QStringList{"Alpha 2"});
    // Undo and redo of the relabel leave the id unchanged, so the tag was not stored as a new row.
    EXPECT_EQ(alpha->id(), id);
}

TEST_F(TagboardTest, ARemovalIsStoredWholeOrNotAtAll)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    board->add(alpha, 5, 5, false);
    board->add(beta, 5, 50, false);
    // The fake board throws when asked to remove Beta, so the removal fails on its second tag.
    board->failToRemove = beta;
    EXPECT_THROW(board->PerformUserAction(removal(*board, {alpha, beta})), platform::RuntimeException);
    EXPECT_EQ(labels(), (QStringList{"Alpha", "Beta"}));
    // The failed removal leaves nothing to undo.
    EXPECT_FALSE(board->history.canUndo());
    // The board shows again what the rolled-back rows say: Alpha's pill is back.
    EXPECT_EQ(board->loads, 1);
    EXPECT_EQ(placement(alpha), QStringLiteral("5,5"));
    EXPECT_TRUE(board->TagViewItem(alpha));

    // With the fault cleared, the same removal of Beta goes through.
    board->failToRemove = nullptr;
    board->PerformUserAction(removal(*board, {beta}));
    EXPECT_EQ(labels(), QStringList{"Alpha"});
}

TEST_F(TagboardTest, ATransactionTheFileEndedOnItsOwnRaisesAndLeavesNoneOpen)
{
    const auto database = Models::TagsModel()->Table()->db;
    // The engine ends the transaction behind the database's back, as a full disk does.
    EXPECT_THROW(HMTagRows::inOneTransaction([&] { database->dbSQLExecute(QStringLiteral("ROLLBACK")); }),
                 OVDatabaseException);
    // inOneTransaction notices that the transaction ended under it and raises, and the depth count
    // is back at 0 rather than left at an open level.
    EXPECT_EQ(database->transactionDepth(), 0);
}

// A change made inside another is a part of it: failing, it takes back its own rows only, the
// board shows what the file then holds, and the enclosing change is still stored.
TEST_F(TagboardTest, AChangeThatFailsInsideAnotherTakesBackOnlyItsOwnRows)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    const auto placeBeta = [&] {
        board->add(beta, 5, 50, false);
        throw platform::RuntimeException(QStringLiteral("cannot place"));
    };
    // The outer change places Alpha, then runs an inner change that places Beta and throws.
    HMTagRows::changeBoard(board->handle(), [&] {
        board->add(alpha, 5, 5, false);
        EXPECT_THROW(HMTagRows::changeBoard(board->handle(), placeBeta), platform::RuntimeException);
        // The inner failure rolls back Beta's rows and reloads the board once, yet Alpha, placed
        // by the outer change, is still shown.
        EXPECT_EQ(board->loads, 1);
        EXPECT_TRUE(board->TagViewItem(alpha));
        EXPECT_FALSE(board->TagViewItem(beta));
    });
    // After the outer change ends, Alpha's placement is stored and Beta has none.
    EXPECT_EQ(placement(alpha), QStringLiteral("5,5"));
    EXPECT_EQ(placement(beta), QString());
}

// The statement cache compiles one statement per text with its quoted literals taken out.
TEST_F(TagboardTest, WhetherATagIsStoredIsAskedWithOneStatementForEveryTag)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    QStringList sent;
    // The observer receives every SQL text sent on the connection, collected here for the two
    // stored calls only.
    Models::Database()->connection()->setStatementObserver([&sent](const QString& sql) { sent << sql; });
    EXPECT_TRUE(HMTagRows::stored(alpha));
    EXPECT_TRUE(HMTagRows::stored(beta));
    Models::Database()->connection()->setStatementObserver(nullptr);
    ASSERT_EQ(sent.size(), 2);
    QByteArray shapes[2];
    std::vector<QByteArray> literals;
    for (int i = 0; i < 2; ++i)
        platform::SQLiteStatementCache::split(sent[i].toUtf8(), shapes[i], literals);
    EXPECT_EQ(shapes[0], shapes[1]) << sent.join(u'\n').toStdString();

    beta->deleteRecord();
    // A deleted record reads as not stored, and deleting Beta leaves Alpha stored.
    EXPECT_FALSE(HMTagRows::stored(beta));
    EXPECT_TRUE(HMTagRows::stored(alpha));
}

TEST_F(TagboardTest, RemovingATagInUseKeepsItsRow)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    // The session's status for Alpha puts it in use.
    session->setTagStatus(alpha, true);
    board->add(alpha, 5, 5, false);
    board->add(beta, 5, 50, false);
    board->PerformUserAction(removal(*board, {alpha, beta}));
    EXPECT_EQ(board->history.NextUndoDescription(), QStringLiteral("Undo Remove Tags"));
    // Both pills are gone, but only Beta's row is deleted.
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    EXPECT_TRUE(board->items.isEmpty());

    board->history.undoLastAction();
    EXPECT_EQ(labels(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(board->items.size(), 2);
    // Undo restores Beta's row and its pill where it stood.
    EXPECT_EQ(board->TagViewItem(beta)->y(), 50);
}

// These tests stand without the reports' floor, yet a tag that only a saved report names is
// in use: removing it from the board keeps its row, or the report would lose it.
TEST_F(TagboardTest, RemovingATagOnlyAReportNamesKeepsItsRow)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 5, 5, false);
    // A report_tags row is all that names Alpha.
    fileExecute(
        QStringLiteral("insert into report_tags (report_id, tag_id) values (1, %1)").arg(alpha->id()));
    board->PerformUserAction(removal(*board, {alpha}));
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    EXPECT_TRUE(board->items.isEmpty());
}

TEST_F(TagboardTest, RemovingATagDeletedElsewhereForgetsItAndUndoMakesOneWithTheLabel)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 7, 8, false);
    // The removal is built while Alpha exists, and the tag is deleted before it runs.
    auto remove = removal(*board, {alpha});
    alpha->deleteRecord();
    board->PerformUserAction(remove);
    EXPECT_TRUE(board->items.isEmpty());

    // With the tag gone, undo makes a new one with the old label at the old place, x 7.
    board->history.undoLastAction();
    EXPECT_EQ(labels(), QStringList{"Alpha"});
    ASSERT_EQ(board->items.size(), 1);
    EXPECT_EQ(board->items.first()->x(), 7);

    // The redo removes the new tag like any other.
    board->history.redoLastAction();
    EXPECT_TRUE(board->items.isEmpty());
    EXPECT_TRUE(labels().isEmpty());
}

TEST_F(TagboardTest, UndoingARemovalWhoseLabelWasTakenRaisesAndLeavesTheBoard)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 7, 8, false);
    board->PerformUserAction(removal(*board, {alpha}));
    // Another tag now holds the label, so the undo cannot store Alpha again.
    HMTag::create(QStringLiteral("Alpha"));
    EXPECT_THROW(board->history.undoLastAction(), HMDuplicateTagException);
    EXPECT_TRUE(board->items.isEmpty());
    // The failed undo leaves the board empty and offers no redo.
    EXPECT_FALSE(board->history.CanRedo());
}

TEST_F(TagboardTest, RelabellingStoresAnyTextAndUndoRestoresIt)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 0, 0, false);
    // Quotes, % and _, a character outside the basic plane and a 1000-character label, each of
    // which must come back unchanged from the stored label.
    const QStringList texts{QStringLiteral("it's \"quoted\""), QStringLiteral("100%_done"),
                            QStringLiteral("\U0001F600 emoji"), QString(1000, QLatin1Char('x'))};
    for (const QString& text : texts) {
        const int refreshes = board->refreshes;
        board->PerformUserAction(std::make_shared<HMChangeTagLabel>(*board, alpha, text));
        EXPECT_EQ(labels(), QStringList{text});
        // Each relabel refreshes the board exactly once.
        EXPECT_EQ(board->refreshes, refreshes + 1);
        board->history.undoLastAction();
        EXPECT_EQ(labels(), QStringList{"Alpha"});
    }
    // Undone last, the relabel waits as the next redo.
    EXPECT_EQ(board->history.NextRedoDescription(), QStringLiteral("Redo Change Tag Label"));
}

// A relabel that failed says so each time it is tried: a Perform that did nothing never
// passes for one that relabelled, so a history that tries it again later sees the truth.
TEST_F(TagboardTest, RelabellingToATakenLabelRecordsNothingAndFailsAgainWhenTriedAgain)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    tag(QStringLiteral("Beta"));
    board->add(alpha, 0, 0, false);
    auto relabel = std::make_shared<HMChangeTagLabel>(*board, alpha, QStringLiteral("Beta"));
    // Beta is taken, so the relabel raises and the history keeps no entry.
    EXPECT_THROW(board->PerformUserAction(relabel), HMDuplicateTagException);
    EXPECT_FALSE(board->history.canUndo());
    EXPECT_EQ(labels(), (QStringList{"Alpha", "Beta"}));
    // Performed directly it raises again instead of reporting a success the first attempt never
    // had.
    EXPECT_THROW(relabel->Perform(), HMDuplicateTagException);
    EXPECT_EQ(labels(), (QStringList{"Alpha", "Beta"}));

    // A tag the board does not show cannot be relabelled.
    const auto gamma = tag(QStringLiteral("Gamma"));
    HMChangeTagLabel offBoard(*board, gamma, QStringLiteral("G"));
    EXPECT_THROW(offBoard.Perform(), platform::NilObjectException);
    EXPECT_THROW(offBoard.Undo(), platform::NilObjectException);
}

TEST_F(TagboardTest, AnActionWhoseBoardIsGoneRaisesInsteadOfReachingIt)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    board->add(alpha, 0, 0, false);
    auto add = std::make_shared<HMAddTag>(*board, alpha, 1, 1, false);
    EXPECT_TRUE(add->Possible());
    // Once the board is destroyed the same action is no longer Possible, and Perform raises.
    board.reset();
    EXPECT_FALSE(add->Possible()) << "a history no longer offers it";
    EXPECT_THROW(add->Perform(), platform::NilObjectException);
}

/*
 * Exercises OVList's removal protocol, contextual clicks, handler precedence, painting, sizing,
 * its frozen picture and its Edit menu commands. Each test starts from a five-row list, r0 to r4,
 * with 20-pixel rows and multiple selection. record() makes every handler append a line to events,
 * so tests compare the exact sequence raised, and vetoOne and vetoAll are what the two cancel
 * handlers return. Removal is driven by Backspace, by EditClear, or by direct calls. Each path is
 * checked for its events, the rows left, and that the list is never left frozen.
 */
#include "ControlsTestSupport.h"
#include "controls/OVList.h"
#include "core/OVException.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabaseException.h"

#include <QTest>
#include <gtest/gtest.h>

using controlstest::ControlsFixture;

namespace {

class OVListTest : public ::testing::Test, public ControlsFixture {
protected:
    OVListTest()
    {
        list = new OVList(&host);
        list->setGeometry(10, 10, 200, 150);
        list->setDefaultRowHeight(20);
        list->setSelectionType(platform::ListBox::SelectionType::Multiple);
        for (int row = 0; row < 5; ++row)
            list->addRow({QStringLiteral("r%1").arg(row)});
        record();
        showHost();
    }
    ~OVListTest() override { clearHost(); }

    // Every removal event goes into `events` in the order raised.
    void record()
    {
        auto& h = list->handlers;
        h.cancelRemove = [this](int row) {
            events << QStringLiteral("cancelRemove %1").arg(row);
            return vetoOne;
        };
        h.cancelRemoveAll = [this] {
            events << QStringLiteral("cancelRemoveAll");
            return vetoAll;
        };
        h.rowRemoved = [this](int row) { events << QStringLiteral("rowRemoved %1").arg(row); };
        h.allRowsRemoved = [this] { events << QStringLiteral("allRowsRemoved"); };
        h.contentsChangedEvent = [this] { events << QStringLiteral("contentsChanged"); };
        h.doneRemoving = [this] { events << QStringLiteral("doneRemoving"); };
        // Records listIndex as the hook sees it, so a test can tell whether the selection changed
        // before delivery.
        h.CMMClick = [this](int x, int y) {
            events << QStringLiteral("CMMClick %1").arg(list->listIndex());
            clickAt = QPoint(x, y);
        };
        h.openSelectedRowEvent = [this] { events << QStringLiteral("open"); };
        h.smartAddRowEvent = [this](const QVariant& value) {
            events << QStringLiteral("add %1").arg(value.isValid() ? value.toString()
                                                                   : QStringLiteral("nil"));
        };
    }

    // Clears the selection first, so only the given rows end up selected.
    void select(const QList<int>& rows)
    {
        list->deselectAll();
        for (int row : rows)
            list->setRowSelected(row, true);
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < list->listCount(); ++row)
            texts << list->cell(row, 0);
        return texts;
    }

    QPoint rowCentre(int row) const { return list->visualItemRect(list->topLevelItem(row)).center(); }

    OVList* list = nullptr;
    QStringList events;
    bool vetoOne = false;
    bool vetoAll = false;
    QPoint clickAt;
};

// One Backspace scenario: the rows selected, the two veto results, the events expected in order,
// and the rows left.
struct RemovalCase {
    const char* name;
    QList<int> selected;
    bool vetoOne;
    bool vetoAll;
    QStringList events;
    QStringList remaining;
};

TEST_F(OVListTest, BackspaceRunsTheRemovalProtocol)
{
    const QStringList all{"r0", "r1", "r2", "r3", "r4"};
    // A removal of several rows asks cancelRemove once, with the first selected row, then raises
    // rowRemoved from the last row down; rows 1 and 3 give rowRemoved 3, then rowRemoved 1.
    // Selecting every row asks cancelRemoveAll instead and raises contentsChanged twice. A veto
    // still raises contentsChanged and doneRemoving, and an empty selection raises nothing.
    const RemovalCase cases[] = {
        {"nothing selected", {}, false, false, {}, all},
        {"one row",
         {2},
         false,
         false,
         {"cancelRemove 2", "rowRemoved 2", "contentsChanged", "doneRemoving"},
         {"r0", "r1", "r3", "r4"}},
        {"one row vetoed", {2}, true, false, {"cancelRemove 2", "contentsChanged", "doneRemoving"}, all},
        {"rows 1 and 3",
         {1, 3},
         false,
         false,
         {"cancelRemove 1", "rowRemoved 3", "rowRemoved 1", "contentsChanged", "doneRemoving"},
         {"r0", "r2", "r4"}},
        {"several vetoed", {1, 3}, true, false, {"cancelRemove 1", "contentsChanged", "doneRemoving"}, all},
        {"every row",
         {0, 1, 2, 3, 4},
         false,
         false,
         {"cancelRemoveAll", "allRowsRemoved", "contentsChanged", "contentsChanged", "doneRemoving"},
         {}},
        {"every row vetoed",
         {0, 1, 2, 3, 4},
         false,
         true,
         {"cancelRemoveAll", "contentsChanged", "doneRemoving"},
         all},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the five rows, since earlier cases removed some; events are cleared
        // after the rebuild, so the rebuild is not counted.
        list->deleteAllRows();
        for (const QString& text : all)
            list->addRow({text});
        select(c.selected);
        vetoOne = c.vetoOne;
        vetoAll = c.vetoAll;
        events.clear();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Backspace);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(rows(), c.remaining);
        // Whatever the case, the list ends neither frozen nor hidden.
        EXPECT_FALSE(list->isFrozen());
        EXPECT_TRUE(list->isVisible());
    }
}

TEST_F(OVListTest, TheClearCommandAndTheOneRowListTakeTheSinglePath)
{
    list->deleteAllRows();
    list->addRow({"only"});
    // Selecting the only row of a one-row list counts as a single-row removal, so cancelRemove 0
    // is asked and not cancelRemoveAll.
    select({0});
    EXPECT_TRUE(list->handleMenuCommand(QStringLiteral("EditClear")));
    EXPECT_EQ(events, (QStringList{"cancelRemove 0", "rowRemoved 0", "contentsChanged", "doneRemoving"}));
    EXPECT_EQ(list->listCount(), 0);
}

TEST_F(OVListTest, AFailingRowRemovedHandlerIsLoggedAndTheRowStillGoes)
{
    // An OVException from rowRemoved is logged with a context naming the path and the row,
    // Subclass for one row and Subclass2 for several, and the row is removed anyway.
    list->handlers.rowRemoved = [](int) { throw OVException(QStringLiteral("handler broke")); };
    select({2});
    list->removeSelectedRows();
    EXPECT_EQ(rows(), (QStringList{"r0", "r1", "r3", "r4"}));
    EXPECT_TRUE(logged(QStringLiteral("handler broke")));
    EXPECT_TRUE(logged(QStringLiteral("OVList.Subclass.rowRemoved.2")));

    sink->messages.clear();
    // From r0, r1, r3, r4, rows 0 and 2 are r0 and r3, which leaves r1 and r4; each failure is
    // logged with its own row.
    select({0, 2});
    list->removeSelectedRows();
    EXPECT_EQ(rows(), (QStringList{"r1", "r4"}));
    EXPECT_TRUE(logged(QStringLiteral("OVList.Subclass2.rowRemoved.2")));
    EXPECT_TRUE(logged(QStringLiteral("OVList.Subclass2.rowRemoved.0")));
}

TEST_F(OVListTest, OtherFailuresBecomeOneWarningAndNeverLeaveTheListFrozen)
{
    // Any other exception from doneRemoving comes out as an OVException with a fixed message and
    // level 3, after row 1 has already gone.
    list->handlers.doneRemoving = [] { throw std::runtime_error("done broke"); };
    select({1});
    try {
        list->removeSelectedRows();
        FAIL() << "the removal should have failed";
    } catch (const OVException& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "Internal error in OVList.removeSelectedRows. It is probably safe to ignore this."));
        EXPECT_EQ(e.level(), 3);
    }
    EXPECT_EQ(rows(), (QStringList{"r0", "r2", "r3", "r4"})) << "rows already removed stay removed";

    // A removal of several rows that fails while the list is frozen shows the list again.
    list->handlers.doneRemoving = nullptr;
    int removed = 0;
    // The second of three rowRemoved calls throws ThreadEndException. It is rethrown as is, and
    // the list, frozen during the removal, is shown again.
    list->handlers.rowRemoved = [&](int) {
        EXPECT_TRUE(list->isFrozen());
        if (++removed == 2)
            throw platform::ThreadEndException(QStringLiteral("killed"));
    };
    select({0, 2, 3});
    EXPECT_THROW(list->removeSelectedRows(), platform::ThreadEndException)
        << "a thread's end passes unchanged";
    EXPECT_FALSE(list->isFrozen());
    EXPECT_TRUE(list->isVisible());
}

// The data file refuses the change behind a removal (a row's record, or the running slice the
// owner stops first): the user is told, with the file and the engine's cause, and the row
// stays, as the file still holds its record.
TEST_F(OVListTest, AChangeTheDataFileRefusesEndsTheRemovalForTheUser)
{
    const auto refusal = [] {
        throw OVDatabaseException::engineError(19, 1811, QStringLiteral("slices are kept"),
                                               QStringLiteral("/home/u/Hourmark.xdb"));
    };
    // inCancelRemove chooses whether the refusal comes from cancelRemove or from rowRemoved.
    struct Case {
        const char* what;
        bool inCancelRemove;
        QList<int> selected;
    };
    for (const Case& c : {Case{"the record of one row", false, {1}}, Case{"the owner's word", true, {1}},
                          Case{"the records of several rows", false, {1, 3}}}) {
        SCOPED_TRACE(c.what);
        list->handlers.cancelRemove = [&](int) {
            if (c.inCancelRemove)
                refusal();
            return false;
        };
        list->handlers.rowRemoved = [&](int) { refusal(); };
        select(c.selected);
        try {
            list->removeSelectedRows();
            ADD_FAILURE() << "the removal should have failed";
        } catch (const OVError& shown) {
            EXPECT_EQ(shown.message(), QStringLiteral("The change could not be saved in the data file "
                                                      "/home/u/Hourmark.xdb: slices are kept."));
        }
        // Every case fails, so all five rows are still there for the next case.
        EXPECT_EQ(rows(), (QStringList{"r0", "r1", "r2", "r3", "r4"}));
        EXPECT_FALSE(list->isFrozen());
    }
}

TEST_F(OVListTest, RemoveRowAndRemoveAllRows)
{
    // With true, RemoveRow removes r0 silently; with false, it removes r1 and raises cancelRemove,
    // rowRemoved and contentsChanged, but not doneRemoving.
    list->RemoveRow(0, true);
    EXPECT_TRUE(events.isEmpty()) << "a silent removal raises nothing";
    list->RemoveRow(0, false);
    EXPECT_EQ(events, (QStringList{"cancelRemove 0", "rowRemoved 0", "contentsChanged"}));
    EXPECT_EQ(rows(), (QStringList{"r2", "r3", "r4"}));

    events.clear();
    list->handlers.rowRemoved = [](int) { throw OVException(QStringLiteral("no")); };
    // Unlike removeSelectedRows, RemoveRow lets the hook's OVException through and keeps the row.
    EXPECT_THROW(list->RemoveRow(0, false), OVException);
    EXPECT_EQ(rows(), (QStringList{"r2", "r3", "r4"})) << "a failing hook keeps the row";

    vetoAll = true;
    // A vetoed RemoveAllRows leaves all three rows; without the veto it raises cancelRemoveAll,
    // allRowsRemoved and just one contentsChanged.
    list->RemoveAllRows();
    EXPECT_EQ(list->listCount(), 3);
    vetoAll = false;
    events.clear();
    list->RemoveAllRows();
    EXPECT_EQ(events, (QStringList{"cancelRemoveAll", "allRowsRemoved", "contentsChanged"}));
    EXPECT_EQ(list->listCount(), 0);
}

TEST_F(OVListTest, AContextualClickOnASelectedRowArrivesAtOnce)
{
    select({1, 3});
    // Rows 1 and 3 are selected, so right-clicking row 3 raises CMMClick during the press, with
    // listIndex still 1. The point arrives mapped from viewport to list coordinates.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(3));
    EXPECT_EQ(events, (QStringList{"CMMClick 1"}));
    EXPECT_TRUE(list->isRowSelected(1) && list->isRowSelected(3)) << "the selection stays";
    EXPECT_EQ(clickAt, list->viewport()->mapTo(list, rowCentre(3)));
}

TEST_F(OVListTest, AContextualClickElsewhereWaitsForTheSelection)
{
    select({1});
    const QPoint press = rowCentre(3);
    // Row 3 is not selected, so the press selects it, and CMMClick waits for a timer that fires
    // after one clock tick, when listIndex reads 3.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, press);
    EXPECT_TRUE(events.isEmpty()) << "delivered on the next turn, not during the press";
    EXPECT_TRUE(list->isRowSelected(3));
    clock->advance(1);
    EXPECT_EQ(events, (QStringList{"CMMClick 3"})) << "the hook sees the new selection";
    EXPECT_EQ(clickAt, list->viewport()->mapTo(list, press));
    clock->advance(10);
    EXPECT_EQ(events.size(), 1) << "the timer is spent";

    // Below the last row: no row, so it counts as an unselected one.
    events.clear();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, 140));
    // One tick delivers exactly one CMMClick, as for an unselected row.
    clock->advance(1);
    EXPECT_EQ(events.size(), 1);

    // A plain click is the list's own business.
    events.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    clock->advance(1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(list->listIndex(), 0);
}

TEST_F(OVListTest, MouseDownAndKeyDownHandlersComeFirst)
{
    // A MouseDown handler that returns true keeps the press from selecting, and a keyDown handler
    // that returns true keeps Backspace from removing.
    list->handlers.MouseDown = [](int, int) { return true; };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(list->listIndex(), -1) << "a handled press selects nothing";

    list->handlers.keyDown = [](int, const QString&) { return true; };
    select({2});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->listCount(), 5);
}

TEST_F(OVListTest, DoubleClickOpensTheSelectedRowUnlessHandled)
{
    select({2});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(events.count(QStringLiteral("open")), 1);

    events.clear();
    // Returning true from DoubleClick suppresses openSelectedRowEvent.
    list->handlers.DoubleClick = [] { return true; };
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_FALSE(events.contains(QStringLiteral("open")));

    // Without an argument, smartAddRow passes an invalid QVariant, logged as nil.
    list->smartAddRow();
    list->smartAddRow(QStringLiteral("x"));
    EXPECT_EQ(events, (QStringList{"add nil", "add x"}));
}

TEST_F(OVListTest, AlternateRowsAreFilledInFlatListsOnly)
{
    // Samples five pixels in from the row's right edge at its vertical centre, where the short
    // cell text does not reach, to read the background.
    const auto backgroundAt = [&](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        return QColor(image.pixel(rect.right() - 5, rect.center().y()));
    };
    EXPECT_NE(backgroundAt(1), OVList::alternateRowColor());
    list->AlternateRowColors = true;
    list->viewport()->update();
    EXPECT_NE(backgroundAt(0), OVList::alternateRowColor());
    // Only the odd rows, 1 and 3, take the alternate colour, and a hierarchical list drops it.
    EXPECT_EQ(backgroundAt(1), OVList::alternateRowColor());
    EXPECT_EQ(backgroundAt(3), OVList::alternateRowColor());

    list->setHierarchical(true);
    EXPECT_NE(backgroundAt(1), OVList::alternateRowColor());
}

TEST_F(OVListTest, TextTurnsGreyWhenTheListOrItsContainerIsDisabled)
{
    const auto darkestTextOfRow0 = [&] {
        const QImage image = list->viewport()->grab().toImage();
        return controlstest::darkestGrey(image, list->visualItemRect(list->topLevelItem(0)));
    };
    // Enabled text is darker than 60. Disabled text, whether the list or its host is disabled,
    // lies between 120 and 140.
    EXPECT_LT(darkestTextOfRow0(), 60);
    list->setEnabled(false);
    EXPECT_GE(darkestTextOfRow0(), 120);
    EXPECT_LE(darkestTextOfRow0(), 140) << "antialiasing lightens the darkest pixel a little";
    list->setEnabled(true);
    host.setEnabled(false);
    EXPECT_GE(darkestTextOfRow0(), 120);
}

TEST_F(OVListTest, LineHeightAndListWidth)
{
    list->setDefaultRowHeight(24);
    // A positive default height is used as is; -1 falls back to the font's height plus 2.
    EXPECT_EQ(list->actualLineHeight(), 24);
    list->setDefaultRowHeight(-1);
    EXPECT_EQ(list->actualLineHeight(), QFontMetrics(list->font()).height() + 2);

    // listWidth sums the column widths. "*" counts as 0, and a unit suffix and spaces are
    // accepted. Negatives are added (-5 + 7 = 2), and fractions are cut before adding (12 + 1 =
    // 13). Plain text gives 0, and a value beyond int gives -1.
    const std::pair<const char*, int> widths[] = {{"40,*,120", 160},  {"", 0},     {"abc", 0},
                                                  {"10px, 20", 30},   {"-5,7", 2}, {"12.7,1.6", 13},
                                                  {"99999999999", -1}};
    for (const auto& [text, expected] : widths) {
        list->setColumnWidths(QString::fromLatin1(text));
        EXPECT_EQ(list->listWidth(), expected) << text;
    }
}

TEST_F(OVListTest, SelectAllFreezesOnceAndOnlyListsOfSeveralRows)
{
    // EditSelectAll selects all five rows and leaves the list unfrozen; in a single-selection list
    // it still reports handled but selects nothing.
    EXPECT_TRUE(list->handleMenuCommand(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(list->selCount(), 5);
    EXPECT_FALSE(list->isFrozen());

    list->deselectAll();
    list->setSelectionType(platform::ListBox::SelectionType::Single);
    EXPECT_TRUE(list->handleMenuCommand(QStringLiteral("EditSelectAll"))) << "handled, and nothing happens";
    EXPECT_EQ(list->selCount(), 0);
}

TEST_F(OVListTest, TheFrozenLookShowsAPictureOfTheList)
{
    // Freezing hides the list behind a DynamicCanvas with the list's geometry and a picture of the
    // list's size; freezing again keeps the same picture.
    list->bufferMyImage(false);
    ASSERT_TRUE(list->isFrozen());
    DynamicCanvas* picture = list->frozenPicture();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(picture->geometry(), list->geometry());
    EXPECT_EQ(picture->picture().size(), list->size());
    list->bufferMyImage(false);
    EXPECT_EQ(list->frozenPicture(), picture) << "a second freeze does nothing";
    list->bufferMyImage(true);
    EXPECT_NE(list->frozenPicture(), nullptr);

    // Unfreezing shows the list again and gives it back focus; a second unfreeze changes nothing.
    list->unbufferMyImage();
    EXPECT_FALSE(list->isFrozen());
    EXPECT_TRUE(list->isVisible());
    list->unbufferMyImage();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(OVListTest, TheListEnablesClearAndAnswersItsCommands)
{
    guitest::RecordingApplication app;
    auto bar = std::make_shared<platform::MenuBar>();
    auto editMenu = std::make_shared<platform::MenuItem>(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
    auto clear = std::make_shared<platform::MenuItem>(QStringLiteral("EditClear"), QStringLiteral("Clear"));
    // With auto-enable off, Clear is enabled only when the focused list enables it.
    clear->setAutoEnable(false);
    editMenu->append(clear);
    bar->append(editMenu);
    app.setMenuBar(bar);
    int enablings = 0;
    list->handlers.EnableMenuItems = [&] { ++enablings; };
    list->setFocus();
    QApplication::processEvents();

    app.updateMenus();
    EXPECT_FALSE(clear->isEnabled()) << "nothing selected";
    list->setListIndex(2);
    enablings = 0;
    // With row 2 selected, Clear is enabled and EnableMenuItems runs once for the update.
    app.updateMenus();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(enablings, 1);

    // Dispatching EditClear reaches the focused list and removes r2.
    EXPECT_TRUE(app.dispatchMenuCommand(QStringLiteral("EditClear")));
    EXPECT_EQ(rows(), (QStringList{"r0", "r1", "r3", "r4"}));
    // Takes the bar off the application before the menu objects are released.
    app.setMenuBar(nullptr);
}

} // namespace

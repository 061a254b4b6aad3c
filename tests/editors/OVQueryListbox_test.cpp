/*
 * Tests OVQueryListbox over the items table from ItemsFixture. makeList names each list, gives it
 * the columns label, size and done, counts QueryDone, and binds the items model when the host
 * opens the list. Preferences keyed by the list's name hold its sort column, direction and column
 * widths: they are read on open and written on header presses and close. Records changed through
 * item() or newItem() reach every open list, which the tests check through the rows shown and
 * through fileRows on the file itself. Hooks for the modal dialogs and the busy sheet let the
 * export and the threaded load run without a person at the keyboard.
 */
#include "QueryListFixture.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVQueryListboxBusySheet.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"
#include "records/OVBroadcastingThread.h"
#include "records/OVQuery.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using querylisttest::ItemsFixture;

namespace {

class QueryListTest : public ::testing::Test, public ItemsFixture {
protected:
    // Clearing the answerer keeps the one set by the export test from outliving that test.
    ~QueryListTest() override { platform::Dialogs::setModalAnswerer(nullptr); }

    // A list named "itemslist" over the items model, three columns, opened in the host.
    OVQueryListbox* makeList(const QString& name = QStringLiteral("itemslist"), bool open = true)
    {
        auto* list = new OVQueryListbox(&host);
        list->setObjectName(name);
        list->setColumnCount(3);
        list->setHasHeading(true);
        list->setGeometry(0, 0, 380, 280);
        list->setSelectionType(platform::ListBox::SelectionType::Multiple);
        list->columnNames = QStringLiteral("label,size,done");
        list->queryHandlers.QueryDone = [this] { ++queryDone; };
        // The model is given in the Open handler, so a list made with open false has no model
        // until the host shows it.
        list->editorHandlers.Open = [list, this] { list->setModel(model); };
        if (open) {
            showHost();
            list->show();
        }
        return list;
    }

    static QStringList labels(const OVQueryListbox& list)
    {
        // Returns the column-0 text of each row, top to bottom, in the order shown.
        QStringList result;
        for (int row = 0; row < list.listCount(); ++row)
            result.append(list.cell(row, 0));
        return result;
    }

    static void pressHeader(OVQueryListbox& list, int column)
    {
        QHeaderView* header = list.header();
        // Clicking the centre of the section in viewport coordinates makes a real header press.
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    void threeItems()
    {
        // Inserted as beta (2), alpha (3), gamma (1), which the later tests reach as item ids 1 to
        // 3. Unsorted, by label and by size, the three orders all differ, so each sort can be
        // seen.
        newItem(QStringLiteral("beta"), 2);
        newItem(QStringLiteral("alpha"), 3);
        newItem(QStringLiteral("gamma"), 1);
    }

    int queryDone = 0;
};

TEST_F(QueryListTest, OpensUnsortedWithoutSavedStateAndSortsByTheSavedColumn)
{
    threeItems();
    OVQueryListbox* plain = makeList(QStringLiteral("plain"));
    // With no saved state the heading index is -1, there is no order clause, and rows keep the
    // order they were inserted in.
    EXPECT_EQ(plain->headingIndex(), -1);
    EXPECT_EQ(plain->orderClause(), QString());
    plain->showAll();
    EXPECT_EQ(labels(*plain), (QStringList{"beta", "alpha", "gamma"}));

    // The saved column counts from 1, so "2" is heading index 1, the size column, and "-1" means
    // DESC. The load adds id as the last selected column, and sizes 3, 2, 1 give alpha, beta,
    // gamma.
    prefs()->setOVValue(QStringLiteral("sorted_selectedColumn"), QStringLiteral("2"));
    prefs()->setOVValue(QStringLiteral("sorted_sortDirection"), QStringLiteral("-1"));
    OVQueryListbox* sorted = makeList(QStringLiteral("sorted"));
    EXPECT_EQ(sorted->headingIndex(), 1);
    EXPECT_EQ(sorted->columnSortDirection(1), -1);
    EXPECT_EQ(sorted->orderClause(), QStringLiteral(" ORDER by size DESC"));
    sorted->showAll();
    EXPECT_EQ(sorted->lastQuery(), QStringLiteral("Select label,size,done,id from items ORDER by size DESC"));
    EXPECT_EQ(labels(*sorted), (QStringList{"alpha", "beta", "gamma"}));
}

TEST_F(QueryListTest, AStoredSortColumnBeyondTheColumnsOrdersNothing)
{
    // Column "9" is beyond the three columns and "abc" is no direction, so nothing is ordered. The
    // load still completes, with two QueryDone calls.
    prefs()->setOVValue(QStringLiteral("itemslist_selectedColumn"), QStringLiteral("9"));
    prefs()->setOVValue(QStringLiteral("itemslist_sortDirection"), QStringLiteral("abc"));
    OVQueryListbox* list = makeList();
    EXPECT_EQ(list->orderClause(), QString());
    list->showAll();
    EXPECT_EQ(queryDone, 2);
}

TEST_F(QueryListTest, AHeaderPressStoresTheColumnAndTheDirectionAfterThePress)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->showAll();
    // Pressing column 0 stores 1, because the saved column counts from 1, with direction 1, and
    // sorts by label ascending. A second press flips the direction to -1.
    pressHeader(*list, 0);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("itemslist_selectedColumn")).toInt(), 1);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("itemslist_sortDirection")).toInt(), 1);
    EXPECT_EQ(labels(*list), (QStringList{"alpha", "beta", "gamma"}));

    pressHeader(*list, 0);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("itemslist_sortDirection")).toInt(), -1);
    EXPECT_EQ(labels(*list), (QStringList{"gamma", "beta", "alpha"}));
    EXPECT_EQ(list->orderClause(), QStringLiteral(" ORDER by label DESC"));

    // A handled press is neither stored nor sorted.
    list->queryHandlers.HeaderPressed = [](int) { return true; };
    pressHeader(*list, 1);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("itemslist_selectedColumn")).toInt(), 1);
    EXPECT_EQ(labels(*list), (QStringList{"gamma", "beta", "alpha"}));
    EXPECT_EQ(list->header()->sortIndicatorSection(), 0);
}

TEST_F(QueryListTest, AHeaderPressBeforeOpenIsNotStored)
{
    OVQueryListbox* list = makeList(QStringLiteral("itemslist"), false);
    // A press raised from the Open handler moves the heading index, but nothing is stored because
    // the list isn't open yet.
    list->editorHandlers.Open = [list] { emit list->header()->sectionClicked(1); };
    showHost();
    list->show();
    EXPECT_EQ(list->headingIndex(), 1);
    EXPECT_FALSE(prefs()->OVValue(QStringLiteral("itemslist_selectedColumn")).isValid());
}

TEST_F(QueryListTest, AQueryWithItsOwnOrderGetsNoSecondOne)
{
    threeItems();
    // The query's own "Order By" is matched without regard to case. The saved column then adds no
    // second ORDER BY, and lastQuery is the text as given.
    prefs()->setOVValue(QStringLiteral("itemslist_selectedColumn"), 1);
    OVQueryListbox* list = makeList();
    list->query(QStringLiteral("select * from items Order By size"));
    EXPECT_EQ(list->lastQuery(), QStringLiteral("select * from items Order By size"));
    EXPECT_EQ(labels(*list), (QStringList{"gamma", "beta", "alpha"}));
}

TEST_F(QueryListTest, QueryDoneComesTwiceForALoadAndOnceForAFailedOrModellessOne)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->showAll();
    // A full load raises QueryDone twice. A failed query raises it once, leaves no rows and logs
    // an error naming the table.
    EXPECT_EQ(queryDone, 2);
    EXPECT_EQ(list->listCount(), 3);

    queryDone = 0;
    list->query(QStringLiteral("select label from nowhere"));
    EXPECT_EQ(queryDone, 1);
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_TRUE(logged(QStringLiteral("nowhere"))) << sink->messages.join(QLatin1Char('\n')).toStdString();

    OVQueryListbox fresh;
    fresh.queryHandlers.QueryDone = [this] { ++queryDone; };
    queryDone = 0;
    // A list with no model reports one QueryDone and no rows from query instead of throwing.
    fresh.query(QStringLiteral("select * from items"));
    EXPECT_EQ(queryDone, 1);
    EXPECT_EQ(fresh.listCount(), 0);
}

TEST_F(QueryListTest, WithoutAModelTheListRaisesTheDeveloperError)
{
    OVQueryListbox list;
    list.setObjectName(QStringLiteral("orphan"));
    try {
        // model() throws a Developer-level OVException that names the list. The error from showAll
        // carries "OVQueryListbox.showAll" in its stack.
        list.model();
        ADD_FAILURE() << "no error";
    } catch (const OVException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Developer: Model hasn't been set on OVQueryListbox orphan"));
        EXPECT_EQ(error.level(), OVLogLevel::Developer);
    }
    try {
        list.showAll();
        ADD_FAILURE() << "no error";
    } catch (const OVException& error) {
        EXPECT_TRUE(error.stack.contains(QStringLiteral("OVQueryListbox.showAll")));
    }
}

TEST_F(QueryListTest, ColumnWidthsAreWrittenAtCloseOnlyWhenChanged)
{
    struct Case {
        QString stored;
        QString set;
        bool written;
    };
    // The cases are: unchanged widths, unreadable stored widths that read back as stored, widths
    // changed before close, and nothing stored. Only the changed case writes at close.
    for (const Case& c : {Case{QStringLiteral("*,200,80"), QString(), false},
                          Case{QStringLiteral("*,abc,-5"), QString(), false},
                          Case{QStringLiteral("*,200,80"), QStringLiteral("*,120,80"), true},
                          Case{QString(), QString(), false}}) {
        // Clearing the preferences makes each case start with only its own stored widths.
        prefs()->data().clear();
        if (!c.stored.isEmpty())
            prefs()->setOVValue(QStringLiteral("itemslist_columnWidths"), c.stored);
        OVQueryListbox* list = makeList();
        EXPECT_EQ(list->columnWidths(), c.stored);
        if (!c.set.isEmpty())
            list->setColumnWidths(c.set);
        int writes = 0;
        // The watcher is made after setColumnWidths, so it counts only the writes that
        // closeControl makes.
        querylisttest::KeyWatcher watcher(*prefs(), [&writes](const QString& key) {
            writes += key == QLatin1String("itemslist_columnWidths") ? 1 : 0;
        });
        list->closeControl();
        EXPECT_EQ(writes, c.written ? 1 : 0) << c.stored.toStdString() << " / " << c.set.toStdString();
        if (c.written) {
            EXPECT_EQ(prefs()->OVValue(QStringLiteral("itemslist_columnWidths")).toString(), c.set);
        }
        // Deleting the list keeps it from sharing its name with the next case's list.
        delete list;
    }
}

TEST_F(QueryListTest, TheListFollowsAnotherWriter)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->showAll();
    int contents = 0;
    list->handlers.contentsChangedEvent = [&contents] { ++contents; };

    // A record added elsewhere becomes row 3 with its id and size "9", and raises one
    // contentsChangedEvent.
    std::shared_ptr<OVRecordIO> added = newItem(QStringLiteral("delta"), 9);
    EXPECT_EQ(labels(*list), (QStringList{"beta", "alpha", "gamma", "delta"}));
    EXPECT_EQ(list->IDofRow(3), added->id());
    EXPECT_EQ(list->cell(3, 1), QStringLiteral("9"));
    EXPECT_EQ(contents, 1);

    std::shared_ptr<OVRecordIO> alpha = item(2);
    // item(2) is alpha, which is row 1 in insertion order.
    alpha->setField(QStringLiteral("label"), QStringLiteral("ALPHA"));
    alpha->save();
    EXPECT_EQ(list->cell(1, 0), QStringLiteral("ALPHA"));

    // A change of a column the list does not show, or of a record it has no row for,
    // changes nothing.
    alpha->setField(QStringLiteral("owner_id"), 5);
    alpha->save();
    EXPECT_EQ(labels(*list), (QStringList{"beta", "ALPHA", "gamma", "delta"}));

    // A Boolean shows as text in a plain column, as a check mark once the cells convert.
    alpha->setField(QStringLiteral("done"), true);
    alpha->save();
    EXPECT_EQ(list->cell(1, 2), QStringLiteral("True"));
    // Once column 2 is a CheckBox column, the next saved change turns the cell into a check box,
    // unchecked for false.
    list->setColumnType(2, OVQueryListbox::CellType::CheckBox);
    alpha->setField(QStringLiteral("done"), false);
    alpha->save();
    EXPECT_EQ(list->cellType(1, 2), OVQueryListbox::CellType::CheckBox);
    EXPECT_FALSE(list->cellCheck(1, 2));

    // item(1) is beta. Its row goes, rowOfID(1) gives -1, and row -1 has no record.
    item(1)->deleteRecord();
    EXPECT_EQ(labels(*list), (QStringList{"ALPHA", "gamma", "delta"}));
    EXPECT_EQ(list->rowOfID(1), -1);
    EXPECT_EQ(list->recordOfRow(-1), nullptr);
}

TEST_F(QueryListTest, ARowIsFoundByItsIDAfterEveryKindOfChangeToTheRows)
{
    for (const char* label : {"delta", "alpha", "charlie", "bravo"})
        newItem(QString::fromLatin1(label));
    OVQueryListbox* list = makeList();
    list->showAll();
    // Every id a step may leave, looked up after each step as a scan from the top finds it.
    const auto expectFoundAsScanned = [list](const char* step) {
        // Id 0 never exists, 5 is the record added later, and 99 is the tag set by hand, so
        // absent, added and tagged ids are all checked.
        for (const int id : {0, 1, 2, 3, 4, 5, 99}) {
            int scanned = -1;
            for (int row = 0; row < list->listCount() && scanned < 0; ++row)
                scanned = list->IDofRow(row) == id ? row : -1;
            EXPECT_EQ(list->rowOfID(id), scanned) << step << ", id " << id;
        }
    };
    expectFoundAsScanned("loaded");

    // Deleting alpha (id 2) leaves delta, charlie and bravo, which sort by label to bravo,
    // charlie, delta.
    item(2)->deleteRecord();
    expectFoundAsScanned("a middle row's record deleted elsewhere");
    pressHeader(*list, 0);
    ASSERT_EQ(labels(*list), (QStringList{"bravo", "charlie", "delta"}));
    expectFoundAsScanned("sorted");
    // The inserted row comes with no record, and tagging it 99 must leave rowOfID in step with
    // IDofRow.
    list->insertRow(1, {QStringLiteral("untagged")});
    expectFoundAsScanned("a row inserted in the middle");
    list->setCellTag(1, 0, 99);
    expectFoundAsScanned("a row tagged by hand");
    newItem(QStringLiteral("echo"));
    expectFoundAsScanned("a record added");
    list->setListIndex(0);
    // A drop at listCount moves the selected first row to the end.
    list->dropSelectedRowsAt(list->listCount());
    expectFoundAsScanned("the first row dragged to the end");
    list->setListIndex(list->listCount() - 1);
    list->removeSelectedRows();
    expectFoundAsScanned("the last row removed");
    list->showAll();
    expectFoundAsScanned("loaded again");
}

TEST_F(QueryListTest, DontShowKeepsARecordOutAndQueryDoneStillComes)
{
    threeItems();
    OVQueryListbox* list = makeList();
    // Labels starting with "g" are kept out: gamma on load, and "gone" when it is added later.
    // QueryDone still comes twice.
    list->queryHandlers.dontShow = [](OVRecord& record) {
        return record.field(QStringLiteral("label")).toString().startsWith(QLatin1Char('g'));
    };
    list->showAll();
    EXPECT_EQ(labels(*list), (QStringList{"beta", "alpha"}));
    EXPECT_EQ(queryDone, 2);
    newItem(QStringLiteral("gone"));
    EXPECT_EQ(list->listCount(), 2);
}

TEST_F(QueryListTest, RemovingARowDeletesItsRecordOnceAndOtherListsDropTheirRow)
{
    threeItems();
    OVQueryListbox* mine = makeList(QStringLiteral("mine"));
    OVQueryListbox* other = makeList(QStringLiteral("other"));
    mine->showAll();
    other->showAll();
    int removedEvents = 0;
    // The handler throws, yet the removal completes: the record is deleted from the file once, the
    // other list drops its row, and the error is logged instead of passed out.
    mine->handlers.rowRemoved = [&removedEvents](int) {
        ++removedEvents;
        throw OVException(QStringLiteral("a handler that fails"));
    };

    mine->setListIndex(1);
    mine->removeSelectedRows();
    EXPECT_EQ(removedEvents, 1);
    EXPECT_EQ(labels(*mine), (QStringList{"beta", "gamma"}));
    EXPECT_EQ(labels(*other), (QStringList{"beta", "gamma"}));
    EXPECT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"beta"}, {"gamma"}}));
    // After the removal the list reports no record as just deleted.
    EXPECT_EQ(mine->recordJustDeletedID(), -1);
    EXPECT_TRUE(logged(QStringLiteral("a handler that fails")));

    // A veto keeps row and record.
    mine->queryHandlers.CancelRemove = [](int) { return true; };
    mine->setListIndex(0);
    mine->removeSelectedRows();
    EXPECT_EQ(mine->listCount(), 2);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"2"}}));
}

TEST_F(QueryListTest, RemovingEveryRowNeedsTheOwnersWordAndThenTakesTheRecords)
{
    threeItems();
    OVQueryListbox* list = makeList();
    OVQueryListbox* other = makeList(QStringLiteral("other"));
    list->showAll();
    other->showAll();

    // With every row selected and no CancelRemoveAll handler, nothing is removed. A handler
    // returning false lets the removal through, emptying the file and the other list.
    list->selectAll();
    list->removeSelectedRows();
    EXPECT_EQ(list->listCount(), 3);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"3"}}));

    list->queryHandlers.CancelRemoveAll = [] { return false; };
    list->selectAll();
    list->removeSelectedRows();
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(other->listCount(), 0);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"0"}}));
}

// The file's own rules keep a record: the removal of every row stops there, keeps the rows
// of the records still stored, and the user is told, with the file and the engine's cause.
TEST_F(QueryListTest, RemovingEveryRowThatTheFileRefusesIsShownToTheUser)
{
    threeItems();
    // The trigger aborts any delete of alpha. Beta goes first, the removal stops at alpha, and
    // gamma, which comes after, is kept too.
    database->dbSQLExecute(
        QStringLiteral("create trigger keep_alpha before delete on items when "
                       "old.label = 'alpha' begin select raise(abort, 'alpha is kept'); end"));
    ASSERT_FALSE(database->dbError());
    OVQueryListbox* list = makeList();
    list->showAll();
    list->queryHandlers.CancelRemoveAll = [] { return false; };
    list->selectAll();
    list->removeSelectedRows();

    EXPECT_EQ(labels(*list), (QStringList{"alpha", "gamma"}));
    EXPECT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"alpha"}, {"gamma"}}));
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_EQ(sink->messages.last(),
              QStringLiteral("The change could not be saved in the data file %1: alpha is kept.").arg(path));
    // The user sees the file path and the engine's cause at level 4.
    EXPECT_EQ(sink->levels.last(), 4);
}

TEST_F(QueryListTest, EditedCellsAreSavedAsTextWhateverTheyHold)
{
    newItem(QStringLiteral("plain"));
    OVQueryListbox* list = makeList();
    OVQueryListbox* other = makeList(QStringLiteral("other"));
    list->setColumnType(0, OVQueryListbox::CellType::TextField);
    list->setColumnType(2, OVQueryListbox::CellType::CheckBox);
    list->showAll();
    other->showAll();
    QList<std::pair<int, int>> actions;
    list->queryHandlers.CellAction = [&actions](int row, int column) { actions.append({row, column}); };

    // Quotes and SQL-looking text are saved exactly as typed and shown by the other list. Each
    // edit raises one CellAction.
    for (const QString& typed : {QStringLiteral("O'Brien"), QStringLiteral("x'); DROP TABLE items; --"),
                                 QStringLiteral("\"quoted\" SELECT * FROM items")}) {
        // The delegate hands the typed text to the item as the user ends editing.
        list->QTreeWidget::model()->setData(list->QTreeWidget::model()->index(0, 0), typed, Qt::EditRole);
        EXPECT_EQ(fileRows(QStringLiteral("select label from items")), (QList<QStringList>{{typed}}));
        EXPECT_EQ(other->cell(0, 0), typed);
    }
    EXPECT_EQ(actions.size(), 3);

    // Checking the box stores 1 in done and raises the fourth action.
    list->QTreeWidget::model()->setData(list->QTreeWidget::model()->index(0, 2), Qt::Checked,
                                        Qt::CheckStateRole);
    EXPECT_EQ(fileRows(QStringLiteral("select done from items")), (QList<QStringList>{{"1"}}));
    EXPECT_TRUE(list->cellCheck(0, 2));
    EXPECT_EQ(actions.size(), 4);

    // A cell of no editable type takes no edit.
    EXPECT_FALSE(list->isCellEditable(0, 1));
    EXPECT_TRUE(list->isCellEditable(0, 0));
}

TEST_F(QueryListTest, ReturnOpensTheSelectedRowsUnlessHandled)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->showAll();
    int opened = 0;
    // Return opens the selected row. A keyDown handler that returns true takes the key, so the
    // second Return opens nothing.
    list->queryHandlers.openSelectedRowEvent = [&opened] {
        ++opened;
        return true;
    };
    list->setListIndex(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    list->handlers.keyDown = [](int, const QString&) { return true; };
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
}

TEST_F(QueryListTest, TheAddButtonStoresANewRecordWhichGetsItsRow)
{
    OVQueryListbox* list = makeList();
    list->showAll();
    // An empty list gains a row for the record that the add stores.
    list->smartAddRow();
    EXPECT_EQ(list->listCount(), 1);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"1"}}));
}

TEST_F(QueryListTest, SelectionsSurviveAReloadByID)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->showAll();
    list->setRowSelected(0, true);
    list->setRowSelected(2, true);
    // Selections are saved by id, here beta (id 1) and gamma (id 3). After the reload by label the
    // rows are alpha, beta, gamma, so rows 1 and 2 come back selected.
    list->saveRowSelections();
    list->query(QStringLiteral("select * from items order by label"));
    list->restoreRowSelections();
    EXPECT_TRUE(list->isRowSelected(1));  // beta
    EXPECT_TRUE(list->isRowSelected(2));  // gamma
    EXPECT_FALSE(list->isRowSelected(0)); // alpha

    // A null record clears the selection. item(3) is gamma, row 2 in label order.
    list->selectRecord(nullptr);
    EXPECT_EQ(list->selCount(), 0);
    list->selectRecord(item(3));
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(list->selectedRecord()->id(), 3);
}

TEST_F(QueryListTest, TheExportWritesTheLastQueryAndRemembersTheFolder)
{
    threeItems();
    OVQueryListbox* list = makeList();
    list->query(QStringLiteral("select * from items where size > 1"));
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("export"));
    QString startedIn;
    // The answerer checks that the dialog is a file dialog, notes the folder it started in, picks
    // the file and accepts.
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr);
        startedIn = dialog->directory().absolutePath();
        dialog->selectFile(folder + QStringLiteral("/items.xml"));
        static_cast<QDialog*>(dialog)->accept();
    });
    list->exportRows();
    const QByteArray xml = testsupport::readFile(folder + QStringLiteral("/items.xml"));
    EXPECT_TRUE(xml.contains("table_items"));
    EXPECT_TRUE(xml.contains("beta"));
    // Only sizes above 1 were queried, so beta and alpha are exported and gamma (size 1) is not.
    // The folder is remembered under the table's export key.
    EXPECT_FALSE(xml.contains("gamma"));
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("items_table_export_location")).toString(), folder);

    // A remembered folder starts the next export; once it is gone, Documents does.
    EXPECT_EQ(list->exportStartFolder(QString()), folder);
    EXPECT_EQ(list->exportStartFolder(QStringLiteral("/given")), QStringLiteral("/given"));
    QDir(folder).removeRecursively();
    // Once the remembered folder is gone, the next export starts in Documents.
    EXPECT_EQ(list->exportStartFolder(QString()), platform::SpecialFolder::documents().path());
}

} // namespace

namespace {

TEST_F(QueryListTest, AThreadedLoadAddsTheRowsOnItsWorkerBehindTheBusySheet)
{
    threeItems();
    QStringList shown;
    // The hook records each thread's name and returns an empty handle, so no sheet is shown.
    OVQueryListboxBusySheet::install([&shown](QWidget*, const std::shared_ptr<OVBroadcastingThread>& thread) {
        shown.append(thread->name());
        return std::shared_ptr<void>();
    });
    OVQueryListbox* list = makeList(QStringLiteral("threaded"));
    list->loadInThread = true;
    list->showAll();
    // The thread is named after the list. The list stays frozen and raises no QueryDone until the
    // pending work runs and events are processed.
    EXPECT_EQ(shown, QStringList{"OVQueryListboxThread-threaded"});
    EXPECT_TRUE(list->isFrozen());
    EXPECT_EQ(queryDone, 0);
    clock->runPending();
    QApplication::processEvents();
    EXPECT_EQ(labels(*list), (QStringList{"beta", "alpha", "gamma"}));
    EXPECT_FALSE(list->isFrozen());
    EXPECT_EQ(queryDone, 2);
    EXPECT_FALSE(list->loading);

    // A second load makes a thread of its own.
    newItem(QStringLiteral("delta"));
    list->showAll();
    clock->runPending();
    QApplication::processEvents();
    EXPECT_EQ(list->listCount(), 4);
    // The second load shows the busy sheet a second time.
    EXPECT_EQ(shown.size(), 2);
    // The hook is cleared so that later loads use the real sheet.
    OVQueryListboxBusySheet::install(nullptr);
}

TEST_F(QueryListTest, OddRowsShowTheStripeColour)
{
    threeItems();
    OVQueryListbox* list = makeList();
    // With 20 px rows, y 30 falls in row 1, the odd row that is striped, and y 10 falls in row 0.
    // Sampling near the right edge keeps the pixel clear of the text.
    list->AlternateRowColors = true;
    list->setDefaultRowHeight(20);
    list->showAll();
    // No row is selected, so a highlight can't cover the stripe.
    list->setListIndex(-1);
    const QImage picture = list->viewport()->grab().toImage();
    const int x = list->viewport()->width() - 5;
    EXPECT_EQ(QColor(picture.pixel(x, 30)), OVList::alternateRowColor());
    EXPECT_NE(QColor(picture.pixel(x, 10)), OVList::alternateRowColor());
}

} // namespace

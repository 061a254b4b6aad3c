/*
 * Checks OVRecordRect, which loads the fields inside it from one record of a model and stores what
 * is typed into them. Each test builds a rect holding a label field and a size field, and logs the
 * rect's handler calls in `events`. It types through QTest and advances the fixture's clock so the
 * commits run, then reads the fields, the rect's state and the items table through fileRows. The
 * last tests bind the rect to a query list and to a set rect.
 */
#include "QueryListFixture.h"
#include "editors/OVEditField.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"

#include <QTest>
#include <gtest/gtest.h>

using querylisttest::ItemsFixture;

namespace {

// A rect holding a label field and a size field, its events counted.
class RecordRectTest : public ::testing::Test, public ItemsFixture {
protected:
    // The fields are created as children of the rect and keyed by column name before any record is
    // set, and the window is shown last so focus and key clicks reach the fields.
    RecordRectTest()
    {
        rect = new OVRecordRect(&host);
        rect->setGeometry(0, 0, 300, 100);
        label = new OVEditField(rect);
        label->setOVkey(QStringLiteral("label"));
        label->setGeometry(0, 0, 200, 24);
        size = new OVEditField(rect);
        size->setOVkey(QStringLiteral("size"));
        size->setGeometry(0, 30, 200, 24);
        // Each handler appends one line to `events`; dontSave answers with `veto`, so a test
        // blocks saving by setting it true.
        auto& h = rect->handlers;
        h.recordChanged = [this] { events << QStringLiteral("recordChanged"); };
        h.recordDeleted = [this] { events << QStringLiteral("recordDeleted"); };
        h.recordSaved = [this](int id) { events << QStringLiteral("recordSaved %1").arg(id); };
        h.dontSave = [this] { return veto; };
        showHost();
    }

    // The window is activated and the text selected first, so the keys replace what the field
    // shows instead of being appended to it or lost.
    void type(OVEditField& field, const QString& text)
    {
        host.activateWindow();
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, text);
    }

    OVRecordRect* rect = nullptr;
    OVEditField* label = nullptr;
    OVEditField* size = nullptr;
    // Handler calls in order, as "recordChanged", "recordDeleted" or "recordSaved <id>".
    QStringList events;
    // What dontSave answers; true keeps the rect from writing its record.
    bool veto = false;
};

TEST_F(RecordRectTest, WithoutARecordTheEditorsAreEmptyDeafAndTheRectDisabled)
{
    EXPECT_EQ(rect->numberOfControls(), 2);
    // A model alone gives the fields the rect's control model but no record, so they are not ready
    // for the user.
    rect->setModel(model);
    EXPECT_EQ(label->OVmodel(), rect->modelForMyControls());
    EXPECT_FALSE(label->readyForUser());
    rect->setRecord(nullptr);
    EXPECT_FALSE(rect->isEnabled());
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(rect->recordID(), -1);
    EXPECT_FALSE(rect->hasRecord());
    // By this point the model and the empty record together have reported a single recordChanged.
    EXPECT_EQ(events, QStringList{"recordChanged"});

    // Typing into a field of a rect without a record stores nothing.
    rect->setEnabled(true);
    // The rect is enabled by hand, yet after a full second the table still has no row.
    type(*label, QStringLiteral("lost"));
    clock->advance(1000);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"0"}}));
}

TEST_F(RecordRectTest, TheFirstRecordBindsTheTableModelAndLoadsEveryEditor)
{
    newItem(QStringLiteral("first"), 4);
    // No model was set, so the record brings its own, and the rect takes it.
    rect->setRecord(item(1));
    EXPECT_EQ(rect->model(), model);
    EXPECT_TRUE(rect->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("first"));
    EXPECT_EQ(size->text(), QStringLiteral("4"));
    EXPECT_TRUE(label->readyForUser());
    EXPECT_EQ(rect->recordID(), 1);

    // Clearing the record keeps the model but empties and deafens the fields.
    rect->setRecord(nullptr);
    EXPECT_EQ(rect->model(), model);
    EXPECT_EQ(label->text(), QString());
    EXPECT_FALSE(label->readyForUser());
    EXPECT_EQ(events, (QStringList{"recordChanged", "recordChanged"}));
}

TEST_F(RecordRectTest, ModeOneSavesEachCommitAndANewRecordGetsItsID)
{
    newItem(QStringLiteral("existing"));
    rect->setModel(model);
    // With a model and no record, the rect holds a fresh record whose id is -1 until it is first
    // saved.
    EXPECT_EQ(rect->record()->id(), -1);
    EXPECT_EQ(rect->recordID(), -1);
    events.clear();

    // A quote and a semicolon in the text are stored verbatim, as the read-back row shows.
    type(*label, QStringLiteral("O'Neil; DROP TABLE items"));
    clock->advance(750);
    // Row 1 already exists, so the inserted record gets id 2, and recordSaved reports that id.
    EXPECT_EQ(events, QStringList{"recordSaved 2"});
    EXPECT_EQ(rect->recordID(), 2);
    EXPECT_FALSE(rect->modified());
    EXPECT_FALSE(host.isWindowModified());
    EXPECT_EQ(fileRows(QStringLiteral("select id, label from items where id = 2")),
              (QList<QStringList>{{"2", "O'Neil; DROP TABLE items"}}));

    // A text set by code commits as typing does; a commit through one editor reloads no
    // other editor.
    size->setOVValue(QStringLiteral("7"));
    type(*label, QStringLiteral("second"));
    clock->advance(750);
    // The label's commit saved the record, yet the size field still shows the 7 set by code.
    EXPECT_EQ(size->text(), QStringLiteral("7"));
    EXPECT_EQ(fileRows(QStringLiteral("select label, size from items where id = 2")),
              (QList<QStringList>{{"second", "7"}}));
}

TEST_F(RecordRectTest, AVetoedSaveKeepsTheChangeUntilALaterSave)
{
    newItem(QStringLiteral("kept"));
    rect->setRecord(item(1));
    events.clear();
    // With the veto on, the commit leaves the rect and its window marked modified, and nothing is
    // written or reported.
    veto = true;
    type(*label, QStringLiteral("changed"));
    clock->advance(750);
    EXPECT_TRUE(rect->modified());
    EXPECT_TRUE(host.isWindowModified());
    EXPECT_EQ(fileRows(QStringLiteral("select label from items")), (QList<QStringList>{{"kept"}}));
    EXPECT_EQ(events, QStringList());

    veto = false;
    // An explicit save with the veto off writes the change held since the vetoed commit.
    rect->save();
    EXPECT_EQ(fileRows(QStringLiteral("select label from items")), (QList<QStringList>{{"changed"}}));
    EXPECT_FALSE(rect->modified());
    EXPECT_EQ(events, QStringList{"recordSaved 1"});
}

TEST_F(RecordRectTest, AnotherWritersSaveReloadsTheRecordAndADeletionIsReported)
{
    newItem(QStringLiteral("mine"));
    newItem(QStringLiteral("other"));
    rect->setRecord(item(1));
    events.clear();

    // item() gives a separate record object for a row, and saving row 2 leaves the rect on row 1
    // untouched.
    std::shared_ptr<OVRecordIO> elsewhere = item(2);
    elsewhere->setField(QStringLiteral("label"), QStringLiteral("not mine"));
    elsewhere->save();
    EXPECT_EQ(label->text(), QStringLiteral("mine"));
    EXPECT_EQ(events, QStringList());

    std::shared_ptr<OVRecordIO> same = item(1);
    same->setField(QStringLiteral("label"), QStringLiteral("written elsewhere"));
    same->save();
    EXPECT_EQ(label->text(), QStringLiteral("written elsewhere"));
    // The rect reloads into a record object of its own rather than adopting the writer's.
    EXPECT_NE(rect->record(), same);
    EXPECT_EQ(rect->record()->field(QStringLiteral("label")).toString(), QStringLiteral("written elsewhere"));
    EXPECT_EQ(events, QStringList{"recordChanged"});

    // A deletion elsewhere is only reported: the rect keeps its record and the field keeps its
    // text.
    same->deleteRecord();
    EXPECT_EQ(events, (QStringList{"recordChanged", "recordDeleted"}));
    EXPECT_EQ(label->text(), QStringLiteral("written elsewhere"));
    EXPECT_TRUE(rect->hasRecord());
}

TEST_F(RecordRectTest, TheRectShowsTheRecordSelectedInItsList)
{
    newItem(QStringLiteral("one"));
    newItem(QStringLiteral("two"));
    auto* list = new OVQueryListbox(&host);
    list->setObjectName(QStringLiteral("detaillist"));
    list->columnNames = QStringLiteral("label");
    list->show();
    // Binding makes this rect the list's detail rect, so a model given to the list reaches the
    // rect as well.
    rect->bind(rect, list);
    EXPECT_EQ(list->detailRecordRect(), rect);
    list->setModel(model);
    EXPECT_EQ(rect->model(), model);
    list->showAll();
    // Index 1 is the second row, "two", and index -1 leaves the rect without a record.
    list->setListIndex(1);
    EXPECT_EQ(label->text(), QStringLiteral("two"));
    list->setListIndex(-1);
    EXPECT_FALSE(rect->hasRecord());
}

// A field given another record starts a history of its own, though it shows the same text:
// Undo there never brings back what was typed for the record before, nor stores it in this one.
// A fresh copy of the row shown is the same record, and Undo still takes back the typing.
TEST_F(RecordRectTest, AFieldGivenAnotherRecordStartsAHistoryOfItsOwn)
{
    newItem(QStringLiteral("alpha"));
    newItem(QStringLiteral("beta"));
    rect->setRecord(item(1));
    type(*label, QStringLiteral("beta"));
    clock->advance(750);
    ASSERT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"beta"}, {"beta"}}));

    rect->setRecord(item(2));
    ASSERT_EQ(label->text(), QStringLiteral("beta"));
    // Right after the switch there is nothing of record 2's to undo, so the text stays "beta" and
    // no save follows.
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(label->text(), QStringLiteral("beta"));
    clock->advance(750);
    EXPECT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"beta"}, {"beta"}}));

    type(*label, QStringLiteral("gamma"));
    clock->advance(750);
    // Reloading row 2 gives a fresh copy of the same record, so the history survives, and Ctrl+Z
    // takes "gamma" back to "beta", which is saved.
    rect->setRecordID(2);
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(label->text(), QStringLiteral("beta"));
    clock->advance(750);
    EXPECT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"beta"}, {"beta"}}));
}

TEST_F(RecordRectTest, RemovingTheControlsClosesThemAndEmptiesTheList)
{
    rect->setModel(model);
    // The count drops at once, but the fields are deleted later, so posted deferred deletes are
    // flushed before the children are looked for.
    rect->removeControls();
    EXPECT_EQ(rect->numberOfControls(), 0);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rect->findChildren<OVEditField*>().isEmpty());
}

TEST_F(RecordRectTest, WithoutARelatedFieldNameTheRelatedViewRaisesTheDeveloperError)
{
    auto* related = new OVRecordSetRect(&host);
    // The rect becomes the master of the set rect; since no related field name is given, loading a
    // record throws.
    related->bind(related, rect);
    newItem(QStringLiteral("master"));
    EXPECT_THROW(rect->setRecord(item(1)), OVException);
}

} // namespace

/*
 * Drives the tips editor window over a tips file opened by the fixture, checking both what the
 * list shows and the rows in the file's Tips table. The editor is reached through the file's
 * Window_(true). Tests add tips by number, select rows, click buttons or fake a drag-and-drop,
 * then close the editor. Closing is when list order is written back as sequence numbers 1, 2, 3
 * and so on. Typed text is stored after a pause on the fixture's clock, or at the latest on close.
 */
#include "TipsFixture.h"
#include "appwindows/OVTipsEditorWindow.h"
#include "appwindows/OVTipsWindow.h"
#include "controls/listButtonBevel.h"
#include "editors/OVEditField.h"
#include "editors/OVPopupMenu.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "editors/OVStaticText.h"
#include "platform/SQLiteDatabase.h"
#include "shell/ImplicitWindow.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OVTipsEditorWindowTest : public ::testing::Test, public tipstest::TipsFixture {
protected:
    // Each test starts with the tips file already open.
    OVTipsEditorWindowTest() { openFile(); }

    OVTipsEditorWindow& openEditor()
    {
        // Window_(true) makes an editor for the file if it has none; processing events lets the
        // editor load its list before the test reads it.
        editor = qobject_cast<OVTipsEditorWindow*>(file->Window_(true));
        EXPECT_NE(editor, nullptr);
        QApplication::processEvents();
        return *editor;
    }

    QStringList listTitles() const
    {
        QStringList titles;
        // Column 0 holds each row's title.
        for (int row = 0; row < editor->tipsList()->listCount(); ++row)
            titles.append(editor->tipsList()->cell(row, 0));
        return titles;
    }

    // Drops the list's selected rows on the upper half of a row (the row count: under the
    // rows), as the user's drag ends.
    void dropSelectionBefore(int row)
    {
        OVQueryListbox& list = *editor->tipsList();
        // The default point is 2 pixels above the viewport's bottom, under the last row, which is
        // what a drop at the row count means.
        QPoint point(10, list.viewport()->height() - 2);
        if (row < list.listCount())
            point = list.visualItemRect(list.topLevelItem(row)).topLeft() + QPoint(10, 2);
        // The list's own drag data carries the selected rows; the events only borrow it, so the
        // unique_ptr keeps ownership until both events are sent.
        const std::unique_ptr<QMimeData> data(list.rowDragData());
        // Sent before the drop, as a real drag would be.
        QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &enter);
        QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &drop);
    }

    // Tips a, b and c numbered in that order, in the editor, c dragged above a.
    void dragTheLastOfThreeTipsToTheTop()
    {
        addTip(QStringLiteral("a"), 1);
        addTip(QStringLiteral("b"), 2);
        addTip(QStringLiteral("c"), 3);
        openEditor();
        // Row 2 is c, the row that moves.
        editor->tipsList()->setListIndex(2);
        dropSelectionBefore(0);
    }

    QList<QStringList> sequence() const
    {
        // Ties in SequenceNumber fall back to id, which is insertion order, so the result is
        // deterministic.
        return rows(QStringLiteral("select Title, SequenceNumber from Tips order by SequenceNumber, id"));
    }

    OVTipsEditorWindow* editor = nullptr;
};

TEST_F(OVTipsEditorWindowTest, AnEmptyFileShowsNothingToEditAndClosingWritesNothing)
{
    openEditor();
    EXPECT_EQ(editor->title(), QStringLiteral("Hourmark Tips"));
    EXPECT_EQ(editor->tipsList()->listCount(), 0);
    EXPECT_FALSE(editor->recordRect()->isEnabled());
    EXPECT_FALSE(editor->previewButton()->isEnabled());
    // Opening the editor records the file's path as the last document.
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("LastDocument")).toString(), file->Path());
    editor->close();
    // Closing an empty file writes no rows, but the "_editor" preference is written anyway.
    EXPECT_TRUE(rows(QStringLiteral("select * from Tips")).isEmpty());
    EXPECT_FALSE(prefs()->OVValue(QStringLiteral("_editor")).toString().isEmpty());
}

TEST_F(OVTipsEditorWindowTest, AddingATipStoresItSelectsItAndClosingNumbersIt)
{
    addTip(QStringLiteral("first"), 1);
    openEditor();
    // A new tip enters the table unnumbered (-1), so by sequence it sorts before "first", while
    // the list shows it last and selected at row 1.
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);

    EXPECT_EQ(sequence(), (QList<QStringList>{{"Untitled Tip", "-1"}, {"first", "1"}}));
    EXPECT_EQ(listTitles(), (QStringList{"first", "Untitled Tip"}));
    EXPECT_EQ(editor->tipsList()->listIndex(), 1);
    EXPECT_TRUE(editor->recordRect()->isEnabled());
    EXPECT_EQ(editor->tipTitle()->text(), QStringLiteral("Untitled Tip"));
    // The whole default title is selected, so typing replaces it.
    EXPECT_EQ(editor->tipTitle()->selectedText(), QStringLiteral("Untitled Tip"));

    // Typing is stored after the pause, and the list follows.
    editor->tipTitle()->selectAll();
    QTest::keyClicks(editor->tipTitle(), QStringLiteral("Second"));
    // Advancing the clock by 750 ms lets the pending edit be stored and the list updated.
    clock->advance(750);
    EXPECT_EQ(listTitles(), (QStringList{"first", "Second"}));

    editor->close();
    // Closing numbers the tips in list order: "first" gets 1 and "Second" gets 2.
    EXPECT_EQ(sequence(), (QList<QStringList>{{"first", "1"}, {"Second", "2"}}));
}

TEST_F(OVTipsEditorWindowTest, TextTypedJustBeforeClosingIsStoredBeforeTheFileCloses)
{
    addTip(QStringLiteral("tip"), 1);
    openEditor();
    editor->tipsList()->setListIndex(0);
    editor->tipTitle()->selectAll();
    QTest::keyClicks(editor->tipTitle(), QStringLiteral("Typed"));
    // Closing without a pause still stores the typed title before the file closes, and without a
    // database error.
    editor->close();
    EXPECT_EQ(sequence(), (QList<QStringList>{{"Typed", "1"}}));
    EXPECT_FALSE(logged(QStringLiteral("DB error")));
}

TEST_F(OVTipsEditorWindowTest, DraggingTheLastTipToTheTopNumbersItFirst)
{
    dragTheLastOfThreeTipsToTheTop();
    EXPECT_EQ(listTitles(), (QStringList{"c", "a", "b"}));
    // The moved row stays selected at its new place.
    EXPECT_EQ(editor->tipsList()->listIndex(), 0);

    // A drop under the rows puts the selection last.
    editor->tipsList()->setListIndex(1);
    dropSelectionBefore(3);
    EXPECT_EQ(listTitles(), (QStringList{"c", "b", "a"}));

    editor->close();
    EXPECT_EQ(sequence(), (QList<QStringList>{{"c", "1"}, {"b", "2"}, {"a", "3"}}));
}

// The numbering on close is one change: refused half-way, it leaves every tip its number
// instead of two tips one number, and the failure is reported.
TEST_F(OVTipsEditorWindowTest, ANumberingTheFileRefusesHalfWayLeavesEveryTipItsNumber)
{
    dragTheLastOfThreeTipsToTheTop();
    ASSERT_EQ(listTitles(), (QStringList{"c", "a", "b"}));
    platform::SQLiteDatabase other;
    other.setDatabaseFile(folder + QStringLiteral("/Tips.tipdb"));
    ASSERT_TRUE(other.connect());
    // The trigger on a second connection aborts any update of the row titled b. Closing renumbers
    // c from 3 to 1, then a from 1 to 2, then b from 2 to 3. If only that last update failed, a
    // and b would both hold 2, so the whole renumbering must roll back.
    other.sqlExecute(QStringLiteral("create trigger refuse before update on Tips when old.Title = 'b' "
                                    "begin select raise(abort, 'refused'); end"));
    ASSERT_FALSE(other.error()) << other.errorMessage().toStdString();

    // Collects the exception raised by the refused update so the test can count and read it.
    const testsupport::ExpectedUnhandledExceptions failures;
    editor->close();
    // Every tip keeps the number it had before the drag.
    EXPECT_EQ(sequence(), (QList<QStringList>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.messages().first().contains(QStringLiteral("refused")))
        << failures.messages().first().toStdString();
}

TEST_F(OVTipsEditorWindowTest, ClosingAfterLoadingNumbersEveryTipInListOrder)
{
    // The numbers include unnumbered (-1), zero, a shared 5 and a gap up to 40; whatever order the
    // list loads them in, closing numbers them 1 to 5 in that order.
    addTip(QStringLiteral("unnumbered"), -1);
    addTip(QStringLiteral("zero"), 0);
    addTip(QStringLiteral("twice a"), 5);
    addTip(QStringLiteral("twice b"), 5);
    addTip(QStringLiteral("last"), 40);
    openEditor();
    const QStringList shown = listTitles();
    editor->close();
    QList<QStringList> expected;
    for (int i = 0; i < shown.size(); ++i)
        expected.append({shown[i], QString::number(i + 1)});
    EXPECT_EQ(sequence(), expected);
    // The unnumbered tip loads first in the list.
    EXPECT_EQ(shown.first(), QStringLiteral("unnumbered"));
}

TEST_F(OVTipsEditorWindowTest, RemovingDeletesTheSelectedTipsAtOnce)
{
    addTip(QStringLiteral("keep"), 1);
    addTip(QStringLiteral("drop"), 2);
    openEditor();
    editor->tipsList()->setListIndex(1);
    // Removing deletes the row at once, without needing a close.
    QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("select Title from Tips")), (QList<QStringList>{{"keep"}}));
    EXPECT_EQ(listTitles(), QStringList{"keep"});
    // With the removed row gone nothing is selected, so preview is off again.
    EXPECT_FALSE(editor->previewButton()->isEnabled());
}

TEST_F(OVTipsEditorWindowTest, PreviewShowsTheFirstSelectedTipAndNeedsASelection)
{
    addTip(QStringLiteral("one"), 1);
    addTip(QStringLiteral("two"), 2);
    openEditor();
    EXPECT_FALSE(editor->previewButton()->isEnabled());
    // Row 1 is selected before row 0, yet the preview shows row 0's tip, the first in list order.
    editor->tipsList()->setRowSelected(1, true);
    editor->tipsList()->setRowSelected(0, true);
    ASSERT_TRUE(editor->previewButton()->isEnabled());
    QTest::mouseClick(editor->previewButton(), Qt::LeftButton);

    OVTipsWindow* preview = ImplicitWindow<OVTipsWindow>::existing();
    ASSERT_NE(preview, nullptr);
    // As the expectations show, the fixture's tips have the body "<title> body".
    EXPECT_EQ(preview->body()->text(), QStringLiteral("one body"));
    EXPECT_EQ(preview->title(), QStringLiteral("Hourmark Tips"));

    // The editor's close takes the preview with it.
    QPointer<OVTipsWindow> open = preview;
    // Closing the editor schedules the preview's deletion; sending the deferred deletes carries it
    // out so that the QPointer can be checked.
    editor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}

TEST_F(OVTipsEditorWindowTest, ThePictureAlignmentShowsAndStoresItsTag)
{
    addTip(QStringLiteral("tip"), 1);
    openEditor();
    editor->tipsList()->setListIndex(0);
    // A new tip's alignment shows as Right.
    EXPECT_EQ(editor->pictureAlign()->currentText(), QStringLiteral("Right"));
    // Choosing index 0 stores 0 at once, without a pause or a close.
    editor->pictureAlign()->setCurrentIndex(0);
    EXPECT_EQ(rows(QStringLiteral("select PictureAlign from Tips")), (QList<QStringList>{{"0"}}));
}

} // namespace

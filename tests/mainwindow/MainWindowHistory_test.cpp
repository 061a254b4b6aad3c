#include "MainWindowFixture.h"
#include "controls/OVProgressDialCanvas.h"
#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "mainwindow/ElapsedTimeDisplay.h"
#include "reports/HMRemoveSliceAction.h"
#include "tagboard/HMChangeTagLabel.h"
#include "tagboard/HMTagRemoveAction.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>
#include <functional>

using namespace mainwindowtest;

namespace {

// The main window over a board of five tags (Meetings, Acme Website, Email, Draft on the board;
// Spare stored but not shown), each step of the history read back from the data file.
class HistoryTest : public MainWindowTest {
public:
    // For the table of kinds below.
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::list;
    using MainWindowTest::push;
    using MainWindowTest::selectSlice;
    using MainWindowTest::session;
    using MainWindowTest::tag;
    using sessiontest::SessionTest::clock;

    // When the action was taken.
    QDateTime performedAt;

    void openOnBoard()
    {
        boardTag(QStringLiteral("Meetings"), 10, 10);
        boardTag(QStringLiteral("Acme Website"), 150, 10);
        boardTag(QStringLiteral("Email"), 10, 60);
        boardTag(QStringLiteral("Draft"), 150, 60);
        tag(QStringLiteral("Spare"));
        openWindow();
    }

    HMTagCanvas& board() const { return *window->tagCanvas(); }

    // A click on the tag's pill, as the user makes it.
    void click(const QString& label) { clickPill(label); }
    // Tag drag data dropped on the board.
    void drop(const QString& label, QPoint at)
    {
        QMimeData data;
        data.setData(HMTagCanvas::kDragType(), QByteArray::number(tag(label)->id()));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board(), &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board(), &event);
        QApplication::processEvents();
    }
    void removeFromBoard(const QString& label)
    {
        answerSheet(CommonStrings::kRemove());
        board().setSelectTags({tag(label)}, true);
        board().removeSelectedTags();
        QApplication::processEvents();
    }
    static void storeNotes(int sliceID, const QString& text)
    {
        const auto notes = std::make_shared<TimeSliceNotesRecord>();
        notes->setTime_slice_id(sliceID);
        notes->setNotes(text);
        notes->save();
    }
    // A slice of today, stopped a minute ago with the tag, and its notes.
    int finishedSlice(const QString& label, const QString& notes = QString())
    {
        const int id = stoppedTaggedSlice(label);
        if (!notes.isEmpty())
            storeNotes(id, notes);
        advanceSeconds(60);
        return id;
    }
    void editOldSlice(int id)
    {
        session->EditSlice(storedSlice(id));
        ASSERT_TRUE(session->ActiveSliceIsOld());
    }
    // The board open, and Meetings switched on in an old slice of Acme Website, then saved;
    // answers the slice.
    int meetingsSavedInAnOldSlice()
    {
        openOnBoard();
        const int old = finishedSlice(QStringLiteral("Acme Website"));
        editOldSlice(old);
        click(QStringLiteral("Meetings"));
        EXPECT_TRUE(choose("FileSave"));
        return old;
    }

    // A note typed into the notes pane, its pause, and the keyboard back to the board, where
    // Edit's Undo reaches the history again.
    void typeNote(const QString& text)
    {
        auto& notes = window->noteEditor()->notesInterface();
        window->activateWindow();
        notes.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&notes, text);
        advanceSeconds(2);
        board().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void pushButton(const char* name)
    {
        QTest::mouseClick(&control(name), Qt::LeftButton);
        QApplication::processEvents();
    }

    // What the file holds, read through a connection of its own. Slices are listed under their
    // ids, which an undo and a redo keep; links and places without their own ids, which a
    // placement made again renews.
    QStringList fileState() const
    {
        QStringList lines;
        QSet<QString> ids;
        for (const QStringList& row : fileRows(QStringLiteral(
                 "select id, start_time, stop_time, elapsed_time from time_slices order by id"))) {
            ids.insert(row[0]);
            lines << QStringLiteral("slice ") + row.join(QLatin1Char('|'));
        }
        const auto slice = [&ids](const QString& id) {
            return (ids.contains(id) ? QStringLiteral("slice ") : QStringLiteral("none ")) + id;
        };
        for (const QStringList& row :
             fileRows(QStringLiteral("select tags.label, time_slice_id from time_tags left join tags on "
                                     "tags.id = time_tags.tag_id order by time_slice_id, tags.label")))
            lines << QStringLiteral("link|%1|%2").arg(row[0], slice(row[1]));
        for (const QStringList& row :
             fileRows(QStringLiteral("select time_slice_id, notes from time_slice_notes order by id")))
            lines << QStringLiteral("notes|%1|%2").arg(slice(row[0]), row[1]);
        for (const QStringList& row :
             fileRows(QStringLiteral("select id, label, quote(color) from tags order by id")))
            lines << QStringLiteral("tag|") + row.join(QLatin1Char('|'));
        for (const QStringList& row : fileRows(
                 QStringLiteral("select view_id, tag_id, x, y from view_items order by view_id, tag_id")))
            lines << QStringLiteral("place|") + row.join(QLatin1Char('|'));
        return lines;
    }
};

// One kind of action the window's history records: the state it starts from, the action as
// the user takes it, and its name in the Edit menu.
struct Kind {
    const char* name;
    std::function<void(HistoryTest&)> setUp;
    std::function<void(HistoryTest&)> perform;
    QString description;
};

std::ostream& operator<<(std::ostream& out, const Kind& kind)
{
    return out << kind.name;
}

const QString kMeetings = QStringLiteral("Meetings");
const QString kAcme = QStringLiteral("Acme Website");
const QString kEmail = QStringLiteral("Email");

QList<Kind> kinds()
{
    const auto running = [](HistoryTest& t) {
        t.session->setTagStatus(t.tag(kEmail), true);
        t.session->setTagStatus(t.tag(kAcme), true);
    };
    const auto oldSliceOpen = [](HistoryTest& t) {
        const int old = t.finishedSlice(kAcme, QStringLiteral("Call about the invoice"));
        t.editOldSlice(old);
    };
    const auto save = [](HistoryTest& t) { ASSERT_TRUE(t.choose("FileSave")); };
    const auto removeRow = [](HistoryTest& t, int id) {
        t.selectSlice(id);
        t.push("ListButtonCanvas1");
    };
    return {
        {"TagOnInTheRunningSlice", running, [](HistoryTest& t) { t.click(kMeetings); },
         QStringLiteral("Change Tag State")},
        {"TagOffInTheRunningSlice", running, [](HistoryTest& t) { t.click(kEmail); },
         QStringLiteral("Change Tag State")},
        {"TagOnInAnOldSliceThenSave", oldSliceOpen,
         [save](HistoryTest& t) {
             t.click(kMeetings);
             save(t);
         },
         QStringLiteral("Change Tag State")},
        {"TagOffInAnOldSliceThenSave", oldSliceOpen,
         [save](HistoryTest& t) {
             t.click(kAcme);
             save(t);
         },
         QStringLiteral("Change Tag State")},
        {"TagOffInAnOldSliceThatStaysOpen", oldSliceOpen, [](HistoryTest& t) { t.click(kAcme); },
         QStringLiteral("Change Tag State")},
        {"AddATag", running, [](HistoryTest& t) { t.drop(QStringLiteral("Spare"), QPoint(300, 100)); },
         QStringLiteral("Add Tag")},
        {"MoveATag", running, [](HistoryTest& t) { t.drop(kEmail, QPoint(300, 100)); },
         QStringLiteral("Drag Tag")},
        {"RemoveAnUnusedTag", running, [](HistoryTest& t) { t.removeFromBoard(QStringLiteral("Draft")); },
         QStringLiteral("Remove Tag")},
        {"RemoveAUsedTag", running, [](HistoryTest& t) { t.removeFromBoard(kEmail); },
         QStringLiteral("Remove Tag")},
        {"RenameATag", running,
         [](HistoryTest& t) {
             t.board().PerformUserAction(
                 std::make_shared<HMChangeTagLabel>(t.board(), t.tag(kAcme), QStringLiteral("Acme Site")));
         },
         QStringLiteral("Change Tag Label")},
        {"ReplaceATag", running,
         [](HistoryTest& t) { t.board().replaceTag(t.tag(QStringLiteral("Draft")), t.tag(kEmail)); },
         QStringLiteral("Change Tag Label")},
        {"RemoveButtonOnAFinishedSlice",
         [](HistoryTest& t) {
             t.finishedSlice(kAcme, QStringLiteral("Replied to the auditors, see thread"));
             t.session->setTagStatus(t.tag(kEmail), true);
         },
         [removeRow](HistoryTest& t) { removeRow(t, 1); }, HMRemoveSliceAction::kDescription()},
        {"BackspaceOnAFinishedSlice",
         [](HistoryTest& t) { t.finishedSlice(kAcme, QStringLiteral("Replied to the auditors")); },
         [](HistoryTest& t) {
             t.selectSlice(1);
             t.list().setFocus();
             QTest::keyClick(&t.list(), Qt::Key_Backspace);
             QApplication::processEvents();
         },
         HMRemoveSliceAction::kDescription()},
        {"RemoveButtonOnTheOldSliceBeingEdited", oldSliceOpen,
         [removeRow](HistoryTest& t) { removeRow(t, 1); }, HMRemoveSliceAction::kDescription()},
    };
}

class HistoryKindsTest : public HistoryTest, public ::testing::WithParamInterface<Kind> {};

// Every kind of action the window's history records on stored data or in the running slice's
// window: undone, the file holds what it held before; redone, what it held when undone. A tag
// switched in an old slice is switched back in that slice, never in a new running one; a slice
// removed from today's list comes back whole, under its own id; and a redo gives back the same
// slices. (What an undo of what runs does once its window has closed is for the tests of the
// undo of what runs.)
TEST_P(HistoryKindsTest, UndoPutsTheFileBackAndRedoDoesItAgain)
{
    const Kind& kind = GetParam();
    openOnBoard();
    kind.setUp(*this);
    settle();
    const QStringList before = fileState();
    const int running =
        session->ActiveSlice() && !session->ActiveSliceIsOld() ? session->ActiveSlice()->id() : -1;

    performedAt = HMTimeSliceRecord::wholeSeconds(clock->now());
    kind.perform(*this);
    settle();
    app.updateMenus();
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo ") + kind.description);
    settle();
    const QStringList after = fileState();
    ASSERT_NE(after, before);

    // The strip under the board counts while a slice runs past its window, whatever brought
    // it back.
    const auto countsWhatRuns = [this] {
        const auto* display = window->findChild<ElapsedTimeDisplay*>(QStringLiteral("ElapsedTimeDisplay1"));
        ASSERT_NE(display, nullptr);
        if (session->ActiveSlice() && !session->ActiveSliceIsOld() && !session->ActiveSliceIsEditable()) {
            EXPECT_TRUE(display->isRunning());
        }
    };
    ASSERT_TRUE(choose("EditUndo"));
    settle();
    EXPECT_EQ(fileState(), before);
    countsWhatRuns();
    // What ran before runs again, and nothing else.
    EXPECT_EQ(session->ActiveSlice() && !session->ActiveSliceIsOld() ? session->ActiveSlice()->id() : -1,
              running);
    EXPECT_EQ(listIDs().size(), fileRows(QStringLiteral("select id from time_slices")).size());
    app.updateMenus();
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Redo ") + kind.description);

    ASSERT_TRUE(choose("EditRedo"));
    settle();
    EXPECT_EQ(fileState(), after);
    countsWhatRuns();
    EXPECT_EQ(listIDs().size(), fileRows(QStringLiteral("select id from time_slices")).size());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, HistoryKindsTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

// Everything that names a slice by its id holds after the slice came back: a tag switched in
// it while it was edited as an old slice is switched back in it, after its removal was undone.
TEST_F(HistoryTest, ASliceBroughtBackKeepsItsIdForTheActionsBeforeItsRemoval)
{
    const int old = meetingsSavedInAnOldSlice();
    selectSlice(old);
    push("ListButtonCanvas1");
    ASSERT_EQ(row(old).id, -1);

    ASSERT_TRUE(choose("EditUndo"));
    EXPECT_EQ(row(old).tags, (QStringList{kAcme, kMeetings}));
    ASSERT_TRUE(choose("EditUndo"));
    EXPECT_EQ(row(old).tags, QStringList{kAcme});
    EXPECT_EQ(session->ActiveSlice(), nullptr) << "nothing started running";
    EXPECT_EQ(slices().size(), 1);
}

// A tag switched in an old slice after that slice was deleted: the undo finds the tag off there
// already, changes nothing, says so and leaves the history, so no redo is offered to act on what
// the undo never touched.
TEST_F(HistoryTest, ASwitchInASliceThatIsGoneIsNeitherUndoneNorRedoneElsewhere)
{
    const int old = meetingsSavedInAnOldSlice();
    storedSlice(old)->deleteRecord();
    const QStringList before = fileState();
    answerSheet(CommonStrings::okbutton());
    EXPECT_TRUE(choose("EditUndo"));
    EXPECT_EQ(fileState(), before);
    ASSERT_EQ(askedMessages.size(), 1);
    EXPECT_TRUE(askedMessages.constFirst().contains(
        QStringLiteral("Undo Change Tag State found nothing left to do.")))
        << askedMessages.constFirst().toStdString();
    app.updateMenus();
    EXPECT_EQ(item("EditRedo")->caption(), QStringLiteral("Can't Redo"));
    EXPECT_FALSE(item("EditRedo")->isEnabled());
    EXPECT_EQ(fileState(), before);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
}

// Typing selects tags on the board, and Backspace then removes them, also after a click on a
// row of today's list: the list does not take the typed letters for a search of its rows,
// which left it with the keyboard and a row of its own selected, so that the Backspace meant
// for the board removed a slice.
TEST_F(HistoryTest, TypingAfterAClickInTodaysListSelectsOnTheBoardAndBackspaceStaysThere)
{
    openOnBoard();
    const int kept = finishedSlice(kAcme);
    finishedSlice(kMeetings);
    selectSlice(kept);
    list().setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &list());

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mee"));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &board());
    ASSERT_EQ(board().SelectedTags().size(), 1);
    EXPECT_EQ(board().SelectedTags().constFirst()->label(), kMeetings);
    answerSheet(CommonStrings::cancelbutton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(askedMessages.size(), 1) << "the board asks before removing its tags";
    EXPECT_EQ(slices().size(), 2);
    EXPECT_EQ(list().listIndex(), list().rowOfID(kept));
}

} // namespace

#include "PaneTestSupport.h"
#include "controls/OVCueText.h"
#include "editors/OVTextField.h"
#include "mainwindow/NoteEditor.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "support/FileSizeLimit.h"
#include "support/PaintedText.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

QVariant notesHeight()
{
    return OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("NotesHeight"));
}

void setNotesHeight(const QVariant& height)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("NotesHeight"), height);
}

// A notes pane on the session, above the bottom of its window, beside a plain field that can
// take the focus from it.
class NoteEditorTest : public panetest::PaneTest {
protected:
    void SetUp() override
    {
        panetest::PaneTest::SetUp();
        setNotesHeight(27);
        other = new QLineEdit(window->content());
        other->setGeometry(10, 10, 100, 22);
        pane = new NoteEditor(window->content());
        pane->setGeometry(10, 300, 488, 27);
        pane->MaximumHeight = [this] { return maximum; };
        pane->SizeChanged = [this] { ++sizeChanges; };
        showWindow();
        pane->Open();
        log = std::make_unique<trackingtest::LogRecorder>();
    }
    void TearDown() override
    {
        log.reset();
        panetest::PaneTest::TearDown();
    }
    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    OVTextField& field() const { return pane->notesInterface(); }
    void type(const QString& text)
    {
        focus(field());
        QTest::keyClicks(&field(), text);
    }
    // A press in the tab's middle and a drag by dy (upward negative).
    void drag(int dy)
    {
        QWidget& tab = pane->pulltab();
        const QPoint grip(tab.width() / 2, 5);
        QTest::mousePress(&tab, Qt::LeftButton, {}, grip);
        QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), grip.y() + dy),
                         tab.mapToGlobal(QPointF(grip.x(), grip.y() + dy)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&tab, &move);
        QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(grip.x(), grip.y() + dy));
    }

    NoteEditor* pane = nullptr;
    QLineEdit* other = nullptr;
    int maximum = 200;
    int sizeChanges = 0;
    std::unique_ptr<trackingtest::LogRecorder> log;
};

// Without a slice there is no field, only a line that says why.
TEST_F(NoteEditorTest, AtLaunchThePaneSaysANoteNeedsASlice)
{
    EXPECT_TRUE(field().isHidden());
    EXPECT_TRUE(pane->pulltab().isHidden());
    EXPECT_FALSE(pane->feedback().isHidden());
    EXPECT_EQ(pane->feedback().text(), NoteEditor::kNoSlice());
    EXPECT_EQ(pane->height(), 27);
    EXPECT_EQ(pane->EffectiveTop(), pane->y() + 27);

    // Once a slice runs, the line shows its notes instead.
    startTagged();
    advanceSeconds(31);
    EXPECT_FALSE(pane->feedback().isHidden());
    EXPECT_EQ(pane->feedback().text(), QString());
}

TEST_F(NoteEditorTest, TypingInsertsOneRowThenUpdatesIt)
{
    const auto slice = startTagged();
    EXPECT_FALSE(field().isHidden());
    EXPECT_EQ(pane->EffectiveTop(), pane->y() + 10);
    type(QStringLiteral("first"));
    // The first letter makes the row, so the slice never looks empty; the rest waits.
    EXPECT_EQ(notesRows(),
              (QList<QStringList>{{QStringLiteral("1"), QString::number(slice->id()), QStringLiteral("f")}}))
        << "nothing is written per key";
    clock->advance(750);
    type(QStringLiteral(", second"));
    clock->advance(750);
    type(QStringLiteral("'s end"));
    focus(*other); // leaving the field reports the pending change at once

    const QList<QStringList> expected{
        {QStringLiteral("1"), QString::number(slice->id()), QStringLiteral("first, second's end")}};
    EXPECT_EQ(notesRows(), expected);
    EXPECT_EQ(pane->feedback().text(), QStringLiteral("first, second's end"));
    EXPECT_EQ(slice->Notes(), QStringLiteral("first, second's end"));

    // Emptied notes keep their row.
    focus(field());
    field().selectAll();
    QTest::keyClick(&field(), Qt::Key_Backspace);
    focus(*other);
    EXPECT_EQ(notesRows().value(0),
              (QStringList{QStringLiteral("1"), QString::number(slice->id()), QString()}));
    EXPECT_EQ(notesRows().size(), 1);
    EXPECT_TRUE(field().cueOverlay());
    EXPECT_EQ(field().CueText, QStringLiteral("Type a note for this slice here..."));
}

TEST_F(NoteEditorTest, ReturnInsertsNothingAndTypingKeepsTheSliceEditable)
{
    startTagged();
    advanceSeconds(25);
    type(QStringLiteral("a"));
    QTest::keyClick(&field(), Qt::Key_Return);
    QTest::keyClick(&field(), Qt::Key_Enter);
    type(QStringLiteral("b"));
    EXPECT_EQ(field().text(), QStringLiteral("ab"));
    advanceSeconds(25); // 50 s after the start, 25 s after the last key
    EXPECT_TRUE(session->ActiveSliceIsEditable());
}

TEST_F(NoteEditorTest, PastedNotesOfAHundredKilobytesRoundTrip)
{
    const auto slice = startTagged();
    QString big;
    for (int line = 0; big.size() < 100 * 1024; ++line)
        big += QStringLiteral("line %1 with 'quotes', \"double\", ümlaut and \u05D0\u05D1\n").arg(line);
    focus(field());
    QGuiApplication::clipboard()->setText(big);
    field().paste();
    focus(*other);
    ASSERT_EQ(notesRows().size(), 1);
    EXPECT_EQ(notesRows()[0][2], big);
    EXPECT_EQ(Models::TimeSliceNotes()->Table()->GetBySlice(slice->id())->notes(), big);
}

// A note of a million letters without a break, pasted, typed at and loaded again: the field
// holds all of it, in pieces that are quick to lay out, the file gets all of it and the
// typing, and the one-line label is given no more of it than its line shows.
TEST_F(NoteEditorTest, ANoteOfAMegabyteStaysWholeAndQuickToEdit)
{
    const auto slice = startTagged();
    const QString note(1'000'000, QLatin1Char('m'));
    focus(field());
    QGuiApplication::clipboard()->setText(note);
    field().paste();
    field().moveCursor(QTextCursor::End);
    QTest::keyClicks(&field(), QStringLiteral(" end"));
    focus(*other);
    const QString typed = note + QStringLiteral(" end");
    ASSERT_EQ(notesRows().size(), 1);
    EXPECT_TRUE(notesRows()[0][2] == typed);
    EXPECT_TRUE(field().text() == typed);
    EXPECT_GT(field().document()->blockCount(), 200);

    // As at the next launch: a pane opening on the slice loads the note from the file.
    delete pane;
    pane = new NoteEditor(window->content());
    pane->setGeometry(10, 300, 488, 27);
    pane->show();
    pane->Open();
    EXPECT_TRUE(field().text() == typed);
    EXPECT_GT(field().document()->blockCount(), 200);

    advanceSeconds(31);
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    ASSERT_FALSE(pane->feedback().isHidden());
    testsupport::PaintedText painted(pane->feedback().size());
    pane->feedback().render(&painted);
    EXPECT_LT(pane->feedback().text().size(), 5000);
    EXPECT_TRUE(note.startsWith(pane->feedback().text()));
    EXPECT_LT(painted.text().size(), 5000);
    EXPECT_TRUE(note.startsWith(painted.text()));
    EXPECT_TRUE(Models::TimeSliceNotes()->Table()->GetBySlice(slice->id())->notes() == typed);
}

// A note of 5,000 letters shows on more than one line though it has no line break. A line
// break pasted where its second line begins, then Backspace: the file holds the note as it was,
// as the screen shows it. A line break at the end of its first line, then Delete: the file holds
// the line break, and the letter after it is gone, as in any text area.
TEST_F(NoteEditorTest, LineBreaksWhereALongNoteGoesOnAreStoredAsShown)
{
    const auto slice = startTagged();
    const QString note(5000, QLatin1Char('m'));
    focus(field());
    QGuiApplication::clipboard()->setText(note);
    field().paste();
    ASSERT_GT(field().document()->blockCount(), 1);
    auto caretAt = [this](int position) {
        QTextCursor cursor = field().textCursor();
        cursor.setPosition(position);
        field().setTextCursor(cursor);
    };
    auto storedNotes = [this] {
        focus(*other);
        const QString stored = notesRows().value(0).value(2);
        focus(field());
        return stored;
    };

    caretAt(field().document()->findBlockByNumber(1).position());
    QGuiApplication::clipboard()->setText(QStringLiteral("\n"));
    field().paste();
    QTest::keyClick(&field(), Qt::Key_Backspace);
    EXPECT_TRUE(storedNotes() == note);
    EXPECT_TRUE(field().text() == note);

    const QTextBlock first = field().document()->firstBlock();
    const int firstLine = first.length() - 1;
    caretAt(first.position() + firstLine);
    field().paste();
    QTest::keyClick(&field(), Qt::Key_Delete);
    const QString expected = note.left(firstLine) + QStringLiteral("\n") + note.mid(firstLine + 1);
    EXPECT_TRUE(storedNotes() == expected);
    EXPECT_TRUE(field().text() == expected);
    EXPECT_TRUE(Models::TimeSliceNotes()->Table()->GetBySlice(slice->id())->notes() == expected);
}

TEST_F(NoteEditorTest, NotesTypedJustBeforeTheSliceChangesStayWithTheirSlice)
{
    const auto first = startTagged(QStringLiteral("Writing"));
    type(QStringLiteral("draft"));
    clock->advance(300);          // less than the typing pause
    session->StartInterruption(); // a new slice while the field keeps the focus
    const auto second = session->ActiveSlice();
    ASSERT_NE(first->id(), second->id());
    clock->advance(2000);
    focus(*other);

    // The draft is the first slice's; the second slice got its (empty) notes shown and no row.
    EXPECT_EQ(notesRows(), (QList<QStringList>{{QStringLiteral("1"), QString::number(first->id()),
                                                QStringLiteral("draft")}}));
    EXPECT_EQ(field().text(), QString());
}

TEST_F(NoteEditorTest, TextSetByThePaneIsNeverStored)
{
    const auto first = startTagged(QStringLiteral("Writing"));
    type(QStringLiteral("kept"));
    focus(*other);
    focus(field()); // the field keeps the focus while the slice changes
    session->StartInterruption();
    EXPECT_EQ(field().text(), QString());
    clock->advance(2000);
    focus(*other);
    ASSERT_EQ(notesRows().size(), 1);
    EXPECT_EQ(notesRows()[0][1], QString::number(first->id()));
}

// Before any slice no text has a home: the field, even shown by force, takes none.
TEST_F(NoteEditorTest, WithoutASliceTheFieldTakesNoText)
{
    field().show();
    type(QStringLiteral("orphan"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    field().paste();
    focus(*other);
    EXPECT_EQ(field().text(), QString());
    EXPECT_TRUE(notesRows().isEmpty());
}

// A note typed into a slice that its Cancel would drop as empty keeps it, whether or not the
// typing pause has ended: a slice with a note is kept, with the note.
TEST_F(NoteEditorTest, NotesTypedJustBeforeACancelStayWithTheirSlice)
{
    const auto slice = startTagged(QStringLiteral("Writing"));
    type(QStringLiteral("late"));
    clock->advance(300);
    session->CancelActiveSlice(); // before the typing pause ends
    ASSERT_FALSE(session->ActiveSlice());
    focus(*other);
    EXPECT_EQ(notesRows(), (QList<QStringList>{
                               {QStringLiteral("1"), QString::number(slice->id()), QStringLiteral("late")}}));
    EXPECT_FALSE(log->anyContains(QStringLiteral("not stored")));
}

// A full disk: the slice change that would have taken the typed notes along fails and is
// undone, and the session tells its views the slice they had. The notes, stored as far as the
// first letter, stay in the field, and go into the row once the disk has room again.
TEST_F(NoteEditorTest, NotesOfASliceChangeThatFailedStayInTheField)
{
    const auto first = startTagged(QStringLiteral("Writing"));
    type(QStringLiteral("draft"));
    clock->advance(300); // less than the typing pause
    {
        const QFileInfo data(path);
        const QFileInfo wal(path + QStringLiteral("-wal"));
        // Room to begin the change, none for the pages it commits.
        const testsupport::FileSizeLimit full(rlim_t(std::max(data.size(), wal.size()) + 4096));
        ASSERT_TRUE(full.applied());
        EXPECT_ANY_THROW(session->StartInterruption());
    }
    ASSERT_EQ(session->ActiveSlice()->id(), first->id()) << "the change was undone";
    EXPECT_EQ(notesRows(),
              (QList<QStringList>{{QStringLiteral("1"), QString::number(first->id()), QStringLiteral("d")}}));
    EXPECT_EQ(field().text(), QStringLiteral("draft"));

    advanceSeconds(30); // the slice's window closes
    EXPECT_EQ(notesRows(), (QList<QStringList>{{QStringLiteral("1"), QString::number(first->id()),
                                                QStringLiteral("draft")}}));
}

TEST_F(NoteEditorTest, DraggingThePullTabSnapsAndStopsAtTheMaximum)
{
    startTagged();
    const int bottom = pane->y() + pane->height();
    struct Case {
        int from;
        int dy;
        int expected;
    };
    const Case cases[] = {
        {27, -20, 47}, {47, 12, 27},  {27, 20, 11},    {11, -10, 27},
        {27, -12, 27}, {27, -13, 40}, {27, -500, 200},
    };
    for (const Case& each : cases) {
        pane->setSmartHeight(each.from);
        drag(each.dy);
        EXPECT_EQ(pane->height(), each.expected) << each.from << " " << each.dy;
        EXPECT_EQ(pane->y() + pane->height(), bottom);
        EXPECT_EQ(notesHeight().toInt(), each.expected);
    }
    // Outside the middle band nothing moves.
    pane->setSmartHeight(27);
    QWidget& tab = pane->pulltab();
    QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(10, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, -40), tab.mapToGlobal(QPointF(10, -40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &move);
    QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(10, -40));
    EXPECT_EQ(pane->height(), 27);
}

TEST_F(NoteEditorTest, TheOneLineStateKeepsTheChosenHeight)
{
    setNotesHeight(80);
    startTagged();
    EXPECT_EQ(pane->height(), 80);
    type(QStringLiteral("note"));
    focus(*other);
    advanceSeconds(31);
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_EQ(pane->height(), 27);
    EXPECT_TRUE(field().isHidden());
    EXPECT_FALSE(pane->feedback().isHidden());
    EXPECT_EQ(pane->feedback().text(), QStringLiteral("note"));
    EXPECT_EQ(notesHeight().toInt(), 80);
}

TEST_F(NoteEditorTest, StoredHeightsThatCannotShowOpenOneLine)
{
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 27}, {0, 27}, {-40, 27}, {10, 27}, {11, 11}, {100000, 100000},
    };
    for (const auto& [stored, expected] : cases) {
        session->StopActiveSlice();
        setNotesHeight(stored);
        startTagged();
        EXPECT_EQ(pane->height(), expected) << stored.toString().toStdString();
    }
}

} // namespace

// The pane goes (its window is deleted) while typing waits for its pause: the notes are
// stored while the pane is still whole, never from the field's own destructor into a pane
// that is half gone.
TEST_F(NoteEditorTest, NotesTypedJustBeforeThePaneGoesAreStored)
{
    const auto slice = startTagged(QStringLiteral("Writing"));
    type(QStringLiteral("last words"));
    clock->advance(300);
    ASSERT_TRUE(field().typingPending());
    delete pane;
    pane = nullptr;
    EXPECT_EQ(notesRows(), (QList<QStringList>{{QStringLiteral("1"), QString::number(slice->id()),
                                                QStringLiteral("last words")}}));
}

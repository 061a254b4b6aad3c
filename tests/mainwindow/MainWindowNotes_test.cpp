#include "MainWindowFixture.h"
#include "tracking/TrackingFixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <functional>

using namespace mainwindowtest;

namespace {

// The notes pane of the real main window, on every road into a state where no slice could
// hold a note.
class MainWindowNotesTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The field must not be losing the focus while its window is being destroyed.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        log.reset();
        MainWindowTest::TearDown();
    }

    NoteEditor& pane() const { return *window->noteEditor(); }
    OVTextField& field() const { return pane().notesInterface(); }

    // Typed into the field as a user would, and left waiting for the typing pause.
    void typeNote(const QString& text)
    {
        window->activateWindow();
        field().setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&field(), text);
        clock->advance(300);
    }

    // Everything a user can send the pane: keys to whatever has the keyboard and to the
    // field itself (hidden, it may still hold the focus), Paste by the Edit menu and by the
    // field's own command, and a drop of text.
    void sendTextEveryWay()
    {
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClicks(focused, QStringLiteral("zq"));
        QTest::keyClicks(&field(), QStringLiteral("zq"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        choose("EditPaste");
        field().paste();
        QMimeData dropped;
        dropped.setText(QStringLiteral("dropped"));
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field().viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field().viewport(), &drop);
        QApplication::processEvents();
    }

    // No slice: the pane says why there is no field, and takes no text in any way.
    void expectNoTextTaken(const char* road)
    {
        SCOPED_TRACE(road);
        ASSERT_EQ(session->ActiveSlice(), nullptr);
        EXPECT_TRUE(pane().feedback().isVisible());
        EXPECT_EQ(pane().feedback().text(), NoteEditor::kNoSlice());
        const QString shown = field().text();
        const QStringList stored = storedNotes();
        sendTextEveryWay();
        clock->advance(2000);
        EXPECT_EQ(field().text(), shown);
        EXPECT_EQ(storedNotes(), stored);
    }

    std::unique_ptr<trackingtest::LogRecorder> log = std::make_unique<trackingtest::LogRecorder>();
};

// Each road starts a slice with a click, types a note into it that still waits for the typing
// pause, and ends with no slice: the note stays with the slice it was typed for, and no text
// goes anywhere afterwards until the next click starts a slice, which the field then serves.
TEST_F(MainWindowNotesTest, EveryRoadIntoNoSliceKeepsWhatWasTypedAndThenTakesNoText)
{
    openWindow();
    expectNoTextTaken("launch");
    choose("EditSlice"); // there is no slice to edit
    expectNoTextTaken("Edit Current Slice at launch");

    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const QList<Road> roads{
        {"\"-\" on the last row in its window",
         [&] {
             selectSlice(session->ActiveSlice()->id());
             push("ListButtonCanvas1");
         }},
        {"\"-\" on the last row after its window",
         [&] {
             advanceSeconds(40);
             selectSlice(session->ActiveSlice()->id());
             push("ListButtonCanvas1");
         }},
        {"Cancel in its window", [&] { QTest::mouseClick(&control("cancelButton"), Qt::LeftButton); }},
        {"sleep", [&] { session->StopTracking(); }},
        {"All Off, then the window closes",
         [&] {
             choose("TagsOff");
             advanceSeconds(31);
             // The note keeps its slice; stopping it leaves nothing running.
             session->StopActiveSlice();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        switchTag(QStringLiteral("Email"), true);
        const int id = session->ActiveSlice()->id();
        const QString note = QStringLiteral("note for %1").arg(id);
        typeNote(note);
        road.take();
        expectNoTextTaken(road.name);
        EXPECT_TRUE(storedNotes().contains(QStringLiteral("%1|%2").arg(id).arg(note)))
            << storedNotes().join(';').toStdString();
    }

    // A slice the "+" button started holds nothing but the note pasted into it just before
    // its window closes: that note keeps it.
    push("ListButtonCanvas2");
    const int added = session->ActiveSlice()->id();
    advanceSeconds(29);
    window->activateWindow();
    field().setFocus(Qt::MouseFocusReason);
    QGuiApplication::clipboard()->setText(QStringLiteral("call the bank"));
    choose("EditPaste");
    advanceSeconds(2);
    EXPECT_TRUE(storedNotes().contains(QStringLiteral("%1|call the bank").arg(added)));
    session->StopActiveSlice();
    expectNoTextTaken("a slice of \"+\" stopped");

    // An old slice opened while nothing runs: its note is stored with it when its editing
    // ends, and nothing runs afterwards.
    session->EditSlice(storedSlice(added));
    ASSERT_TRUE(session->ActiveSliceIsOld());
    typeNote(QStringLiteral(", then the landlord"));
    push("donebutton");
    EXPECT_TRUE(storedNotes().contains(QStringLiteral("%1|call the bank, then the landlord").arg(added)));
    expectNoTextTaken("an old slice's editing ended");

    // The next click starts a slice, and the field is that slice's.
    switchTag(QStringLiteral("Email"), true);
    EXPECT_TRUE(field().isVisible());
    EXPECT_FALSE(field().isReadOnly());
    EXPECT_EQ(field().text(), QString());
    typeNote(QStringLiteral("fresh"));
    advanceSeconds(1);
    EXPECT_TRUE(storedNotes().contains(QStringLiteral("%1|fresh").arg(session->ActiveSlice()->id())));
    EXPECT_FALSE(log->anyContains(QStringLiteral("not stored")));
}

} // namespace

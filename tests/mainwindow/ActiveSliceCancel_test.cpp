#include "MainWindowFixture.h"
#include "editors/OVTimeField.h"
#include "mainwindow/ActiveSliceEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace mainwindowtest;

namespace {

const QString kNote = QStringLiteral("Call about the invoice");

// How the editor came to show a slice that already ran.
enum class Road { Menu, AfterTheWindowClosed, ListPencil, Split };
// What the user changed in it before cancelling.
enum class Change { Nothing, Tags, Note, NoteStillBeingTyped, Start };
// How the user cancelled.
enum class Key { EscapeInTheNotes, CancelButton };

const char* name(Road road)
{
    switch (road) {
    case Road::Menu:
        return "Edit Current Slice after Done";
    case Road::AfterTheWindowClosed:
        return "Edit Current Slice after the 30 s closed it";
    case Road::ListPencil:
        return "the list's pencil";
    case Road::Split:
        return "the midnight split";
    }
    return "";
}

const char* name(Change change)
{
    switch (change) {
    case Change::Nothing:
        return "nothing changed";
    case Change::Tags:
        return "tags changed";
    case Change::Note:
        return "note changed";
    case Change::NoteStillBeingTyped:
        return "note typed, Cancel before its pause";
    case Change::Start:
        return "start changed";
    }
    return "";
}

const char* name(Key key)
{
    return key == Key::EscapeInTheNotes ? "Escape in the notes pane" : "the Cancel button";
}

// What the file holds of one slice that the user can edit.
struct Held {
    QString start;
    QString stop;
    QStringList tags;
    QStringList notes;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held)
{
    return out << held.start.toStdString() << " -> " << held.stop.toStdString() << " ["
               << held.tags.join(QLatin1Char(',')).toStdString() << "] notes ["
               << held.notes.join(QLatin1Char('|')).toStdString() << "]";
}

class ActiveSliceCancelTest : public MainWindowTest {
protected:
    Held held(int id) const
    {
        const auto slice = row(id);
        return {slice.start, slice.stop, slice.tags,
                fileColumn(
                    QStringLiteral("select notes from time_slice_notes where time_slice_id = %1").arg(id))};
    }
    OVTextField& notes() const { return window->noteEditor()->notesInterface(); }
    OVTimeField& startField() const { return dynamic_cast<OVTimeField&>(control("startTime")); }
    bool expanded() const { return control("cancelButton").isVisible(); }

    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void type(const QString& text)
    {
        focus(notes());
        notes().moveCursor(QTextCursor::End);
        QTest::keyClicks(&notes(), text);
    }
    // Email on with a note typed, at that moment; answers the slice.
    int startWithANote(const QDateTime& at)
    {
        clock->setWallClock(at);
        switchTag(QStringLiteral("Email"), true);
        type(kNote);
        advanceSeconds(1);
        return session->ActiveSlice()->id();
    }

    // Opens the editor on a slice that already ran, by the road; answers that slice.
    int reopen(Road road, const QDate& day)
    {
        if (road == Road::Split) {
            myBeforeMidnight = startWithANote(QDateTime(day, QTime(23, 59, 30)));
            push("donebutton");
            // The midnight timer looks every few seconds.
            for (int i = 0; i < 60 && activeID() == myBeforeMidnight; ++i)
                advanceSeconds(1);
            return activeID();
        }
        const int id = startWithANote(QDateTime(day, QTime(9, 0)));
        if (road == Road::AfterTheWindowClosed)
            advanceSeconds(31);
        else
            push("donebutton");
        EXPECT_FALSE(session->ActiveSliceIsEditable());
        clock->setWallClock(QDateTime(day, QTime(9, 20)));
        if (road == Road::ListPencil) {
            selectSlice(id);
            push("ListButtonCanvas3");
        } else {
            EXPECT_TRUE(choose("EditSlice"));
        }
        return id;
    }

    void change(Change what)
    {
        switch (what) {
        case Change::Nothing:
            break;
        case Change::Tags:
            switchTag(QStringLiteral("Email"), false);
            switchTag(QStringLiteral("Meetings"), true);
            break;
        case Change::Note:
            type(QStringLiteral(", and the receipt"));
            advanceSeconds(1);
            break;
        case Change::NoteStillBeingTyped:
            type(QStringLiteral(", and the receipt"));
            break;
        case Change::Start:
            startField().selectPart(2);
            QTest::keyClicks(startField().timefield, QStringLiteral("10"));
            break;
        }
    }

    int activeID() const { return session->ActiveSlice() ? session->ActiveSlice()->id() : -1; }

    void cancel(Key key)
    {
        if (key == Key::EscapeInTheNotes) {
            if (QApplication::focusWidget() != &notes())
                focus(notes());
            QTest::keyClick(&notes(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(&control("cancelButton"), Qt::LeftButton);
        }
        QApplication::processEvents();
    }

    // The slice the split stopped.
    int myBeforeMidnight = -1;
};

} // namespace

// Cancel takes back what was changed since the editor opened, and nothing more: in an editor
// opened on a slice that already ran, the slice keeps running with the tags, start and note
// it had when the editor opened.
TEST_F(ActiveSliceCancelTest, CancelInAnEditorOpenedOnARunningSlicePutsItBackAndItRunsOn)
{
    openWindow();
    QDate day(2026, 3, 2);
    for (const Road road : {Road::Menu, Road::AfterTheWindowClosed, Road::ListPencil, Road::Split}) {
        for (const Change what :
             {Change::Nothing, Change::Tags, Change::Note, Change::NoteStillBeingTyped, Change::Start}) {
            // A split's slice starts at the day's first second: there is no earlier start to type.
            if (road == Road::Split && what == Change::Start)
                continue;
            for (const Key key : {Key::EscapeInTheNotes, Key::CancelButton}) {
                SCOPED_TRACE(std::string(name(road)) + ", " + name(what) + ", " + name(key));
                day = day.addDays(1);
                const int id = reopen(road, day);
                ASSERT_TRUE(session->ActiveSliceIsEditable());
                ASSERT_TRUE(expanded());
                const Held before = held(id);
                const Held beforeMidnight = held(myBeforeMidnight);

                change(what);
                cancel(key);

                EXPECT_EQ(held(id), before);
                EXPECT_EQ(activeID(), id) << "the slice runs on";
                EXPECT_FALSE(session->ActiveSliceIsEditable());
                EXPECT_FALSE(expanded());
                EXPECT_EQ(window->noteEditor()->feedback().text(), before.notes.value(0));
                // The keys go on to the board, not into the hidden notes.
                QWidget* keys = QApplication::focusWidget();
                ASSERT_NE(keys, nullptr);
                EXPECT_TRUE(keys->isVisible());
                QTest::keyClicks(keys, QStringLiteral("x"));
                // Nothing typed comes back after its pause, and no timer drops the slice.
                advanceSeconds(40);
                EXPECT_EQ(held(id), before);
                EXPECT_TRUE(listIDs().contains(QString::number(id))) << "today's list still shows it";
                const QString shown = QStringLiteral("Email") +
                                      (before.notes.isEmpty() ? QString() : QStringLiteral(" : ") + kNote);
                EXPECT_EQ(list().cell(list().rowOfID(id), 4), shown) << "its tags and notes";
                EXPECT_EQ(activeID(), id);
                EXPECT_EQ(held(myBeforeMidnight), beforeMidnight) << "the day before is not touched";
                session->StopActiveSlice();
            }
        }
    }
}

// A slice started by "+" goes when its window closes empty or is cancelled; a note typed into
// it keeps it, even when the window goes before the typing's pause.
TEST_F(ActiveSliceCancelTest, ANoteTypedIntoANewSliceKeepsItOnEveryRoadThatDropsAnEmptyOne)
{
    struct Road {
        const char* name;
        std::function<void()> take;
        bool stops;
    };
    const QList<Road> roads = {
        {"30 s later", [this] { advanceSeconds(31); }, false},
        {"Done before the pause", [this] { push("donebutton"); }, false},
        {"Escape in the notes pane", [this] { cancel(Key::EscapeInTheNotes); }, true},
        {"the Cancel button", [this] { cancel(Key::CancelButton); }, true},
    };
    openWindow();
    for (const Road& road : roads) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (typed ? ", a note typed" : ", nothing typed"));
            switchTag(QStringLiteral("Email"), true);
            push("donebutton");
            advanceSeconds(60);
            push("ListButtonCanvas2");
            const int id = activeID();
            if (typed)
                type(kNote);
            else
                focus(notes());

            road.take();

            if (!typed) {
                EXPECT_EQ(row(id).id, -1);
                EXPECT_FALSE(listIDs().contains(QString::number(id)));
            } else {
                EXPECT_EQ(held(id).notes, QStringList{kNote});
                EXPECT_TRUE(held(id).tags.isEmpty());
                EXPECT_EQ(held(id).stop != QStringLiteral("NULL"), road.stops);
                EXPECT_TRUE(listIDs().contains(QString::number(id)));
                advanceSeconds(60);
                EXPECT_EQ(held(id).notes, QStringList{kNote});
            }
            session->StopActiveSlice();
            advanceSeconds(60);
        }
    }
}

// The slice that Cancel keeps for its note is in today's list of the next window too, which
// reads the day from the file.
TEST_F(ActiveSliceCancelTest, ASliceKeptForItsNoteIsListedByTheNextWindow)
{
    openWindow();
    switchTag(QStringLiteral("Email"), true);
    push("donebutton");
    advanceSeconds(60);
    push("ListButtonCanvas2");
    const int id = activeID();
    type(kNote);
    cancel(Key::CancelButton);
    ASSERT_TRUE(held(id).tags.isEmpty());
    ASSERT_EQ(held(id).notes, QStringList{kNote});

    window->close();
    delete window.data();
    openWindow();

    EXPECT_TRUE(listIDs().contains(QString::number(id))) << listIDs().join(QLatin1Char(',')).toStdString();
}

// The editor of a stored slice offers no Cancel: Escape in its notes takes nothing back and
// drops nothing.
TEST_F(ActiveSliceCancelTest, EscapeInAStoredSlicesNotesChangesNothing)
{
    openWindow();
    const int id = startWithANote(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    advanceSeconds(60);
    session->StopActiveSlice();
    selectSlice(id);
    push("ListButtonCanvas3");
    ASSERT_TRUE(session->ActiveSliceIsOld());
    type(QStringLiteral(", and the receipt"));
    advanceSeconds(1);
    const Held typed = held(id);
    ASSERT_EQ(typed.notes, QStringList{kNote + QStringLiteral(", and the receipt")});

    cancel(Key::EscapeInTheNotes);

    EXPECT_EQ(held(id), typed);
    EXPECT_EQ(activeID(), id);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    EXPECT_TRUE(session->ActiveSliceIsEditable());
}

// A note taken back by Cancel is gone from the notes pane on every road back into it: the pane
// shows what the file holds, Done stores nothing, and the next slice does not take the
// cancelled words along.
TEST_F(ActiveSliceCancelTest, ANoteTakenBackByCancelStaysGoneOnEveryRoadBackIntoTheNotes)
{
    struct Road {
        const char* name;
        std::function<void(int)> open;
    };
    const QList<Road> roads = {
        {"the row clicked, then its pencil",
         [this](int id) {
             QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                               list().visualItemRect(list().topLevelItem(list().rowOfID(id))).center());
             push("ListButtonCanvas3");
         }},
        {"Edit Current Slice", [this](int) { EXPECT_TRUE(choose("EditSlice")); }},
        {"a double click on the row",
         [this](int id) {
             QTest::mouseDClick(list().viewport(), Qt::LeftButton, {},
                                list().visualItemRect(list().topLevelItem(list().rowOfID(id))).center());
             QApplication::processEvents();
         }},
    };
    const QString original = QStringLiteral("orig note");
    openWindow();
    QDate day(2026, 3, 2);
    for (const Road& road : roads) {
        for (const Key key : {Key::EscapeInTheNotes, Key::CancelButton}) {
            for (const bool typeAfter : {false, true}) {
                SCOPED_TRACE(std::string(road.name) + ", " + name(key) + (typeAfter ? ", then a key" : ""));
                day = day.addDays(1);
                clock->setWallClock(QDateTime(day, QTime(9, 0)));
                switchTag(QStringLiteral("Email"), true);
                const int id = activeID();
                type(original);
                push("donebutton");
                ASSERT_EQ(held(id).notes, QStringList{original});
                EXPECT_TRUE(choose("EditSlice"));
                switchTag(QStringLiteral("Meetings"), true);
                type(QStringLiteral(" two"));
                advanceSeconds(1);
                ASSERT_EQ(held(id).notes, QStringList{original + QStringLiteral(" two")});
                cancel(key);
                const Held cancelled = held(id);
                ASSERT_EQ(cancelled.notes, QStringList{original});
                ASSERT_EQ(cancelled.tags, QStringList{QStringLiteral("Email")});

                road.open(id);
                ASSERT_EQ(activeID(), id);
                ASSERT_TRUE(session->ActiveSliceIsEditable());
                EXPECT_EQ(notes().text(), original) << "what the file holds";
                QString expected = original;
                if (typeAfter) {
                    type(QStringLiteral("X"));
                    expected += QStringLiteral("X");
                }
                push("donebutton");
                EXPECT_EQ(held(id).notes, QStringList{expected});
                EXPECT_EQ(window->noteEditor()->feedback().text(), expected);

                // The next tag switch ends the slice: what it stores of the note is what showed.
                switchTag(QStringLiteral("Meetings"), true);
                ASSERT_NE(activeID(), id);
                EXPECT_EQ(held(id).notes, QStringList{expected});
                EXPECT_TRUE(held(activeID()).notes.isEmpty()) << "the new slice takes no note";
                EXPECT_EQ(list().cell(list().rowOfID(id), 4), QStringLiteral("Email : ") + expected);
                session->StopActiveSlice();
                advanceSeconds(60);
            }
        }
    }
}

// What Cancel and the close of the editable window take back, and what they keep: a slice the
// window started may go, a slice that ran before never does, and a slice holding a note is
// never empty.
#include "SessionTestSupport.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <functional>

using sessiontest::SessionTest;
using sessiontest::sqlTime;

namespace {

class SessionCancelTest : public SessionTest {
protected:
    int activeID() const { return session->ActiveSlice() ? session->ActiveSlice()->id() : -1; }
};

} // namespace

// Every road that drops a slice as empty keeps one that holds a note: the window's close by its
// timer or by Done, Cancel in the window that started it, an interruption starting over it, a
// quit (or close, signal, sleep), a new slice, a past slice opened in its place, and the
// interruption's own Cancel. A note of empty text is no note.
TEST_F(SessionCancelTest, OnlyASliceWithNeitherTagsNorANoteIsDroppedAsEmpty)
{
    struct Road {
        const char* name;
        // Makes the slice (with a note when given), then takes the road; answers the slice.
        std::function<int(const char* note)> take;
        // Whether a slice kept takes a stop on the road.
        bool keptStops;
    };
    const auto started = [this](const char* note) {
        session->StartNewSlice();
        const int id = activeID();
        if (note)
            writeNotes(id, QString::fromUtf8(note));
        return id;
    };
    const QList<Road> roads = {
        {"the window's timer",
         [&](const char* note) {
             const int id = started(note);
             advanceSeconds(31);
             return id;
         },
         false},
        {"Done",
         [&](const char* note) {
             const int id = started(note);
             session->setActiveSliceIsEditable(false);
             return id;
         },
         false},
        {"Cancel",
         [&](const char* note) {
             const int id = started(note);
             session->setTagStatus(tag(QStringLiteral("Alpha")), true);
             session->CancelActiveSlice();
             return id;
         },
         true},
        {"an interruption starting",
         [&](const char* note) {
             const int id = started(note);
             session->StartInterruption();
             EXPECT_EQ(session->isInterrupted(), note && *note);
             session->StopTracking();
             return id;
         },
         true},
        {"a quit, a close or a sleep",
         [&](const char* note) {
             const int id = started(note);
             session->StopTracking();
             return id;
         },
         true},
        {"a new slice",
         [&](const char* note) {
             const int id = started(note);
             session->StopAndStartNewSlice();
             return id;
         },
         true},
        {"a past slice opened",
         [&](const char* note) {
             session->setTagStatus(tag(QStringLiteral("Alpha")), true);
             session->StopTracking();
             const int past = slices().first().id;
             const int id = started(note);
             session->EditSlice(storedSlice(past));
             EXPECT_EQ(activeID(), past);
             return id;
         },
         true},
        {"the interruption's Cancel",
         [&](const char* note) {
             session->setTagStatus(tag(QStringLiteral("Alpha")), true);
             advanceSeconds(40);
             const int suspended = activeID();
             session->StartInterruption();
             const int id = activeID();
             if (note)
                 writeNotes(id, QString::fromUtf8(note));
             session->CancelInterruption();
             EXPECT_EQ(activeID(), suspended);
             return id;
         },
         true},
    };
    for (const Road& road : roads) {
        for (const char* note : {static_cast<const char*>(nullptr), "", "Call about the invoice"}) {
            SCOPED_TRACE(std::string(road.name) +
                         (note ? std::string(", note \"") + note + "\"" : ", no note"));
            TearDown();
            SetUp();
            tag(QStringLiteral("Interruption"));
            const int id = road.take(note);
            const bool kept = note && *note;
            if (!kept) {
                EXPECT_EQ(row(id).id, -1);
                EXPECT_TRUE(notesOf(id).isEmpty());
                continue;
            }
            EXPECT_EQ(row(id).id, id);
            EXPECT_TRUE(row(id).tags.isEmpty());
            EXPECT_EQ(notesOf(id), QStringList{QString::fromUtf8(note)});
            EXPECT_EQ(row(id).stop != QStringLiteral("NULL"), road.keptStops);
            // Nothing drops it later either.
            advanceSeconds(60);
            EXPECT_EQ(row(id).id, id);
        }
    }
}

// A slice that ran before the window opened on it again is tracked time: the window's close
// keeps it whatever was switched off in it, and Cancel puts back its start, tags and note, in
// one unit.
TEST_F(SessionCancelTest, AWindowOpenedOnASliceThatRanPutsItBackAndNeverDropsIt)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int id = activeID();
    writeNotes(id, QStringLiteral("Call about the invoice"));
    advanceSeconds(40);
    const auto before = row(id);

    // Opened again, emptied, closed by its timer: the slice runs on without tags.
    session->setActiveSliceIsEditable(true);
    session->setTagStatus(tag(QStringLiteral("Alpha")), false);
    advanceSeconds(31);
    EXPECT_EQ(activeID(), id);
    EXPECT_EQ(row(id).stop, QStringLiteral("NULL"));
    EXPECT_TRUE(row(id).tags.isEmpty());
    session->setActiveSliceIsEditable(true);
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setActiveSliceIsEditable(false);

    // Opened again and changed: Cancel puts back what it held when it opened.
    session->setActiveSliceIsEditable(true);
    session->setTagStatus(tag(QStringLiteral("Alpha")), false);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    auto copy = storedSlice(id);
    copy->setStart_time(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 30)));
    copy->save();
    fileExecute(QStringLiteral("delete from time_slice_notes where time_slice_id = %1").arg(id));
    const auto changed = row(id);
    ASSERT_NE(changed.start, before.start);

    // A file that refuses the note's return takes back none of it.
    fileExecute(QStringLiteral("create trigger refuse_notes before insert on time_slice_notes "
                               "begin select raise(abort, 'refused'); end"));
    EXPECT_ANY_THROW(session->CancelActiveSlice());
    EXPECT_EQ(row(id).start, changed.start);
    EXPECT_EQ(row(id).tags, changed.tags);
    EXPECT_TRUE(notesOf(id).isEmpty());
    EXPECT_TRUE(session->ActiveSliceIsEditable()) << "the window stays open, to be cancelled again";

    fileExecute(QStringLiteral("drop trigger refuse_notes"));
    session->CancelActiveSlice();
    EXPECT_EQ(row(id).start, before.start);
    EXPECT_EQ(row(id).stop, QStringLiteral("NULL"));
    EXPECT_EQ(row(id).tags, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(notesOf(id), QStringList{QStringLiteral("Call about the invoice")});
    EXPECT_EQ(activeID(), id);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_EQ(session->ActiveSlice()->start_time(), QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
}

// An undoable change of the session turns back to what it changed from and forward to what it
// changed to, and takes back nothing but that: what came since stays.
#include "SessionTestSupport.h"
#include "tracking/HMSessionChange.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <functional>

using sessiontest::SessionTest;

namespace {

class SessionChangeTest : public SessionTest {
protected:
    QStringList notes(int id) const
    {
        return fileColumn(
            QStringLiteral("select notes from time_slice_notes where time_slice_id = %1").arg(id));
    }
};

} // namespace

// A tag switched on in the running slice, then a note typed into it and its start corrected
// in the editor: the undo takes the tag off and the redo puts it on, and neither touches the
// note or the start, nor stops the slice.
TEST_F(SessionChangeTest, ATurnKeepsTheNoteTypedAndTheStartCorrectedSince)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int id = session->ActiveSlice()->id();
    const auto made = session->switchUndoably(tag(QStringLiteral("Beta")), true);
    advanceSeconds(5);
    const auto typed = std::make_shared<TimeSliceNotesRecord>();
    typed->setTime_slice_id(id);
    typed->setNotes(QStringLiteral("Call about the invoice"));
    typed->save();
    const auto corrected = storedSlice(id);
    corrected->setStart_time(now().addSecs(-600));
    corrected->save();
    const QString start = row(id).start;

    for (const bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        if (undoing)
            made->undo();
        else
            made->redo();
        EXPECT_EQ(row(id).tags, undoing ? QStringList{"Alpha"} : (QStringList{"Alpha", "Beta"}));
        EXPECT_EQ(row(id).start, start);
        EXPECT_EQ(row(id).stop, QStringLiteral("NULL"));
        EXPECT_EQ(notes(id), QStringList{"Call about the invoice"});
        ASSERT_NE(session->ActiveSlice(), nullptr);
        EXPECT_EQ(session->ActiveSlice()->id(), id);
        EXPECT_TRUE(session->ActiveSliceIsEditable());
    }
}

// A switch that started a slice, undone and redone after the session took up another slice
// since: what runs then runs on as it stands, and the turn changes only the slice the switch
// started, which stays while it runs (without the tag) and goes once stopped.
TEST_F(SessionChangeTest, ATurnLeavesWhatTheSessionTookUpSinceAlone)
{
    struct Case {
        const char* name;
        std::function<void()> since;
        // Whether the switch's slice runs on, suspended, after the undo.
        bool kept;
    };
    const Case cases[] = {
        {"an interruption", [&] { session->StartInterruption(); }, true},
        {"the slice stopped and another started",
         [&] {
             session->StopActiveSlice();
             session->StartNewSlice();
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->StopTracking();
        const auto made = session->switchUndoably(tag(QStringLiteral("Alpha")), true);
        const int switched = session->ActiveSlice()->id();
        advanceSeconds(5);
        c.since();
        const int running = session->ActiveSlice()->id();
        const auto runningRow = row(running);

        made->undo();
        EXPECT_EQ(row(switched).id, c.kept ? switched : -1);
        EXPECT_TRUE(row(switched).tags.isEmpty());
        ASSERT_NE(session->ActiveSlice(), nullptr);
        EXPECT_EQ(session->ActiveSlice()->id(), running);
        EXPECT_EQ(row(running).tags, runningRow.tags);
        EXPECT_EQ(row(running).stop, QStringLiteral("NULL"));

        made->redo();
        EXPECT_EQ(row(switched).tags, QStringList{"Alpha"});
        EXPECT_EQ(row(switched).stop, c.kept ? QStringLiteral("NULL") : runningRow.start);
        ASSERT_NE(session->ActiveSlice(), nullptr);
        EXPECT_EQ(session->ActiveSlice()->id(), running);
        EXPECT_EQ(row(running).tags, runningRow.tags);
    }
}

// The running slice removed, then another started: bringing the slice back would make it run
// beside the other, so the undo says so and changes nothing.
TEST_F(SessionChangeTest, AnUndoThatWouldRunASliceBesideOneTakenUpSinceChangesNothing)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int removed = session->ActiveSlice()->id();
    const auto made = session->RemoveSlice(removed);
    ASSERT_EQ(row(removed).id, -1);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    ASSERT_NE(session->ActiveSlice(), nullptr);
    const int running = session->ActiveSlice()->id();
    const auto runningRow = row(running);

    EXPECT_THROW(made->undo(), OVError);
    EXPECT_EQ(row(removed).id, -1);
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), running);
    EXPECT_EQ(row(running).tags, runningRow.tags);
    EXPECT_EQ(row(running).stop, QStringLiteral("NULL"));
}

// A new slice that dropped the empty slice its window had started: the undo brings that slice
// back, running and editable, and the redo drops it again.
TEST_F(SessionChangeTest, UndoingANewSliceBringsBackTheEmptySliceItDropped)
{
    session->StartNewSlice();
    const int empty = session->ActiveSlice()->id();
    const QString start = row(empty).start;
    advanceSeconds(5);
    const auto made = session->StopAndStartNewSlice();
    const int started = session->ActiveSlice()->id();
    EXPECT_EQ(row(empty).id, -1);

    made->undo();
    EXPECT_EQ(row(empty).id, empty);
    EXPECT_EQ(row(empty).start, start);
    EXPECT_EQ(row(empty).stop, QStringLiteral("NULL"));
    EXPECT_EQ(row(started).id, -1);
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), empty);
    EXPECT_TRUE(session->ActiveSliceIsEditable());

    made->redo();
    EXPECT_EQ(row(empty).id, -1);
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), started);
}

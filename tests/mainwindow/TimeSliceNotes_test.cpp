/*
 * Tests the per-slice notes table. Lookup by slice id returns the row, or none for a slice without
 * notes or for id -1. Deleting a slice removes its notes and tag links together, and a refused
 * notes deletion leaves the slice, its tags and its notes as they were. Each test starts a tagged
 * slice through the pane fixture's session, stores notes with storeNotes, and then checks the data
 * file with SQL.
 */
#include "PaneTestSupport.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"
#include "tracking/TimeSliceNotesTable.h"

namespace {

using TimeSliceNotesTest = panetest::PaneTest;

// Saves a fresh notes record for the slice id; the deletion test calls it twice for one slice to
// give it two rows.
void storeNotes(int sliceID, const QString& text)
{
    const auto notes = std::make_shared<TimeSliceNotesRecord>();
    notes->setTime_slice_id(sliceID);
    notes->setNotes(text);
    notes->save();
}

TEST_F(TimeSliceNotesTest, GetBySliceFindsTheRowOrNone)
{
    const auto slice = startTagged();
    const auto table = Models::TimeSliceNotes()->Table();
    EXPECT_FALSE(table->GetBySlice(slice->id()));
    EXPECT_FALSE(table->GetBySlice(-1));
    EXPECT_EQ(slice->Notes(), QString());
    // An apostrophe, a line break and a non-ASCII letter check that the text comes back unchanged.
    storeNotes(slice->id(), QStringLiteral("it's\nline two \u00E9"));
    const auto found = table->GetBySlice(slice->id());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->notes(), QStringLiteral("it's\nline two \u00E9"));
    EXPECT_EQ(found->time_slice_id(), slice->id());
    // The data file must also hold an index on time_slice_notes.
    EXPECT_FALSE(fileColumn(QStringLiteral("select name from sqlite_master where type = 'index' and "
                                           "tbl_name = 'time_slice_notes'"))
                     .isEmpty());
}

// A slice deleted with its links takes its notes along, all in one transaction, so that no
// slice given the same id later finds them.
TEST_F(TimeSliceNotesTest, DeletingASliceDeletesItsNotes)
{
    const auto kept = startTagged(QStringLiteral("Writing"));
    session->StopActiveSlice();
    storeNotes(kept->id(), QStringLiteral("kept"));
    const auto doomed = startTagged(QStringLiteral("Reading"));
    const int doomedID = doomed->id();
    storeNotes(doomedID, QStringLiteral("first"));
    storeNotes(doomedID, QStringLiteral("a second row of the same slice"));
    session->StopActiveSlice();

    // Both of the deleted slice's notes rows must go, while the other slice's row stays.
    storedSlice(doomedID)->deleteRecord();
    EXPECT_EQ(fileColumn(QStringLiteral("select notes from time_slice_notes")),
              QStringList{QStringLiteral("kept")});
    EXPECT_EQ(
        fileColumn(QStringLiteral("select count(*) from time_tags where time_slice_id = %1").arg(doomedID)),
        QStringList{QStringLiteral("0")});
    EXPECT_FALSE(Models::TimeSliceNotes()->Table()->GetBySlice(doomedID));
}

TEST_F(TimeSliceNotesTest, AFailedNotesDeletionKeepsTheSliceWhole)
{
    const auto slice = startTagged(QStringLiteral("Writing"));
    session->StopActiveSlice();
    storeNotes(slice->id(), QStringLiteral("notes"));
    // A trigger stands in for a failing write of the notes table.
    fileExecute(QStringLiteral("create trigger refuse before delete on time_slice_notes begin "
                               "select raise(abort, 'refused'); end"));
    // The trigger makes the deletion throw; the checks below show the tag link and notes survived,
    // so nothing of the deletion was kept.
    EXPECT_ANY_THROW(storedSlice(slice->id())->deleteRecord());
    EXPECT_EQ(row(slice->id()).tags, QStringList{QStringLiteral("Writing")});
    EXPECT_EQ(fileColumn(QStringLiteral("select notes from time_slice_notes")),
              QStringList{QStringLiteral("notes")});
}

} // namespace

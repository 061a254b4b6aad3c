/*
 * Captures a slice's stored start, tag ids and note, then writes them back. of reads the start
 * from the stored row where there is one. putBack reloads the slice before writing over it.
 * putBackNote deletes, creates or updates the notes row to match what was captured.
 */
#include "tracking/SliceSnapshot.h"

#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"
#include "tracking/TimeSliceNotesTable.h"

namespace {

const QString kStart = QStringLiteral("start_time");

} // namespace

SliceSnapshot SliceSnapshot::of(HMTimeSliceRecord& slice)
{
    SliceSnapshot snapshot;
    snapshot.mySliceID = slice.id();
    // The record object may hold its start in another form than its row.
    const auto stored = Models::TimeSlicesModel()->Table()->StoredSlice(slice.id());
    // Falls back to the object's own field when the table finds no stored row.
    snapshot.myStart = (stored ? *stored : slice).field(kStart);
    snapshot.myTagIDs = slice.TagIDs();
    if (const auto notes = Models::TimeSliceNotes()->Table()->GetBySlice(slice.id()))
        snapshot.myNote = notes->notes();
    return snapshot;
}

void SliceSnapshot::putBack(HMTimeSliceRecord& slice) const
{
    // Whatever the object held, the row is what the change reached.
    slice.reload();
    slice.setField(kStart, myStart);
    slice.save();
    slice.setTagIDs(myTagIDs);
    putBackNote();
}

void SliceSnapshot::putBackNote() const
{
    const auto table = Models::TimeSliceNotes()->Table();
    auto row = table->GetBySlice(mySliceID);
    if (!myNote) {
        // Every notes row of the slice goes; the table is asked again after each deletion until
        // none is left.
        for (; row; row = table->GetBySlice(mySliceID))
            row->deleteRecord();
        return;
    }
    if (!row) {
        row = std::make_shared<TimeSliceNotesRecord>();
        row->setTime_slice_id(mySliceID);
    } else if (row->notes() == *myNote) {
        // A note equal to the captured one writes nothing.
        return;
    }
    row->setNotes(*myNote);
    row->save();
}

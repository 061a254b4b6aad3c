/*
 * Reads and writes the two columns of a "time_slice_notes" row by name through OVRecordIO's field
 * and setField, bound either to the table of Models::TimeSliceNotes or to one handed in.
 */
#include "tracking/TimeSliceNotesRecord.h"

#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"

TimeSliceNotesRecord::TimeSliceNotesRecord() : OVRecordIO(Models::TimeSliceNotes()->Table())
{
}

TimeSliceNotesRecord::TimeSliceNotesRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

QString TimeSliceNotesRecord::notes()
{
    return field(QStringLiteral("notes")).toString();
}

void TimeSliceNotesRecord::setNotes(const QString& notes)
{
    setField(QStringLiteral("notes"), notes);
}

int TimeSliceNotesRecord::time_slice_id()
{
    // QVariant::toInt gives 0 when the stored value is empty or no number.
    return field(QStringLiteral("time_slice_id")).toInt();
}

void TimeSliceNotesRecord::setTime_slice_id(int value)
{
    setField(QStringLiteral("time_slice_id"), value);
}

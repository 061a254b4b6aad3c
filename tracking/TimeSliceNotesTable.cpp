/*
 * Describes the "time_slice_notes" table to its HMTable base: its name, key and two columns, and
 * the record type it hands out for new and stored rows. GetBySlice finds a slice's notes with a
 * plain query.
 */
#include "tracking/TimeSliceNotesTable.h"

#include "tracking/TimeSliceNotesRecord.h"

TimeSliceNotesTable::TimeSliceNotesTable()
{
    attachToDataFile();
}

void TimeSliceNotesTable::makeFieldSettings()
{
    setTableName(QStringLiteral("time_slice_notes"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("time_slice_id"), QStringLiteral("integer"));
    addField(QStringLiteral("notes"), QStringLiteral("text"));
    // Every list of slices reads each slice's notes by its id.
    declareIndex({QStringLiteral("time_slice_id")});
}

std::shared_ptr<OVRecord> TimeSliceNotesTable::getNewRecordEvent()
{
    return newRecordOf<TimeSliceNotesRecord>();
}

std::shared_ptr<OVRecord> TimeSliceNotesTable::getRecordEvent(int id)
{
    return storedRecordOf<TimeSliceNotesRecord>(id);
}

std::shared_ptr<TimeSliceNotesRecord> TimeSliceNotesTable::GetBySlice(int sliceID)
{
    // QString::number writes the int id as bare decimal digits, so the query stays a valid integer
    // comparison and needs no quoting.
    return HMTableQueries::firstRecord<TimeSliceNotesRecord>(
        query(QStringLiteral("select * from ") + tableName() + QStringLiteral(" where time_slice_id = ") +
              QString::number(sliceID)));
}

#pragma once

#include "records/OVRecordIO.h"

#include <QString>
#include <memory>

// The notes of one time slice, a row of "time_slice_notes".
class TimeSliceNotesRecord final : public OVRecordIO {
public:
    // A new, unsaved row, bound to the table of Models::TimeSliceNotes.
    TimeSliceNotesRecord();
    explicit TimeSliceNotesRecord(std::shared_ptr<OVTable> table);

    // Empty when not held.
    QString notes();
    void setNotes(const QString& notes);
    // 0 when empty.
    int time_slice_id();
    void setTime_slice_id(int value);
};

#pragma once

#include "tracking/HMTable.h"

#include <memory>

class TimeSliceNotesRecord;

// The table "time_slice_notes": the notes of a time slice, one row per slice in practice.
//   time_slice_id  "integer"
//   notes          "text"
class TimeSliceNotesTable final : public HMTable {
public:
    TimeSliceNotesTable();

    // The first notes row of the slice, or null when it has none.
    virtual std::shared_ptr<TimeSliceNotesRecord> GetBySlice(int sliceID);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

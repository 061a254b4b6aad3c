#pragma once

#include "tracking/HMTable.h"

// The table "time_tags": one row links one tag that was on during a slice to that slice.
//   tag_id         "integer"
//   time_slice_id  "integer"
class HMTimeTagsTable final : public HMTable {
public:
    HMTimeTagsTable();

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

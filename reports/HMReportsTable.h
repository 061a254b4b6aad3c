#pragma once

#include "tracking/HMTable.h"

// The table "reports": one saved report per row.
//   name "string", list_position "integer", type "integer", date_selection "integer",
//   start_date "datetime", end_date "datetime", show_notes "boolean", notes "string"
class HMReportsTable final : public HMTable {
public:
    HMReportsTable();

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

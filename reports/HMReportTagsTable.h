#pragma once

#include "tracking/HMTable.h"

#include <memory>

class HMReportTagRecord;

// The table "report_tags": one tag a report requires a slice to carry.
//   report_id  "integer"
//   tag_id     "integer"
class HMReportTagsTable final : public HMTable {
public:
    HMReportTagsTable();

    // The link of that report to that tag, or null.
    virtual std::shared_ptr<HMReportTagRecord> Record_(int reportID, int tagID);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

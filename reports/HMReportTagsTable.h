#pragma once

#include "tracking/HMReportTagsTableLayout.h"

#include <memory>

class HMReportTagRecord;

// The table "report_tags" with its rows as link records (HMReportTagRecord).
class HMReportTagsTable final : public HMReportTagsTableLayout {
public:
    HMReportTagsTable();

    // The link of that report to that tag, or null.
    virtual std::shared_ptr<HMReportTagRecord> Record_(int reportID, int tagID);

protected:
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

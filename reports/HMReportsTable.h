#pragma once

#include "tracking/HMReportsTableLayout.h"

// The table "reports" with its rows as report records (HMReportRecord).
class HMReportsTable final : public HMReportsTableLayout {
public:
    HMReportsTable();

protected:
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

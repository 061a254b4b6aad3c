#pragma once

#include "records/OVRecordIO.h"

#include <memory>

// One tag a report requires, a row of "report_tags".
class HMReportTagRecord final : public OVRecordIO {
public:
    // A new link without a row, bound to the table of Models::ReportTagsModel.
    HMReportTagRecord();
    explicit HMReportTagRecord(std::shared_ptr<OVTable> table);

    // The fields as numbers (0 when empty); setting one does not save.
    int report_id();
    void setReport_id(int value);
    int tag_id();
    void setTag_id(int value);
};

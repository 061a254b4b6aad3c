#pragma once

#include "tracking/HMTable.h"

// The columns of the table "report_tags", one tag a report requires a slice to carry. Every
// data file holds the table, and a tag that a report names is in use, so its layout lives
// here with the other tables; the reports' own table class, which makes the link records,
// takes its columns from this one.
//   report_id  "integer"
//   tag_id     "integer"
class HMReportTagsTableLayout : public HMTable {
protected:
    HMReportTagsTableLayout() = default;

    void makeFieldSettings() final;
};

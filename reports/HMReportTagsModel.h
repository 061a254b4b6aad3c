#pragma once

#include "reports/HMReportTagsTable.h"
#include "tracking/HMTableModel.h"

#include <memory>

// The model of the table "report_tags"; its one instance is Models::ReportTagsModel.
class HMReportTagsModel final : public HMTableModel<HMReportTagsTable> {};

namespace Models {
// The one model of the table "report_tags", made on first use.
std::shared_ptr<HMReportTagsModel> ReportTagsModel();
} // namespace Models

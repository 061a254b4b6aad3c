#pragma once

#include "reports/HMReportTagsTable.h"
#include "tracking/HMTableModel.h"

// The model of the table "report_tags"; its one instance is Models::ReportTagsModel.
class HMReportTagsModel final : public HMTableModel<HMReportTagsTable> {};

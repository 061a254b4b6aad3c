#pragma once

#include "reports/HMReportsTable.h"
#include "tracking/HMTableModel.h"

#include <memory>

// The model of the table "reports"; its one instance is Models::ReportsModel.
class HMReportsModel final : public HMTableModel<HMReportsTable> {};

namespace Models {
// The one model of the table "reports", made on first use.
std::shared_ptr<HMReportsModel> ReportsModel();
} // namespace Models

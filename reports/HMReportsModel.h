#pragma once

#include "reports/HMReportsTable.h"
#include "tracking/HMTableModel.h"

// The model of the table "reports"; its one instance is Models::ReportsModel.
class HMReportsModel final : public HMTableModel<HMReportsTable> {};

#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/HMTimeTagsTable.h"

// The model of the table "time_tags"; its one instance is Models::TimeTagsModel.
class HMTimeTagsModel final : public HMTableModel<HMTimeTagsTable> {};

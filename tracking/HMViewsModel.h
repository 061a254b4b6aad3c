#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/HMViewsTable.h"

// The model of the table "views"; its one instance is Models::ViewsModel.
class HMViewsModel final : public HMTableModel<HMViewsTable> {};

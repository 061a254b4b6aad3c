#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/HMViewItemsTable.h"

// The model of the table "view_items"; its one instance is Models::ViewItemsModel.
class HMViewItemsModel final : public HMTableModel<HMViewItemsTable> {};

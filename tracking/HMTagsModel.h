#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/HMTagsTable.h"

// The model of the table "tags"; its one instance is Models::TagsModel. The tag canvas takes
// a deleted tag off its view on its "RecordDeleted".
class HMTagsModel final : public HMTableModel<HMTagsTable> {};

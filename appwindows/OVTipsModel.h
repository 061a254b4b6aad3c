#pragma once

#include "records/OVModel.h"

// The model of one tips table. Rows are written by their records; the model only carries
// the table's record events, and saves every change at once.
class OVTipsModel final : public OVModel {
public:
    OVTipsModel() { setSavemode(1); }
};

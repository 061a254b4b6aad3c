#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/HMTimeSlicesTable.h"

// The model of the table "time_slices"; its one instance is Models::TimeSlicesModel.
class HMTimeSlicesModel final : public HMTableModel<HMTimeSlicesTable> {
public:
    // Whether some slice stopped before today began. A slice never stopped (stop_time the
    // text NULL) does not count.
    virtual bool HasOldSlices();
};

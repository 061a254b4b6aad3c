#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <memory>

class HMTimeSliceRecord;

// The table "time_slices": one span of tracked time per row.
//   start_time    "datetime"  'YYYY-MM-DD HH:MM:SS'
//   stop_time     "datetime"  the text NULL until the slice is first stopped
//   elapsed_time  "integer"   stop minus start in whole seconds; NULL until the first stop
class HMTimeSlicesTable final : public HMTable {
public:
    HMTimeSlicesTable();

    // The count slices with the latest start times, latest first; the running one among them.
    virtual QList<std::shared_ptr<HMTimeSliceRecord>> RecentTimeSlices(int count);

protected:
    void makeFieldSettings() override;
    // A slice without a row whose start time is now; not saved.
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};

#pragma once

#include "records/OVRecordIO.h"

#include <memory>

// The link of one tag to one time slice, a row of "time_tags". Its "RecordDeleted" also names
// the slice it linked (kSliceParameter), so that a view of slices knows whose tags changed.
class HMTimeTagRecord final : public OVRecordIO {
public:
    static constexpr QLatin1String kSliceParameter{"time_slice_id"};

    // A new link without a row, bound to the table of Models::TimeTagsModel.
    HMTimeTagRecord();
    explicit HMTimeTagRecord(std::shared_ptr<OVTable> table);

    // The fields as numbers (0 when empty); setting one does not save.
    int tag_id();
    void setTag_id(int value);
    int time_slice_id();
    void setTime_slice_id(int value);

protected:
    void broadcastEventFromModel(const OVEvent& event) override;
};

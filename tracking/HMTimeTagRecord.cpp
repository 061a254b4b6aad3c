/*
 * Reads and writes the tag and slice ids of one link row by field name, and passes model events on
 * unchanged, except a deletion event, which is first copied and given the linked slice's id from
 * this record's own field.
 */
#include "tracking/HMTimeTagRecord.h"

#include "core/OVEvent.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"

HMTimeTagRecord::HMTimeTagRecord() : OVRecordIO(Models::TimeTagsModel()->Table())
{
}

HMTimeTagRecord::HMTimeTagRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

int HMTimeTagRecord::tag_id()
{
    return field(QStringLiteral("tag_id")).toInt();
}

void HMTimeTagRecord::setTag_id(int value)
{
    setField(QStringLiteral("tag_id"), value);
}

int HMTimeTagRecord::time_slice_id()
{
    return field(QStringLiteral("time_slice_id")).toInt();
}

void HMTimeTagRecord::setTime_slice_id(int value)
{
    setField(QStringLiteral("time_slice_id"), value);
}

void HMTimeTagRecord::broadcastEventFromModel(const OVEvent& event)
{
    if (!event.is(kRecordDeleted)) {
        OVRecordIO::broadcastEventFromModel(event);
        return;
    }
    // The row is gone: the slice it linked is known only here.
    OVEvent named = event;
    // Only the copy carries the slice id; the caller's event stays as it came.
    named.addNamedParameter(kSliceParameter, time_slice_id());
    OVRecordIO::broadcastEventFromModel(named);
}

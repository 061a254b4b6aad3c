#include "tracking/HMTimeTagRecord.h"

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

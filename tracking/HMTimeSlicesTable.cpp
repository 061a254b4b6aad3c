#include "tracking/HMTimeSlicesTable.h"

#include "tracking/HMTimeSliceRecord.h"

HMTimeSlicesTable::HMTimeSlicesTable()
{
    attachToDataFile();
}

void HMTimeSlicesTable::makeFieldSettings()
{
    setTableName(QStringLiteral("time_slices"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("start_time"), QStringLiteral("datetime"));
    addField(QStringLiteral("stop_time"), QStringLiteral("datetime"));
    addField(QStringLiteral("elapsed_time"), QStringLiteral("integer"));
    // Today's list, the reports and the recent tag sets select slices by their start.
    declareIndex({QStringLiteral("start_time")});
}

std::shared_ptr<OVRecord> HMTimeSlicesTable::getNewRecordEvent()
{
    return newRecordOf<HMTimeSliceRecord>();
}

std::shared_ptr<OVRecord> HMTimeSlicesTable::getRecordEvent(int id)
{
    return storedRecordOf<HMTimeSliceRecord>(id);
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMTimeSlicesTable::RecentTimeSlices(int count)
{
    return HMTableQueries::records<HMTimeSliceRecord>(
        query(QStringLiteral("select * from time_slices order by start_time desc limit %1").arg(count)));
}

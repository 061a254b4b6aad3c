#include "tracking/HMTimeSlicesTable.h"

#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMTimeSliceRecord.h"

namespace {

// The rows of a query that must not fail quietly: a refused SELECT raises the engine's error.
std::shared_ptr<OVRecordSet> rowsOrRaise(OVTable& table, const QString& select)
{
    auto rows = table.query(select);
    if (!rows)
        platform::deref(table.db.get(), "database").raiseOnEngineError();
    return rows;
}

// A slice never stopped holds the text NULL; a row written by other means may hold SQL NULL.
const char* const kNoStop = "(stop_time = 'NULL' or stop_time is null)";

} // namespace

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

bool HMTimeSlicesTable::HasSlice(int id)
{
    // The id quoted, so that one prepared statement serves every id.
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::hasRow(
        rowsOrRaise(*this, QStringLiteral("select id from time_slices where id = %1")
                               .arg(HMTableQueries::quoted(database, id))));
}

std::shared_ptr<HMTimeSliceRecord> HMTimeSlicesTable::StoredSlice(int id)
{
    if (!HasSlice(id))
        return nullptr;
    return std::dynamic_pointer_cast<HMTimeSliceRecord>(getRecord(id));
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMTimeSlicesTable::SlicesWithoutStop()
{
    return HMTableQueries::records<HMTimeSliceRecord>(
        rowsOrRaise(*this, QStringLiteral("select id from time_slices where %1 order by start_time, id")
                               .arg(QLatin1String(kNoStop))));
}

bool HMTimeSlicesTable::StoppedSliceStartedAfter(const QDateTime& when)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::hasRow(rowsOrRaise(
        *this, QStringLiteral("select id from time_slices where start_time > %1 and not %2 limit 1")
                   .arg(HMTableQueries::quoted(database, when), QLatin1String(kNoStop))));
}

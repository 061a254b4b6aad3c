#include "tracking/HMTimeSlicesModel.h"

#include "platform/DateText.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"

bool HMTimeSlicesModel::HasOldSlices()
{
    const auto table = Table();
    const QDateTime midnight(platform::DateText::now().date(), QTime(0, 0));
    // A slice never stopped holds the text NULL, which sorts after every date-time text and
    // so never counts.
    const std::shared_ptr<OVRecordSet> rows =
        table->query(QStringLiteral("select count(id) as theCount from time_slices where stop_time < ") +
                     HMTableQueries::quoted(*table->db, midnight));
    return HMTableQueries::hasRow(rows) && rows->field(QStringLiteral("theCount")).toInt() > 0;
}

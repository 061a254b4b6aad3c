#include "tracking/HMTimeSlicesModel.h"

#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"

bool HMTimeSlicesModel::HasOldSlices()
{
    const auto table = Table();
    // Stored stops are compared as texts, and today's first text is not always its first
    // moment's: where the clocks jump over midnight, a stop stored in the skipped hour reads
    // as a time of today.
    const QString today =
        platform::LocalDay::firstTextFrom(platform::LocalDay::first(platform::DateText::now().date()));
    // A slice never stopped holds the text NULL, which sorts after every date-time text and
    // so never counts. One such slice is enough: counting them all would read every slice of
    // the file at each opening of the main window.
    const std::shared_ptr<OVRecordSet> rows = table->query(
        QStringLiteral("select count(*) as theCount from (select 1 from time_slices where stop_time < ") +
        HMTableQueries::quoted(*table->db, today) + QStringLiteral(" limit 1)"));
    return HMTableQueries::hasRow(rows) && rows->field(QStringLiteral("theCount")).toInt() > 0;
}

/*
 * Ties the table "report_tags" to the data file, makes its new and stored rows as
 * HMReportTagRecord objects, and finds one link by its two ids.
 */
#include "reports/HMReportTagsTable.h"

#include "reports/HMReportTagRecord.h"

HMReportTagsTable::HMReportTagsTable()
{
    attachToDataFile();
}

std::shared_ptr<OVRecord> HMReportTagsTable::getNewRecordEvent()
{
    return newRecordOf<HMReportTagRecord>();
}

std::shared_ptr<OVRecord> HMReportTagsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMReportTagRecord>(id);
}

std::shared_ptr<HMReportTagRecord> HMReportTagsTable::Record_(int reportID, int tagID)
{
    // The ids are ints, so the query text holds only numbers.
    return HMTableQueries::firstRecord<HMReportTagRecord>(
        query(QStringLiteral("select * from report_tags where report_id=%1 AND tag_id=%2")
                  .arg(reportID)
                  .arg(tagID)));
}

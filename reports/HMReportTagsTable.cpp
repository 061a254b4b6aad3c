#include "reports/HMReportTagsTable.h"

#include "reports/HMReportTagRecord.h"

HMReportTagsTable::HMReportTagsTable()
{
    attachToDataFile();
}

void HMReportTagsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("report_tags"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("report_id"), QStringLiteral("integer"));
    addField(QStringLiteral("tag_id"), QStringLiteral("integer"));
    // A report reads its required tags, and a tag's removal asks whether a report needs it.
    declareIndex({QStringLiteral("report_id")});
    declareIndex({QStringLiteral("tag_id")});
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
    return HMTableQueries::firstRecord<HMReportTagRecord>(
        query(QStringLiteral("select * from report_tags where report_id=%1 AND tag_id=%2")
                  .arg(reportID)
                  .arg(tagID)));
}

/*
 * Binds the link of a report to a tag to the table "report_tags" and reads and writes its two id
 * fields through the record's field store.
 */
#include "reports/HMReportTagRecord.h"

#include "reports/HMReportTagsModel.h"
#include "tracking/Models.h"

HMReportTagRecord::HMReportTagRecord() : OVRecordIO(Models::ReportTagsModel()->Table())
{
}

HMReportTagRecord::HMReportTagRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

int HMReportTagRecord::report_id()
{
    return field(QStringLiteral("report_id")).toInt();
}

void HMReportTagRecord::setReport_id(int value)
{
    setField(QStringLiteral("report_id"), value);
}

int HMReportTagRecord::tag_id()
{
    return field(QStringLiteral("tag_id")).toInt();
}

void HMReportTagRecord::setTag_id(int value)
{
    setField(QStringLiteral("tag_id"), value);
}

/*
 * Ties the table "reports" to the data file and makes each new or stored row an HMReportRecord.
 */
#include "reports/HMReportsTable.h"

#include "reports/HMReportRecord.h"

HMReportsTable::HMReportsTable()
{
    attachToDataFile();
}

std::shared_ptr<OVRecord> HMReportsTable::getNewRecordEvent()
{
    return newRecordOf<HMReportRecord>();
}

std::shared_ptr<OVRecord> HMReportsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMReportRecord>(id);
}

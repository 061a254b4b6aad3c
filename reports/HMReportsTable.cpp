#include "reports/HMReportsTable.h"

#include "reports/HMReportRecord.h"

HMReportsTable::HMReportsTable()
{
    attachToDataFile();
}

void HMReportsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("reports"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("name"), QStringLiteral("string"));
    addField(QStringLiteral("list_position"), QStringLiteral("integer"));
    addField(QStringLiteral("type"), QStringLiteral("integer"));
    addField(QStringLiteral("date_selection"), QStringLiteral("integer"));
    addField(QStringLiteral("start_date"), QStringLiteral("datetime"));
    addField(QStringLiteral("end_date"), QStringLiteral("datetime"));
    addField(QStringLiteral("show_notes"), QStringLiteral("boolean"));
    addField(QStringLiteral("notes"), QStringLiteral("string"));
}

std::shared_ptr<OVRecord> HMReportsTable::getNewRecordEvent()
{
    return newRecordOf<HMReportRecord>();
}

std::shared_ptr<OVRecord> HMReportsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMReportRecord>(id);
}

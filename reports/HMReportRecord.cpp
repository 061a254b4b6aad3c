#include "reports/HMReportRecord.h"

HMReportRecord::HMReportRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

QString HMReportRecord::name()
{
    return field(QStringLiteral("name")).toString();
}

void HMReportRecord::setName(const QString& name)
{
    setField(QStringLiteral("name"), name);
}

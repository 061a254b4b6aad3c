/*
 * Binds a view record to a views table, by default Models::ViewsModel's, and reads and writes its
 * name through the record's fields.
 */
#include "tracking/HMViewRecord.h"

#include "tracking/HMViewsModel.h"
#include "tracking/Models.h"

HMViewRecord::HMViewRecord() : OVRecordIO(Models::ViewsModel()->Table())
{
}

HMViewRecord::HMViewRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

QString HMViewRecord::name()
{
    return field(QStringLiteral("name")).toString();
}

void HMViewRecord::setName(const QString& name)
{
    setField(QStringLiteral("name"), name);
}

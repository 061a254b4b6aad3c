#include "tracking/HMTagRecord.h"

#include "platform/RuntimeException.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/Models.h"

HMTagRecord::HMTagRecord() : OVRecordIO(Models::TagsModel()->Table())
{
}

HMTagRecord::HMTagRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

bool HMTagRecord::is_used()
{
    if (!exists())
        return false;
    // Used by every interruption to come, before the first one too.
    if (isInterruptionTag())
        return true;
    const std::shared_ptr<OVTable> tags = Models::TagsModel()->Table();
    const QString tagID = HMTableQueries::quoted(platform::deref(tags->db.get(), "database"), id());
    // The reports' links have no model on this floor, yet every data file has their table
    // (the registry makes it with the others), so each table is asked by name.
    for (const char* referrer : {"time_tags", "report_tags", "view_items"}) {
        if (HMTableQueries::hasRow(tags->query(QStringLiteral("select id from %1 where tag_id = %2 limit 1")
                                                   .arg(QLatin1String(referrer), tagID))))
            return true;
    }
    return false;
}

bool HMTagRecord::isInterruptionTag()
{
    if (!exists())
        return false;
    // Asked of the file as an interruption's start asks it: this object may be an older copy
    // of the row.
    const auto carrier = Models::TagsModel()->Table()->InterruptionTag();
    return carrier && carrier->id() == id();
}

QString HMTagRecord::label()
{
    return field(QStringLiteral("label")).toString();
}

void HMTagRecord::setLabel(const QString& label)
{
    setField(QStringLiteral("label"), label);
}

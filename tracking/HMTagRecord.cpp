#include "tracking/HMTagRecord.h"

#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMTable.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/Models.h"

namespace {

HMTagRecord::TableReader& reportReferrer()
{
    static HMTagRecord::TableReader theReader;
    return theReader;
}

} // namespace

void HMTagRecord::setReportReferrer(TableReader reportTags)
{
    reportReferrer() = std::move(reportTags);
}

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
    OVDatabase& database = platform::deref(table->db.get(), "database");
    const QString condition = QStringLiteral(" where tag_id = ") + HMTableQueries::quoted(database, id()) +
                              QStringLiteral(" limit 1");
    QList<std::shared_ptr<OVTable>> referrers{Models::TimeTagsModel()->Table()};
    if (reportReferrer())
        referrers.append(reportReferrer()());
    referrers.append(Models::ViewItemsModel()->Table());
    for (const std::shared_ptr<OVTable>& table : std::as_const(referrers)) {
        if (HMTableQueries::hasRow(
                table->query(QStringLiteral("select id from ") + table->tableName() + condition)))
            return true;
    }
    return false;
}

QString HMTagRecord::label()
{
    return field(QStringLiteral("label")).toString();
}

void HMTagRecord::setLabel(const QString& label)
{
    setField(QStringLiteral("label"), label);
}

#include "tracking/HMViewItemsTable.h"

#include "tagboard/HMTagInfo.h"

HMViewItemsTable::HMViewItemsTable()
{
    attachToDataFile();
}

void HMViewItemsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("view_items"));
    setPrimaryKeyName(QStringLiteral("id"));
    for (const char* column : {"view_id", "tag_id", "x", "y", "z", "text_size"})
        addField(QLatin1String(column), QStringLiteral("integer"));
    // A view loads its items, and a tag leaves every view, by these.
    declareIndex({QStringLiteral("view_id")});
    declareIndex({QStringLiteral("tag_id")});
}

std::shared_ptr<OVRecord> HMViewItemsTable::getNewRecordEvent()
{
    return newRecordOf<HMTagInfo>();
}

std::shared_ptr<OVRecord> HMViewItemsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMTagInfo>(id);
}

QList<std::shared_ptr<HMTagInfo>> HMViewItemsTable::items(int viewID)
{
    return HMTableQueries::records<HMTagInfo>(
        query(QStringLiteral("select * from view_items where view_id = '%1' order by z").arg(viewID)));
}

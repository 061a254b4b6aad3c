#include "tracking/HMTimeTagsTable.h"

#include "tracking/HMTimeTagRecord.h"

HMTimeTagsTable::HMTimeTagsTable()
{
    attachToDataFile();
}

void HMTimeTagsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("time_tags"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("tag_id"), QStringLiteral("integer"));
    addField(QStringLiteral("time_slice_id"), QStringLiteral("integer"));
    // A tag switch looks up the links of one slice; reports and the tag lists those of a tag.
    declareIndex({QStringLiteral("time_slice_id")});
    declareIndex({QStringLiteral("tag_id")});
}

std::shared_ptr<OVRecord> HMTimeTagsTable::getNewRecordEvent()
{
    return newRecordOf<HMTimeTagRecord>();
}

std::shared_ptr<OVRecord> HMTimeTagsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMTimeTagRecord>(id);
}

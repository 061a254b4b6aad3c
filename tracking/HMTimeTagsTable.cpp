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
    // A slice's links and the one link of a slice and a tag both use this index; with only
    // the tag index the planner scans every link of a common tag, which grows with the file.
    declareIndex({QStringLiteral("time_slice_id"), QStringLiteral("tag_id")});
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

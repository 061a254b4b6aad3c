#include "tracking/HMTimeTagsTable.h"

#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMTimeTagRecord.h"

#include <QStringList>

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

int HMTimeTagsTable::SlicesCarrying(const QList<int>& tagIDs)
{
    if (tagIDs.isEmpty())
        return 0;
    OVDatabase& database = platform::deref(db.get(), "database");
    QStringList ids;
    for (const int id : tagIDs)
        ids.append(HMTableQueries::quoted(database, id));
    const auto rows = query(QStringLiteral("select count(distinct time_slice_id) as carrying from time_tags "
                                           "where tag_id in (%1)")
                                .arg(ids.join(QLatin1Char(','))));
    if (!rows)
        database.raiseOnEngineError();
    if (!HMTableQueries::hasRow(rows))
        throw platform::IOException(
            QStringLiteral("the time tags table did not answer how many slices carry tags"));
    return rows->field(QStringLiteral("carrying")).toInt();
}

QList<std::shared_ptr<HMTimeTagRecord>> HMTimeTagsTable::LinksOf(int tagID)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    const auto rows = query(QStringLiteral("select * from time_tags where tag_id = ") +
                            HMTableQueries::quoted(database, tagID));
    if (!rows)
        database.raiseOnEngineError();
    return HMTableQueries::records<HMTimeTagRecord>(rows);
}

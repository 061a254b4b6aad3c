#include "tracking/HMTagsTable.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMTag.h"

HMTagsTable::HMTagsTable()
{
    attachToDataFile();
}

void HMTagsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("tags"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("label"), QStringLiteral("varchar unique"));
    addField(QStringLiteral("color"), QStringLiteral("string"));
}

std::shared_ptr<OVRecord> HMTagsTable::getNewRecordEvent()
{
    return newRecordOf<HMTag>();
}

std::shared_ptr<OVRecord> HMTagsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMTag>(id);
}

std::shared_ptr<OVRecordSet> HMTagsTable::Find(const QString& prefix, int viewID)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    if (viewID == -1) {
        return query(QStringLiteral("select id from tags where %1 order by label")
                         .arg(HMTableQueries::startsWith(database, QStringLiteral("label"), prefix)));
    }
    return query(QStringLiteral("select tags.id from tags, view_items where view_items.tag_id = tags.id"
                                " and view_items.view_id = %1 and %2 order by tags.label")
                     .arg(QString::number(viewID),
                          HMTableQueries::startsWith(database, QStringLiteral("tags.label"), prefix)));
}

QList<std::shared_ptr<HMTag>> HMTagsTable::FindTags(const QString& prefix, int viewID)
{
    const std::shared_ptr<OVRecordSet> rows = Find(prefix, viewID);
    if (!rows) {
        throw platform::NilObjectException(
            QStringLiteral("the tags starting with \"%1\" could not be looked up").arg(prefix));
    }
    return HMTableQueries::records<HMTag>(rows);
}

std::shared_ptr<HMTag> HMTagsTable::Record_(const QString& label)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::firstRecord<HMTag>(
        query(QStringLiteral("select * from tags where label = ") + HMTableQueries::quoted(database, label)));
}

std::shared_ptr<HMTag> HMTagsTable::storedTag(int id)
{
    if (id <= 0)
        return nullptr;
    OVDatabase& database = platform::deref(db.get(), "database");
    const auto rows =
        query(QStringLiteral("select * from tags where id = ") + HMTableQueries::quoted(database, id));
    if (!rows)
        throw platform::IOException(QStringLiteral("the tags table did not answer for the tag %1").arg(id));
    return HMTableQueries::firstRecord<HMTag>(rows);
}

std::shared_ptr<HMTag> HMTagsTable::InterruptionTag()
{
    OVDatabase& database = platform::deref(db.get(), "database");
    if (auto marked = HMTableQueries::firstRecord<HMTag>(query(
            QStringLiteral("select * from tags where color = ") +
            HMTableQueries::quoted(database, kInterruptionMark()) + QStringLiteral(" order by id limit 1"))))
        return marked;
    return Record_(kInterruptionTagLabel());
}

QString HMTagsTable::kInterruptionMark()
{
    // The column was declared for a colour no version ever stored, so every data file has
    // room for the mark without a change of its tables.
    return QStringLiteral("interruptions");
}

QString HMTagsTable::kInterruptionTagLabel()
{
    return platform::localized("HMTagsTable.kInterruptionTagLabel", "Interruption");
}

/*
 * Defines the "tags" table and its lookups: label prefix searches and reads by exact label or by
 * id. The tag interruptions are tracked under is found by a mark in the otherwise unused colour
 * column. markInterruptionTag runs at opening and writes that mark onto the tag with the old
 * label. If the write fails, it remembers that tag's id, and InterruptionTag returns it as a
 * fallback while no row holds the mark.
 */
#include "tracking/HMTagsTable.h"

#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "tracking/HMTag.h"

HMTagsTable::HMTagsTable()
{
    attachToDataFile();
}

void HMTagsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("tags"));
    setPrimaryKeyName(QStringLiteral("id"));
    // This unique constraint is what HMTag::setLabel reads as a unique violation and turns into
    // HMDuplicateTagException.
    addField(QStringLiteral("label"), QStringLiteral("varchar unique"));
    addField(kMarkColumn(), QStringLiteral("string"));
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
    // An id of zero or below names no row, since a tag never stored has -1, so the file is not
    // asked.
    if (id <= 0)
        return nullptr;
    OVDatabase& database = platform::deref(db.get(), "database");
    const auto rows =
        query(QStringLiteral("select * from tags where id = ") + HMTableQueries::quoted(database, id));
    // A null set means the query itself failed. Raising here keeps a failed read from passing for
    // a deleted tag, which is what an empty set means.
    if (!rows)
        throw platform::IOException(QStringLiteral("the tags table did not answer for the tag %1").arg(id));
    return HMTableQueries::firstRecord<HMTag>(rows);
}

std::shared_ptr<HMTag> HMTagsTable::InterruptionTag()
{
    OVDatabase& database = platform::deref(db.get(), "database");
    // Ordered by id, so if several rows carry the mark the oldest one wins, and every call answers
    // with the same tag.
    if (auto marked = HMTableQueries::firstRecord<HMTag>(
            query(QStringLiteral("select * from tags where %1 = %2 order by id limit 1")
                      .arg(kMarkColumn(), HMTableQueries::quoted(database, kInterruptionMark())))))
        return marked;
    // This is reached only while no row holds the mark. storedTag gives null for -1, and it reads
    // the remembered id again, so a tag deleted since also gives null.
    return storedTag(myUnmarkedInterruptionTag);
}

void HMTagsTable::markInterruptionTag()
{
    // Cleared first, so a fallback left by an earlier failed write never outlives a successful
    // mark.
    myUnmarkedInterruptionTag = -1;
    if (InterruptionTag())
        return;
    const auto labelled = Record_(kInterruptionTagLabel());
    if (!labelled)
        return;
    OVDatabase& database = platform::deref(db.get(), "database");
    try {
        database.dbSQLExecute(QStringLiteral("update tags set %1 = %2 where id = %3")
                                  .arg(kMarkColumn(), HMTableQueries::quoted(database, kInterruptionMark()),
                                       QString::number(labelled->id())));
        database.raiseOnEngineError();
    } catch (const OVDatabaseException& refused) {
        // From here on, InterruptionTag answers with this tag through storedTag. That lasts until
        // the row is written again, when HMTag::setLabel adds the mark, or until the next opening.
        myUnmarkedInterruptionTag = labelled->id();
        OVLog::AddLogEntry(
            QStringLiteral("The tag \u201C%1\u201D could not be marked as the one interruptions "
                           "are tracked under (%2); it serves as that tag until the data file "
                           "takes the mark.")
                .arg(labelled->label(), refused.cause()),
            OVLogLevel::Warning);
    }
}

QString HMTagsTable::kMarkColumn()
{
    return QStringLiteral("color");
}

QString HMTagsTable::kInterruptionMark()
{
    return QStringLiteral("interruptions");
}

QString HMTagsTable::kInterruptionTagLabel()
{
    return platform::localized("HMTagsTable.kInterruptionTagLabel", "Interruption");
}

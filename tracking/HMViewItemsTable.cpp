/*
 * Builds the "view_items" table and its records: each row becomes what the installed record maker
 * makes, else a plain HMViewItemRecord, and itemRows runs the query that items converts.
 */
#include "tracking/HMViewItemsTable.h"

#include "platform/RuntimeException.h"
#include "tracking/HMViewItemRecord.h"

namespace {

HMViewItemsTable::RecordMaker& recordMaker()
{
    // One maker shared by every instance of the table, empty until setRecordMaker fills it.
    static HMViewItemsTable::RecordMaker theMaker;
    return theMaker;
}

} // namespace

HMViewItemsTable::HMViewItemsTable()
{
    attachToDataFile();
}

void HMViewItemsTable::setRecordMaker(RecordMaker make)
{
    recordMaker() = std::move(make);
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
    if (recordMaker())
        return recordMaker()(shared_from_this());
    return newRecordOf<HMViewItemRecord>();
}

std::shared_ptr<OVRecord> HMViewItemsTable::getRecordEvent(int id)
{
    // Made through getNewRecordEvent, so a row fetched by id is also the maker's class, not only a
    // new record.
    std::shared_ptr<OVRecord> record = getNewRecordEvent();
    record->setId(id);
    return record;
}

std::shared_ptr<OVRecordSet> HMViewItemsTable::itemRows(int viewID)
{
    if (!recordMaker())
        throw platform::NilObjectException(QStringLiteral("HMViewItemsTable record maker not installed"));
    // viewID is an integer placed in quotes; rows come back lowest z first, so the pill on top
    // comes last.
    return query(QStringLiteral("select * from view_items where view_id = '%1' order by z").arg(viewID));
}

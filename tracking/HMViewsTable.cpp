/*
 * Defines the "views" table and makes every record it hands out an HMViewRecord; RecordByName
 * looks a view up by name and otherwise returns a new unsaved one.
 */
#include "tracking/HMViewsTable.h"

#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMViewRecord.h"

HMViewsTable::HMViewsTable()
{
    attachToDataFile();
}

void HMViewsTable::makeFieldSettings()
{
    setTableName(QStringLiteral("views"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("name"), QStringLiteral("string"));
    addField(QStringLiteral("color"), QStringLiteral("string"));
}

std::shared_ptr<OVRecord> HMViewsTable::getNewRecordEvent()
{
    return newRecordOf<HMViewRecord>();
}

std::shared_ptr<OVRecord> HMViewsTable::getRecordEvent(int id)
{
    return storedRecordOf<HMViewRecord>(id);
}

std::shared_ptr<HMViewRecord> HMViewsTable::RecordByName(const QString& name)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    // The name is quoted by the database's own rule before it joins the statement.
    if (auto found = HMTableQueries::firstRecord<HMViewRecord>(query(
            QStringLiteral("select * from views where name = ") + HMTableQueries::quoted(database, name))))
        return found;
    // Bound to this table itself, so saving the new view writes its row here.
    auto view = std::make_shared<HMViewRecord>(shared_from_this());
    view->setName(name);
    return view;
}

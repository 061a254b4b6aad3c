#include "appwindows/OVTipsTable.h"

#include "appwindows/OVTipRecord.h"
#include "records/OVDatabaseException.h"
#include "records/OVRecordSet.h"

void OVTipsTable::makeFieldSettings()
{
    for (const char* name : {"Title", "Body", "BodyExtended", "HelpPage", "InterfaceURL", "PicturePath"})
        addField(QString::fromLatin1(name), QStringLiteral("varchar"));
    addField(QStringLiteral("PictureAlign"), QStringLiteral("integer"));
    addField(QStringLiteral("SequenceNumber"), QStringLiteral("integer"));
    setPrimaryKeyName(QStringLiteral("id"));
    setTableName(QStringLiteral("Tips"));
}

// Records read from the table do not know their tips file, so asking them to edit reaches
// no window.
std::shared_ptr<OVRecord> OVTipsTable::getRecordEvent(int id)
{
    auto record = std::make_shared<OVTipRecord>(shared_from_this());
    record->setId(id);
    return record;
}

std::shared_ptr<OVRecord> OVTipsTable::getNewRecordEvent()
{
    return std::make_shared<OVTipRecord>(shared_from_this());
}

std::shared_ptr<OVTipRecord> OVTipsTable::nextTip_(int after)
{
    const auto rows =
        query(QStringLiteral("Select * from ") + tableName() + QStringLiteral(" where SequenceNumber > ") +
              QString::number(after) + QStringLiteral(" ORDER BY SequenceNumber  LIMIT 1"));
    // A query that could not run is an error, never the end of the tips.
    if (!rows)
        throw OVDatabaseException(QStringLiteral("The next tip could not be read from ") + tableName());
    if (rows->eof())
        return nullptr;
    auto tip = std::make_shared<OVTipRecord>(shared_from_this());
    tip->setId(rows->id());
    return tip;
}

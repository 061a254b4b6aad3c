#include "tracking/HMTag.h"

#include "core/CommonStrings.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTable.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMTimeTagsTable.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/Models.h"

std::shared_ptr<HMTag> HMTag::create(const QString& label)
{
    auto tag = std::make_shared<HMTag>();
    if (!label.isEmpty()) {
        tag->setLabel(label);
        return tag;
    }
    const QString base = CommonStrings::kUntitled();
    for (int n = 1;; ++n) {
        try {
            tag->setLabel(n == 1 ? base : base + QLatin1Char(' ') + QString::number(n));
            return tag;
        } catch (const HMDuplicateTagException&) {
            // That number is taken: try the next.
        }
    }
}

void HMTag::setLabel(const QString& label)
{
    const QVariant stored = field(QStringLiteral("label"));
    HMTagRecord::setLabel(label);
    try {
        save();
    } catch (const std::exception&) {
        // The object is shared by the board, the lists and the undo history: what they show
        // must stay the label the file holds, not the one it refused.
        setField(QStringLiteral("label"), stored);
        const OVDatabaseException* failure = OVDatabaseException::find(std::current_exception());
        // The only unique column of "tags" is label, so a unique violation is a taken label.
        if (failure && failure->isUniqueViolation())
            throw HMDuplicateTagException(std::static_pointer_cast<HMTag>(shared_from_this()), label);
        throw;
    }
}

QVariant HMTag::field(const QString& name)
{
    if (name.compare(QLatin1String("last_used"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0)
        return {};
    return HMTagRecord::field(name);
}

void HMTag::deleteRecord()
{
    // A tag without a row stands on no view; its id -1 is the tag_id of the views' items
    // that have no tag, which must stay.
    if (!exists())
        return;
    const auto viewItems = Models::ViewItemsModel()->Table();
    OVDatabase& database = platform::deref(viewItems->db.get(), "database");
    OVUnitOfWork unit(&database);
    database.dbSQLExecute(QStringLiteral("delete from view_items where tag_id = ") +
                          HMTableQueries::quoted(database, id()));
    database.raiseOnEngineError();
    // A link to a tag that is gone would name nothing, and every report would describe its
    // slice without the tag while still counting the link: the slices lose the tag with it,
    // each announced, so the lists of slices show them as they are now.
    for (const auto& link : Models::TimeTagsModel()->Table()->LinksOf(id()))
        link->deleteRecord();
    HMTagRecord::deleteRecord();
    unit.commit();
}

QString HMTag::kUntitled()
{
    return platform::localized("HMTag.kUntitled", "Untitled");
}

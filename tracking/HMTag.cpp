#include "tracking/HMTag.h"

#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVRecordSet.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTable.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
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
    const QString markColumn = HMTagsTable::kMarkColumn();
    const QVariant stored = field(QStringLiteral("label"));
    const QVariant storedMark = field(markColumn);
    // The save writes the whole row: an object read before the row was marked must not write
    // the mark away, and the tag the opening could not mark takes it with its new label.
    const bool marking = storedMark.toString() != HMTagsTable::kInterruptionMark() && isInterruptionTag();
    if (marking)
        setField(markColumn, HMTagsTable::kInterruptionMark());
    HMTagRecord::setLabel(label);
    try {
        save();
    } catch (const std::exception&) {
        // The object is shared by the board, the lists and the undo history: what they show
        // must stay the label the file holds, not the one it refused.
        setField(QStringLiteral("label"), stored);
        if (marking)
            setField(markColumn, storedMark);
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
    if (isInterruptionTag())
        throw OVError(platform::fillBlanks(kKeptForInterruptions(), {label()}), false);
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
    // A requirement of a tag that is gone would be read as none: the report would list what it
    // did not before without the file saying so. The requirement goes with the tag, as the
    // question before the deletion told the user.
    database.dbSQLExecute(QStringLiteral("delete from report_tags where tag_id = ") +
                          HMTableQueries::quoted(database, id()));
    database.raiseOnEngineError();
    HMTagRecord::deleteRecord();
    unit.commit();
}

bool HMTag::isStored()
{
    if (id() <= 0)
        return false;
    const auto tags = Models::TagsModel()->Table();
    const auto rows = tags->query(QStringLiteral("select id from tags where id = ") +
                                  HMTableQueries::quoted(platform::deref(tags->db.get(), "database"), id()));
    // A file that does not answer is no proof that the row is gone.
    if (!rows)
        throw platform::IOException(QStringLiteral("the tags table did not answer for the tag %1").arg(id()));
    return !rows->eof();
}

void HMTag::refuseIfDeleted()
{
    if (!isStored())
        throw OVError(platform::fillBlanks(kDeleted(), {label()}), false);
}

int HMTag::ReportsRequiring(const QList<int>& tagIDs)
{
    if (tagIDs.isEmpty())
        return 0;
    const auto tags = Models::TagsModel()->Table();
    OVDatabase& database = platform::deref(tags->db.get(), "database");
    QStringList ids;
    for (const int id : tagIDs)
        ids.append(HMTableQueries::quoted(database, id));
    // The reports' table has no model on this floor, yet every data file has it (the registry
    // makes it with the others): it is asked by name. A requirement left by a deleted report
    // counts for no report.
    const auto rows = tags->query(
        QStringLiteral("select count(distinct report_tags.report_id) as requiring from report_tags, reports "
                       "where reports.id = report_tags.report_id AND report_tags.tag_id in (%1)")
            .arg(ids.join(QLatin1Char(','))));
    if (!rows)
        database.raiseOnEngineError();
    if (!HMTableQueries::hasRow(rows))
        throw platform::IOException(QStringLiteral("the report tags table did not answer how many reports "
                                                   "require tags"));
    return rows->field(QStringLiteral("requiring")).toInt();
}

QString HMTag::kUntitled()
{
    return platform::localized("HMTag.kUntitled", "Untitled");
}

QString HMTag::kDeleted()
{
    return platform::localized(
        "HMTag.kDeleted", "The tag \u201C\\1\u201D has been deleted: nothing can switch it on or change it.");
}

QString HMTag::kKeptForInterruptions()
{
    return platform::localized(
        "HMTag.kKeptForInterruptions",
        "The tag \u201C\\1\u201D cannot be deleted: interruptions are tracked under it.");
}

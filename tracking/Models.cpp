#include "tracking/Models.h"

#include "core/OVEventGlobals.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "mainwindow/TimeSliceNotesModel.h"
#include "platform/FileType.h"
#include "platform/RuntimeException.h"
#include "records/OVSQLiteDatabase.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewsModel.h"

namespace Models {

namespace {

struct Registry {
    std::shared_ptr<OVDatabase> database;
    std::shared_ptr<HMSession> session;
    std::shared_ptr<HMTagsModel> tags;
    std::shared_ptr<HMViewsModel> views;
    std::shared_ptr<HMViewItemsModel> viewItems;
    std::shared_ptr<HMTimeSlicesModel> timeSlices;
    std::shared_ptr<HMTimeTagsModel> timeTags;
    std::shared_ptr<TimeSliceNotesModel> notes;
    std::shared_ptr<HMReportsModel> reports;
    std::shared_ptr<HMReportTagsModel> reportTags;
};

Registry& registry()
{
    // The models leave the bus when they are destroyed; the bus must still be there when
    // the registry goes at exit, so it is made first.
    OVEventGlobals::getBroadcastersGroup(nullptr);
    static Registry theRegistry;
    return theRegistry;
}

template <typename Model> std::shared_ptr<Model> model(std::shared_ptr<Model>& slot)
{
    return detail::madeOnce(slot, [] { return std::make_shared<Model>(); });
}

// Drops the model, first taking it off the bus and detaching its table, so that a record
// still holding the table reaches no model.
template <typename Model> void release(std::shared_ptr<Model>& slot)
{
    if (slot)
        slot->destroy();
    slot.reset();
}

void makeEveryTable()
{
    TagsModel();
    ViewsModel();
    ViewItemsModel();
    TimeSlicesModel();
    TimeTagsModel();
    TimeSliceNotes();
    ReportsModel();
    ReportTagsModel();
}

} // namespace

QString dataFilePath()
{
    const auto databaseType = OVFileTypes::OrvelleDatabase();
    if (!databaseType)
        throw platform::NilObjectException(QStringLiteral("the database file type is not set up"));
    const QString name = DesktopAppGlobals::framework().name() + databaseType->Extensions;
    return OVFolders::dataFolder().child(name).path();
}

std::shared_ptr<OVDatabase> Database()
{
    std::shared_ptr<OVDatabase>& database = registry().database;
    if (database)
        return database;
    try {
        database = OVSQLiteDatabase::open(dataFilePath());
        // Only a new file gets tables (a missing one in a file that had tables is damage), so
        // it gets all of them now, not just those this run happens to ask for.
        if (database->isNewFile())
            makeEveryTable();
    } catch (const std::exception&) {
        // Every table model then fails with a nil database, which says nothing of why; the
        // reason is in this entry.
        OVLog::process(std::current_exception(), QStringLiteral("Models.Database"), false);
        return database;
    }
    return database;
}

std::shared_ptr<HMSession> SessionIfMade()
{
    return registry().session;
}

std::shared_ptr<HMTagsModel> TagsModel()
{
    return model(registry().tags);
}

std::shared_ptr<HMViewsModel> ViewsModel()
{
    return model(registry().views);
}

std::shared_ptr<HMViewItemsModel> ViewItemsModel()
{
    return model(registry().viewItems);
}

std::shared_ptr<HMTimeSlicesModel> TimeSlicesModel()
{
    return model(registry().timeSlices);
}

std::shared_ptr<HMTimeTagsModel> TimeTagsModel()
{
    return model(registry().timeTags);
}

std::shared_ptr<TimeSliceNotesModel> TimeSliceNotes()
{
    return model(registry().notes);
}

std::shared_ptr<HMReportsModel> ReportsModel()
{
    return model(registry().reports);
}

std::shared_ptr<HMReportTagsModel> ReportTagsModel()
{
    return model(registry().reportTags);
}

void releaseAll()
{
    Registry& all = registry();
    all.database.reset();
    release(all.reports);
    release(all.reportTags);
    all.session.reset();
    release(all.tags);
    release(all.notes);
    release(all.timeSlices);
    release(all.timeTags);
    release(all.viewItems);
    release(all.views);
}

namespace detail {

std::shared_ptr<HMSession>& sessionSlot()
{
    return registry().session;
}

} // namespace detail

} // namespace Models

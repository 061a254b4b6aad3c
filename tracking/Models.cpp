#include "tracking/Models.h"

#include "core/AppIdentity.h"
#include "core/OVEventGlobals.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/FileType.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabaseException.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVUnattendedWrite.h"
#include "tracking/HMReportTagsTableLayout.h"
#include "tracking/HMReportsTableLayout.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewsModel.h"
#include "tracking/SliceTimes.h"
#include "tracking/TimeSliceNotesModel.h"

#include <QFile>
#include <QFileInfo>

namespace Models {

namespace {

struct Registry {
    std::shared_ptr<OVDatabase> database;
    // Why the data file could not be opened the last time it was tried; empty once it is open.
    QString problem;
    std::shared_ptr<HMSession> session;
    std::shared_ptr<HMTagsModel> tags;
    std::shared_ptr<HMViewsModel> views;
    std::shared_ptr<HMViewItemsModel> viewItems;
    std::shared_ptr<HMTimeSlicesModel> timeSlices;
    std::shared_ptr<HMTimeTagsModel> timeTags;
    std::shared_ptr<TimeSliceNotesModel> notes;
    // The models of the reports floor, which makes them.
    std::shared_ptr<OVModel> reports;
    std::shared_ptr<OVModel> reportTags;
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

void releaseTableModels(Registry& all)
{
    release(all.reports);
    release(all.reportTags);
    release(all.tags);
    release(all.notes);
    release(all.timeSlices);
    release(all.timeTags);
    release(all.viewItems);
    release(all.views);
}

// The launch tells the user (dataFileProblem); the log keeps each new cause.
void recordProblem(Registry& all, const QString& path, const std::exception_ptr& error)
{
    QString cause;
    if (const OVDatabaseException* failure = OVDatabaseException::find(error)) {
        cause = failure->cause();
    } else {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& other) {
            cause = QString::fromLocal8Bit(other.what());
        }
    }
    const QString problem = OVLog::fillintheBlanks(
        platform::localized("Models.kDataFileNotOpened", "The data file \\1 could not be opened: \\2."),
        {path, cause});
    if (problem == all.problem)
        return;
    all.problem = problem;
    OVLog::AddLogEntry(problem, OVLogLevel::Status);
}

// What a failed first opening made is no data file: left behind, it would keep the starter's
// copy out at the next launch, or pass for a damaged file if some of the tables were made.
void removeUnfinished(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// A table whose records only a floor above makes, made here for its columns and indexes
// alone: the file has it whether or not that floor is part of the program that opens it.
template <typename Layout> class LayoutOnly final : public Layout {
public:
    LayoutOnly() { this->attachToDataFile(); }
};

void makeEveryTable()
{
    TagsModel();
    ViewsModel();
    ViewItemsModel();
    TimeSlicesModel();
    TimeTagsModel();
    TimeSliceNotes();
    std::make_shared<LayoutOnly<HMReportsTableLayout>>();
    std::make_shared<LayoutOnly<HMReportTagsTableLayout>>();
}

} // namespace

QString dataFilePath()
{
    const auto databaseType = OVFileTypes::OrvelleDatabase();
    if (!databaseType)
        throw platform::NilObjectException(QStringLiteral("the database file type is not set up"));
    const QString name = AppIdentity::ofProcess().name() + databaseType->Extensions;
    return OVFolders::dataFolder().child(name).path();
}

std::shared_ptr<OVDatabase> Database()
{
    Registry& all = registry();
    std::shared_ptr<OVDatabase>& database = all.database;
    if (database)
        return database;
    QString path;
    bool making = false;
    try {
        path = dataFilePath();
        const QFileInfo file(path);
        making = !file.exists() && !file.isSymLink();
        database = OVSQLiteDatabase::open(path, true);
        // What the opening writes (the indexes an earlier version's file lacks, its journal's
        // mode) is the launch's: another program holding the file refuses it at once, and the
        // launch says so instead of standing still for the busy timeout.
        const OVUnattendedWrite::NoWait noWait(database.get());
        // Totals the file adds up count a slice as every window counts it.
        SliceTimes::defineSqlFunctions(platform::deref(database->connection().get(), "connection"));
        // Ranges of dates read the rows of other forms by their moments.
        HMTimeSlicesTable::defineSqlFunctions(platform::deref(database->connection().get(), "connection"));
        // Every table is looked for before anything is written: a file that has some of them
        // but not all is damaged, and stays as it is. A new file gets all of them at once.
        makeEveryTable();
        database->confirmTables();
        TagsModel()->Table()->markInterruptionTag();
        all.problem.clear();
    } catch (const std::exception&) {
        // Every table model then fails with a nil database; the next use tries again, so the
        // program works once the cause has gone (room on the disk, the file put back).
        database.reset();
        releaseTableModels(all);
        if (making)
            removeUnfinished(path);
        recordProblem(all, path, std::current_exception());
    }
    return database;
}

std::shared_ptr<OVDatabase> DatabaseIfOpen()
{
    return registry().database;
}

QString dataFileProblem()
{
    return registry().problem;
}

void closeDataFile()
{
    // The connection object stays in the registry, closed: a new one would make the file anew
    // where it was.
    if (const auto& database = registry().database)
        database->dbClose();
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

void releaseAll()
{
    Registry& all = registry();
    all.database.reset();
    all.problem.clear();
    all.session.reset();
    releaseTableModels(all);
}

namespace detail {

std::shared_ptr<HMSession>& sessionSlot()
{
    return registry().session;
}

std::shared_ptr<OVModel>& reportsSlot()
{
    return registry().reports;
}

std::shared_ptr<OVModel>& reportTagsSlot()
{
    return registry().reportTags;
}

} // namespace detail

} // namespace Models

#include "../tracking/TrackingFixture.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SafeFileHandle.h"
#include "records/OVDatabase.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewsModel.h"
#include "tracking/TimeSliceNotesModel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <optional>

using trackingtest::LogRecorder;

namespace {

class ModelsTest : public trackingtest::TrackingTest {};

TEST_F(ModelsTest, TheDataFileIsNamedAfterTheApplicationInTheDataFolder)
{
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Hourmark.xdb"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), OVFolders::dataFolder().path());
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("HOURMARK_HOME")));
}

TEST_F(ModelsTest, EachAccessorHandsOutOneObject)
{
    EXPECT_EQ(Models::Database(), Models::Database());
    EXPECT_EQ(Models::TagsModel(), Models::TagsModel());
    EXPECT_EQ(Models::ViewsModel(), Models::ViewsModel());
    EXPECT_EQ(Models::ViewItemsModel(), Models::ViewItemsModel());
    EXPECT_EQ(Models::TimeSlicesModel(), Models::TimeSlicesModel());
    EXPECT_EQ(Models::TimeTagsModel(), Models::TimeTagsModel());
    EXPECT_EQ(Models::TimeSliceNotes(), Models::TimeSliceNotes());
    EXPECT_EQ(Models::ReportsModel(), Models::ReportsModel());
    EXPECT_EQ(Models::ReportTagsModel(), Models::ReportTagsModel());
    // Every table works on the one connection.
    EXPECT_EQ(Models::TagsModel()->Table()->db, Models::Database());
    EXPECT_EQ(Models::ReportTagsModel()->Table()->db, Models::Database());
}

// A missing table in a file that has tables is damage, so a new file gets all of them at
// once, not only those its first run happens to ask for.
TEST_F(ModelsTest, ANewDataFileGetsEveryTableAtOnce)
{
    const auto tables = [this] {
        return fileColumn(QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by name"));
    };
    ASSERT_FALSE(QFile::exists(path));
    Models::TagsModel();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(tables(), (QStringList{"report_tags", "reports", "tags", "time_slice_notes", "time_slices",
                                     "time_tags", "view_items", "views"}));
    EXPECT_EQ(fileColumn(QStringLiteral("select sql from sqlite_master where name = 'time_slices'")),
              QStringList{
                  QStringLiteral("CREATE TABLE time_slices (id INTEGER PRIMARY KEY AUTOINCREMENT, start_time "
                                 "datetime, stop_time datetime, elapsed_time integer)")});
}

// A file of an earlier run in the rollback-journal mode, holding only the tags table.
void leaveAFileWithOnlyTags(const QString& path)
{
    platform::SQLiteDatabase writer;
    writer.setDatabaseFile(path);
    ASSERT_TRUE(writer.createDatabaseFile());
    writer.sqlExecute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    writer.sqlExecute(
        QStringLiteral("create table tags (id INTEGER PRIMARY KEY, label varchar unique, color string)"));
    ASSERT_FALSE(writer.error()) << writer.errorMessage().toStdString();
}

// A data file the program cannot use: no table model is made, the problem names the file and
// the cause, the file stays byte for byte as it was (a folder stays a folder, no log of
// changes waits beside it), and once the cause is gone the program works without a restart.
TEST_F(ModelsTest, ADataFileThatCannotBeOpenedIsNamedWithItsCauseLeftAsItIsAndTriedAgain)
{
    // A real data file, from which the damaged ones are cut.
    Models::TagsModel();
    Models::releaseAll();
    const QByteArray whole = testsupport::readFile(path);
    ASSERT_GT(whole.size(), 4096);
    removeDataFile();
    leaveAFileWithOnlyTags(path);
    const QByteArray onlyTags = testsupport::readFile(path);
    ASSERT_EQ(onlyTags.at(18), 1) << "the rollback journal's header";

    enum class Stands { File, Folder, Nothing };
    struct Case {
        const char* what;
        Stands stands;
        QByteArray content;
        const char* cause;
        // How far a file may grow, as on a full disk; -1: as far as it likes.
        long long room = -1;
        // The system refuses to open it, as another user's file (a seam: root reads anything).
        bool mayNotRead = false;
    };
    const Case cases[] = {
        {"garbage", Stands::File, QByteArray("not a database at all. ").repeated(400),
         "file is not a database"},
        {"truncated", Stands::File, whole.left(whole.size() / 2), "database disk image is malformed"},
        {"header only", Stands::File, whole.left(100), "database disk image is malformed"},
        {"a folder in its place", Stands::Folder, QByteArray(), "a folder stands in its place"},
        {"a table missing", Stands::File, onlyTags,
         "it is damaged (it has no table views, view_items, time_slices, time_tags, time_slice_notes, "
         "reports, report_tags) and was left as it is"},
        {"a full disk for a new file", Stands::Nothing, QByteArray(), "disk I/O error", 0},
        {"a disk that fills while a new file is made", Stands::Nothing, QByteArray(), "disk I/O error",
         20000},
        {"a full disk for a whole file", Stands::File, whole, "disk I/O error", 0},
        {"a file this user may not read", Stands::File, whole,
         "unable to open database file: Permission denied", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Models::releaseAll();
        removeDataFile();
        QDir(path).removeRecursively();
        if (c.stands == Stands::Folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        if (c.stands == Stands::File)
            testsupport::writeFile(path, c.content);
        LogRecorder log;
        {
            std::optional<testsupport::FileSizeLimit> full;
            if (c.room >= 0) {
                ASSERT_TRUE(full.emplace(rlim_t(c.room)).applied());
            }
            if (c.mayNotRead)
                platform::SafeFileHandle::setFaultHook(
                    [this](const QString& opened, int) { return opened == path ? EACCES : 0; });
            EXPECT_FALSE(Models::Database());
            EXPECT_THROW(Models::TagsModel(), platform::NilObjectException);
            platform::SafeFileHandle::setFaultHook(nullptr);
        }
        const QString problem =
            QStringLiteral("The data file %1 could not be opened: %2.").arg(path, QString::fromUtf8(c.cause));
        EXPECT_EQ(Models::dataFileProblem(), problem);
        EXPECT_EQ(log.messages.count(problem), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
        if (c.stands == Stands::Folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
        if (c.stands == Stands::File) {
            EXPECT_EQ(testsupport::readFile(path), c.content);
        }
        if (c.stands == Stands::Nothing) {
            EXPECT_FALSE(QFileInfo::exists(path)) << "nothing half made is left to pass for a data file";
        }
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0) << "nothing waits to be folded in";

        // Room on the disk again; anything else is moved out of the way.
        if (c.room < 0) {
            QDir(path).removeRecursively();
            removeDataFile();
        }
        EXPECT_TRUE(HMTag::create(QStringLiteral("Back")));
        EXPECT_EQ(fileColumn(QStringLiteral("select label from tags")), QStringList{QStringLiteral("Back")});
        EXPECT_EQ(Models::dataFileProblem(), QString());
    }
}

// Without these a tag switch, today's list or a report reads whole tables.
TEST_F(ModelsTest, TheQueriesFindTheirIndexes)
{
    Models::TagsModel();
    Models::ViewItemsModel();
    Models::TimeSlicesModel();
    Models::TimeTagsModel();
    Models::TimeSliceNotes();
    Models::ReportTagsModel();
    const QStringList searches = {
        QStringLiteral("select * from time_tags where tag_id = 1 AND time_slice_id = 2"),
        QStringLiteral("select * from time_tags where time_slice_id = 2"),
        QStringLiteral("select * from time_tags where tag_id = 1"),
        QStringLiteral("select * from time_slices where start_time >= '2026-03-02 00:00:00'"),
        QStringLiteral("select * from view_items where view_id = '1' order by z"),
        QStringLiteral("select * from view_items where tag_id = 1"),
        QStringLiteral("select * from time_slice_notes where time_slice_id = 2"),
        QStringLiteral("select * from report_tags where report_id=1 AND tag_id=2"),
        QStringLiteral("select * from report_tags where tag_id = 2"),
    };
    for (const QString& search : searches) {
        SCOPED_TRACE(search.toStdString());
        const QList<QStringList> plan = fileRows(QStringLiteral("explain query plan ") + search);
        ASSERT_FALSE(plan.isEmpty());
        const QString lookup = plan.first().last(); // the detail of the table's lookup
        // A covering index serves the query from the index alone, which is better still.
        EXPECT_TRUE(lookup.contains(QRegularExpression(QStringLiteral("USING (COVERING )?INDEX"))))
            << lookup.toStdString();
    }
}

// A whole file of an earlier run is used as it is, and switched to the write-ahead log only
// once its tables are found.
TEST_F(ModelsTest, AnExistingFileIsOpenedAsItIs)
{
    Models::TagsModel();
    Models::releaseAll();
    fileExecute(QStringLiteral("insert into tags (label) values ('Kept'); PRAGMA journal_mode=DELETE"));
    ASSERT_EQ(testsupport::readFile(path).at(18), 1);

    const auto found = Models::TagsModel()->Table()->Record_(QStringLiteral("Kept"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), 1);
    EXPECT_EQ(testsupport::readFile(path).at(18), 2) << "the write-ahead log's header";
}

TEST_F(ModelsTest, ReleasingStartsOver)
{
    const auto first = Models::TagsModel();
    Models::releaseAll();
    const auto second = Models::TagsModel();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->io()); // the released model is off its table
}

} // namespace

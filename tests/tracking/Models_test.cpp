#include "TrackingFixture.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "mainwindow/TimeSliceNotesModel.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewsModel.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>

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

// An existing file is never given a table it lacks: that is reported instead.
TEST_F(ModelsTest, AnExistingFileWithoutATableIsReportedAndLeftAsItIs)
{
    fileExecute(
        QStringLiteral("create table tags (id INTEGER PRIMARY KEY, label varchar unique, color string)"));
    LogRecorder log;
    Models::ViewsModel();
    EXPECT_EQ(fileColumn(QStringLiteral("select name from sqlite_master where type = 'table'")),
              QStringList{QStringLiteral("tags")});
    EXPECT_EQ(log.anyContains(QStringLiteral("is damaged: it has no table views")), true)
        << log.messages.join(QLatin1Char('\n')).toStdString();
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

TEST_F(ModelsTest, AnExistingFileIsOpenedAsItIs)
{
    fileExecute(
        QStringLiteral("create table tags (id INTEGER PRIMARY KEY, label varchar unique, color string)"));
    fileExecute(QStringLiteral("insert into tags (label) values ('Kept')"));
    const auto found = Models::TagsModel()->Table()->Record_(QStringLiteral("Kept"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), 1);
}

// The data file cannot be opened: every table model fails, the reason is in the log, and a
// later request succeeds once the file can be made.
TEST_F(ModelsTest, AnUnusableDataFileIsLoggedAndTriedAgain)
{
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
    LogRecorder log;

    EXPECT_FALSE(Models::Database());
    EXPECT_THROW(Models::TagsModel(), platform::NilObjectException);
    EXPECT_THROW(Models::TimeSlicesModel(), platform::NilObjectException);
    EXPECT_TRUE(log.anyContains(path)) << log.messages.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(QDir(path).removeRecursively());
    const auto tags = Models::TagsModel();
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags, Models::TagsModel());
    EXPECT_TRUE(QFileInfo(path).isFile());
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

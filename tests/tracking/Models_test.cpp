#include "TrackingFixture.h"
#include "core/OVLog.h"
#include "support/DataFileTables.h"
#include "support/HeldDataFile.h"
#include "tracking/HMTagsModel.h"

#include <memory>
#include <sqlite3.h>

namespace {

class ModelsTest : public trackingtest::TrackingTest {};

// The log's entries from the status level up, each with whether the file held the index as the
// entry came.
class IndexEntries final : public OVLogEventHandler {
public:
    IndexEntries(QString file, QString index)
        : OVLogEventHandler(OVLogLevel::Status), myFile(std::move(file)), myIndex(std::move(index))
    {
    }
    struct Entry {
        int level;
        QString message;
        bool indexThere;
    };
    QList<Entry> entries;

    std::string messages() const
    {
        QStringList all;
        for (const auto& entry : entries)
            all << QString::number(entry.level) + QLatin1Char(' ') + entry.message;
        return all.join(u'\n').toStdString();
    }

protected:
    void report(const OVLogEntry& entry) override
    {
        entries.append({entry.level(), entry.message(),
                        testsupport::schemaNames(myFile, QStringLiteral("index")).contains(myIndex)});
    }

private:
    QString myFile;
    QString myIndex;
};

// This floor's tests stand without the reports, as any program of tracking alone would; the
// file they make must still be one the whole program opens as it is, so it has the reports'
// tables too, with the indexes a report and a tag's removal look for.
TEST_F(ModelsTest, AFileMadeWithoutTheFloorsAboveHasEveryTable)
{
    ASSERT_FALSE(QFile::exists(path));
    Models::TagsModel();
    EXPECT_EQ(testsupport::schemaNames(path, QStringLiteral("table")), testsupport::kDataFileTables);
    const QStringList indexes = testsupport::schemaNames(path, QStringLiteral("index"));
    EXPECT_TRUE(indexes.contains(QStringLiteral("report_tags_report_id_index")))
        << indexes.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(indexes.contains(QStringLiteral("report_tags_tag_id_index")))
        << indexes.join(QLatin1Char(' ')).toStdString();
}

// A file an earlier version made lacks an index this version declares: the first opening says
// so in the log, naming the file, before it builds the index over every row, which takes a
// second or more in a large file. Another program holding the file then refuses the build at
// once: the file opens without the index, which the next opening makes.
TEST_F(ModelsTest, AnIndexAFileOfAnEarlierVersionLacksIsToldBeforeItIsMadeAndNeverWaitsForTheFile)
{
    using testsupport::HeldDataFile;
    const QString index = QStringLiteral("time_slices_past_its_day_index");
    Models::TagsModel();
    Models::releaseAll();
    fileExecute(QStringLiteral("drop index ") + index);
    const auto reopen = [] {
        Models::releaseAll();
        return Models::Database();
    };
    {
        IndexEntries log(path, index);
        HeldDataFile holder(path);
        std::shared_ptr<OVDatabase> opened;
        // The opening's own connection would wait the engine's default busy timeout, and a wait
        // lasts all of it while the holder holds on: anything shorter did not wait, however
        // loaded the machine.
        const qint64 taken = HeldDataFile::msTaken([&] { opened = reopen(); });
        EXPECT_LT(taken, platform::SQLiteDatabase().busyTimeout());
        EXPECT_TRUE(opened) << Models::dataFileProblem().toStdString();
        ASSERT_EQ(log.entries.size(), 2) << log.messages();
        EXPECT_EQ(log.entries[0].level, OVLogLevel::Status);
        EXPECT_TRUE(log.entries[0].message.contains(path) && log.entries[0].message.contains(index))
            << log.messages();
        EXPECT_EQ(log.entries[1].level, OVLogLevel::Warning);
        EXPECT_TRUE(log.entries[1].message.contains(QStringLiteral("database is locked"))) << log.messages();
    }
    EXPECT_FALSE(testsupport::schemaNames(path, QStringLiteral("index")).contains(index));

    IndexEntries log(path, index);
    ASSERT_TRUE(reopen());
    ASSERT_EQ(log.entries.size(), 1) << log.messages();
    EXPECT_EQ(log.entries[0].level, OVLogLevel::Status);
    EXPECT_TRUE(log.entries[0].message.contains(path) && log.entries[0].message.contains(index))
        << log.messages();
    EXPECT_FALSE(log.entries[0].indexThere);
    EXPECT_TRUE(testsupport::schemaNames(path, QStringLiteral("index")).contains(index));

    ASSERT_TRUE(reopen());
    EXPECT_EQ(log.entries.size(), 1) << log.messages();
}

// Whether the file's header says it keeps a write-ahead log (its format version 2) rather than
// the rollback journal (1); read without a connection, which might switch it.
bool keepsWriteAheadLog(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    return file.read(20).mid(18) == QByteArray("\x02\x02", 2);
}

// A file of an earlier version keeps the rollback journal until it is opened. Another program
// that merely reads it then holds back its switch to write-ahead logging, which writes the file's
// header: the file opens all the same, at once, the refusal told in the log, and the next
// opening switches it.
TEST_F(ModelsTest, AJournalSwitchAReaderHoldsBackIsToldAndMadeAtTheNextOpening)
{
    using testsupport::HeldDataFile;
    Models::TagsModel();
    Models::releaseAll();
    fileExecute(QStringLiteral("pragma journal_mode=delete"));
    ASSERT_FALSE(keepsWriteAheadLog(path));
    {
        platform::SQLiteDatabase reader;
        reader.setDatabaseFile(path);
        ASSERT_TRUE(reader.connect(platform::SQLiteDatabase::Journal::AsItIs));
        reader.sqlExecute(QStringLiteral("begin; select count(*) from tags"));
        ASSERT_FALSE(reader.error()) << reader.errorMessage().toStdString();
        trackingtest::LogRecorder log;
        std::shared_ptr<OVDatabase> opened;

        const qint64 taken = HeldDataFile::msTaken([&] { opened = Models::Database(); });

        EXPECT_TRUE(opened) << Models::dataFileProblem().toStdString();
        EXPECT_LT(taken, platform::SQLiteDatabase().busyTimeout());
        EXPECT_EQ(
            log.messages.filter(QStringLiteral("journal")),
            QStringList{QStringLiteral("The data file %1 keeps its journal as it is until its next opening: "
                                       "the switch to write-ahead logging was refused (database is locked).")
                            .arg(path)});
        reader.sqlExecute(QStringLiteral("rollback"));
    }
    Models::releaseAll();
    EXPECT_FALSE(keepsWriteAheadLog(path));

    trackingtest::LogRecorder log;
    ASSERT_TRUE(Models::Database());
    EXPECT_TRUE(keepsWriteAheadLog(path));
    EXPECT_TRUE(log.messages.filter(QStringLiteral("journal")).isEmpty());
}

// Another program holding the file in the exclusive locking mode refuses even the read of its
// tables that the connection begins with: the launch says so at once, as for any file held,
// rather than after the busy timeout.
TEST_F(ModelsTest, AFileHeldInTheExclusiveLockingModeIsRefusedAtOnce)
{
    using testsupport::HeldDataFile;
    Models::TagsModel();
    Models::releaseAll();
    // As a shell does it: the mode set before its first read.
    sqlite3* opening = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &opening, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder(opening, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(holder.get(), "pragma locking_mode=exclusive; select count(*) from tags", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder.get());
    std::shared_ptr<OVDatabase> opened;

    const qint64 taken = HeldDataFile::msTaken([&] { opened = Models::Database(); });

    EXPECT_FALSE(opened);
    EXPECT_LT(taken, platform::SQLiteDatabase().busyTimeout());
    EXPECT_EQ(Models::dataFileProblem(),
              QStringLiteral("The data file %1 could not be opened: database is locked.").arg(path));

    holder.reset();
    EXPECT_TRUE(Models::Database()) << Models::dataFileProblem().toStdString();
}

} // namespace

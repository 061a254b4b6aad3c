#include "RecordsFixture.h"
#include "RecordsTestSupport.h"
#include "records/OVUnattendedWrite.h"
#include "support/HeldDataFile.h"

using namespace recordsdbtest;

namespace {

// The unattended writes of one data file share what the user was told of it: another program's
// lock that refused the board's places is not told again when it refuses a typed save, which
// then does not wait for it either, however long the busy timeout; once the file has taken a
// write (here one the user waited for), the lock holding it again is news, told once more.
TEST_F(RecordsTest, TheUnattendedWritesOfAFileTellItsLockOnceUntilTheFileTakesAWrite)
{
    using testsupport::HeldDataFile;
    recordstest::LogRecorder log;
    const auto told = [&log] { return log.messages.filter(QStringLiteral("could not be saved")).size(); };
    OVUnattendedWrite places(QStringLiteral("places"));
    OVUnattendedWrite typing(QStringLiteral("typing"), OVUnattendedWrite::FirstTry::Waits);
    const auto storeTag = [this](const QString& label) { return [this, label] { newTag(label); }; };
    database->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    std::optional<HeldDataFile> holder(std::in_place, path);

    EXPECT_FALSE(places.run(database, storeTag(QStringLiteral("Places"))));
    EXPECT_EQ(told(), 1);
    bool typed = true;
    EXPECT_LT(HeldDataFile::msTaken([&] { typed = typing.run(database, storeTag(QStringLiteral("Typed"))); }),
              HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_FALSE(typed);
    EXPECT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();
    // A turn that only reads (a look that finds nothing to repair) runs through while the file
    // is held: it shows no lock gone.
    OVUnattendedWrite look(QStringLiteral("look"));
    EXPECT_TRUE(
        look.run(database, [this] { database->dbSQLSelect(QStringLiteral("SELECT label FROM tags")); }));
    EXPECT_LT(HeldDataFile::msTaken([&] { typed = typing.run(database, storeTag(QStringLiteral("Typed"))); }),
              HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_FALSE(typed);
    EXPECT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();

    holder.reset();
    newTag(QStringLiteral("Waited for"));
    holder.emplace(path);
    EXPECT_FALSE(places.run(database, storeTag(QStringLiteral("Places"))));
    EXPECT_EQ(told(), 2) << log.messages.join(u'\n').toStdString();
    holder.reset();
    EXPECT_EQ(fileRows(QStringLiteral("SELECT label FROM tags")),
              QList<QStringList>{{QStringLiteral("Waited for")}});
}

} // namespace

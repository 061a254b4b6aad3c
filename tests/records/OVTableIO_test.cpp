/*
 * Tests OVTableIO, the database back end of an OVModel, on a scratch SQLite file. NotesTable
 * declares a notes table with a unique label and makes NoteRecord objects whose caching a flag can
 * refuse. NotesModel adds that table to the database and installs it as the model's IO. The
 * fixture keeps every SQL statement the connection reports and every event the model broadcasts.
 * It can also read the file through a second connection, to show what the file holds at the moment
 * an event arrives. The tests cover announcements of added, changed and deleted rows, failed
 * saves, the cache modes, loadValue, query, and what rollbacks announce.
 */
#include "RecordsTestSupport.h"
#include "core/OVException.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVTableIO.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using recordstest::EventRecorder;

namespace {

class NoteRecord final : public OVRecordIO {
public:
    NoteRecord(std::shared_ptr<OVTable> table, bool uncachable)
        : OVRecordIO(std::move(table)), m_uncachable(uncachable)
    {
    }

protected:
    // Answers from the flag given at construction; a true answer keeps the record out of every
    // cache mode.
    bool dontCache() override { return m_uncachable; }

private:
    bool m_uncachable;
};

// A table of the program's shape: key "id", a unique label and a number.
class NotesTable final : public OVTableIO {
public:
    // Read by both record factories, so it must be set before the records it should affect are
    // made.
    bool uncachableRecords = false;

protected:
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("notes"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("label"), QStringLiteral("varchar unique"));
        addField(QStringLiteral("size"), QStringLiteral("integer"));
    }
    std::shared_ptr<OVRecord> getNewRecordEvent() override
    {
        // shared_from_this needs the table to be owned by a shared_ptr, which NotesModel provides
        // with make_shared.
        return std::make_shared<NoteRecord>(shared_from_this(), uncachableRecords);
    }
    std::shared_ptr<OVRecord> getRecordEvent(int id) override
    {
        // Only the key is set here; the row's fields are not read by this factory.
        auto record = std::make_shared<NoteRecord>(shared_from_this(), uncachableRecords);
        record->setId(id);
        return record;
    }
};

// The table model: the model made first, then its table installed as its back end.
class NotesModel final : public OVModel {
public:
    // The table is added to the database before it becomes the model's IO; the model itself is
    // built before either.
    explicit NotesModel(const std::shared_ptr<OVDatabase>& database)
    {
        auto table = std::make_shared<NotesTable>();
        database->addTable(*table);
        setIo(table);
    }
    // myIO is the NotesTable installed by the constructor, which is what makes the static_cast
    // hold.
    NotesTable& Table() const { return static_cast<NotesTable&>(*myIO); }
};

class TableIOTest : public ::testing::Test {
protected:
    TableIOTest()
    {
        // Every statement the connection runs is appended here, so tests can assert which SQL ran
        // or that none did.
        database->connection()->setStatementObserver([this](const QString& sql) { statements.append(sql); });
        // Record events are announced with the model as their source, so the recorder listens to
        // the model, not to the table.
        OVEventGlobals::ListenTo(&events, &model);
    }

    // Saves at once, so the returned record already has its id and its insert has run.
    std::shared_ptr<OVRecordIO> newNote(const QString& label, int size = 1)
    {
        auto record = std::dynamic_pointer_cast<OVRecordIO>(model.Table().getNewRecord());
        record->setField(QStringLiteral("label"), label);
        record->setField(QStringLiteral("size"), size);
        record->save();
        return record;
    }
    // Reads through the model by id. With cacheMode 0 each call builds a new record object.
    std::shared_ptr<OVRecordIO> stored(int id) { return OVRecordIO::fromVariant(model.OVValue(id)); }
    // A value read straight from the file, as another program would see it.
    QString fileValue(const QString& select)
    {
        platform::SQLiteDatabase reader;
        reader.setDatabaseFile(path);
        EXPECT_TRUE(reader.connect());
        const auto cursor = reader.sqlSelect(select);
        return cursor && !cursor->eof() ? cursor->text(0) : QStringLiteral("<no row>");
    }
    QVariant named(int index, const char* name) const
    {
        return events.events.at(index).getNamedParameter(QLatin1String(name));
    }

    // Member order matters: path is set before the database opens it, and the database exists
    // before the model adds its table to it.
    QString path =
        testsupport::makeScratchFolder(QStringLiteral("tableio")) + QStringLiteral("/Hourmark.xdb");
    std::shared_ptr<OVSQLiteDatabase> database = OVSQLiteDatabase::open(path);
    NotesModel model{database};
    EventRecorder events;
    QStringList statements;
};

TEST_F(TableIOTest, FirstSaveInsertsAndAnnouncesTheRecordAfterTheSqlRan)
{
    QString seenInFile;
    // Reads the file while the event is being handled, to show the SQL had already run when the
    // announcement was made.
    events.onEvent = [&](const OVEvent&) {
        seenInFile = fileValue(QStringLiteral("select label from notes"));
    };

    auto record = std::dynamic_pointer_cast<OVRecordIO>(model.Table().getNewRecord());
    record->setField(QStringLiteral("label"), QStringLiteral("first"));
    record->setField(QStringLiteral("size"), 3);
    // The label is set twice before the first save; the insert writes only the last value.
    record->setField(QStringLiteral("label"), QStringLiteral("First"));
    record->save();

    EXPECT_EQ(events.names(), QStringList{OVRecordIO::kRecordAdded});
    EXPECT_EQ(events.sources[0], &model);
    EXPECT_EQ(OVRecordIO::fromVariant(named(0, "record")), record);
    EXPECT_EQ(seenInFile, QStringLiteral("First"));
    // With the default cacheMode 0, the saved record is not kept in the model's data.
    EXPECT_EQ(model.data().count(), 0); // cacheMode 0 caches nothing
}

TEST_F(TableIOTest, UpdateAnnouncesOnlyTheFieldsSetSinceTheLastSave)
{
    const int id = newNote(QStringLiteral("a"))->id();
    events.clear();
    QString seenInFile;
    events.onEvent = [&](const OVEvent&) {
        seenInFile = fileValue(QStringLiteral("select label from notes"));
    };

    auto record = stored(id);
    record->setField(QStringLiteral("label"), QStringLiteral("b"));
    // Field names match without regard to case, so this overwrites the same change, and one field
    // with value "c" is announced.
    record->setField(QStringLiteral("LABEL"), QStringLiteral("c"));
    record->save();
    // A save with nothing changed still announces kRecordChanged, but without changedFields.
    record->save();

    ASSERT_EQ(events.names(), (QStringList{OVRecordIO::kRecordChanged, OVRecordIO::kRecordChanged}));
    EXPECT_EQ(named(0, "recordID"), QVariant(id));
    const auto changed = named(0, "changedFields").value<platform::TextDictionary>();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.value(QStringLiteral("label")), QVariant(QStringLiteral("c")));
    EXPECT_EQ(seenInFile, QStringLiteral("c"));
    EXPECT_FALSE(named(1, "changedFields").isValid());
}

TEST_F(TableIOTest, FailedSaveAnnouncesNothingAndKeepsTheChangedFields)
{
    newNote(QStringLiteral("taken"));
    const int id = newNote(QStringLiteral("mine"))->id();
    events.clear();

    auto record = stored(id);
    record->setField(QStringLiteral("size"), 7);
    // "taken" breaks the unique label, so the save throws, announces nothing and keeps both
    // changes for the next save, in the order they were set.
    record->setField(QStringLiteral("label"), QStringLiteral("taken"));
    EXPECT_THROW(record->save(), std::exception);
    EXPECT_TRUE(events.events.isEmpty());

    record->setField(QStringLiteral("label"), QStringLiteral("free"));
    record->save();
    ASSERT_EQ(events.names(), QStringList{OVRecordIO::kRecordChanged});
    const auto changed = named(0, "changedFields").value<platform::TextDictionary>();
    EXPECT_EQ(changed.keys(), (QStringList{"size", "label"}));
}

TEST_F(TableIOTest, UnknownColumnRaisesBeforeAnythingIsRecorded)
{
    const int id = newNote(QStringLiteral("a"))->id();
    events.clear();
    auto record = stored(id);
    // An unknown column raises at setField and records nothing, so the next save has no changed
    // fields to announce.
    EXPECT_THROW(record->setField(QStringLiteral("colour"), 1), std::exception);
    record->save();
    ASSERT_EQ(events.names(), QStringList{OVRecordIO::kRecordChanged});
    EXPECT_FALSE(named(0, "changedFields").isValid());
}

TEST_F(TableIOTest, DeleteAnnouncesExistingRowsOnly)
{
    auto fresh = std::dynamic_pointer_cast<OVRecordIO>(model.Table().getNewRecord());
    statements.clear();
    // A record never saved has no row, so deleting it runs no SQL and announces nothing.
    fresh->deleteRecord();
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_TRUE(events.events.isEmpty());

    const int id = newNote(QStringLiteral("gone"))->id();
    events.clear();
    QString seenInFile;
    // The count is read while the event is handled, and it is already 0.
    events.onEvent = [&](const OVEvent&) {
        seenInFile = fileValue(QStringLiteral("select count(*) from notes"));
    };
    stored(id)->deleteRecord();
    ASSERT_EQ(events.names(), QStringList{OVRecordIO::kRecordDeleted});
    EXPECT_EQ(named(0, "recordID"), QVariant(id));
    EXPECT_EQ(seenInFile, QStringLiteral("0"));
}

TEST_F(TableIOTest, WithoutCacheEveryReadMakesANewRecord)
{
    const int id = newNote(QStringLiteral("a"), 5)->id();
    const auto first = stored(id);
    const auto second = stored(id);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // Values read back from the file arrive as text, so size 5 is "5".
    EXPECT_EQ(first->field(QStringLiteral("size")), QVariant(QStringLiteral("5")));
    EXPECT_EQ(model.data().count(), 0);
}

TEST_F(TableIOTest, TableModelNeverSavesItself)
{
    // On a table-backed model this only announces kModelKeyChanged for key "1"; save writes
    // nothing and the model is not left modified.
    model.setOVValue(1, QStringLiteral("x"));
    model.save();
    EXPECT_EQ(events.names(), QStringList{OVModel::kModelKeyChanged});
    EXPECT_EQ(named(0, "key"), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(model.modified());
}

TEST_F(TableIOTest, LoadAllValuesCachesEveryRowAsTheSameObject)
{
    const int a = newNote(QStringLiteral("a"))->id();
    const int b = newNote(QStringLiteral("b"))->id();
    // loadAllValues switches the table to cacheMode 1 and caches each row under its id as text, so
    // later reads hand out the same object.
    model.loadAllValues();
    EXPECT_EQ(model.Table().cacheMode, 1);
    EXPECT_EQ(model.data().keys(), (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_EQ(stored(a), stored(a));

    // Records saved for the first time join the cache.
    const auto c = newNote(QStringLiteral("c"));
    // A record saved for the first time joins the cache, and deleting it removes it from the
    // cache.
    EXPECT_EQ(stored(c->id()), c);
    c->deleteRecord();
    EXPECT_FALSE(model.data().hasKey(QString::number(c->id())));
}

TEST_F(TableIOTest, BoundedCacheDropsTheOldestAndNeverItsOwnKey)
{
    QList<int> ids;
    for (const char* label : {"a", "b", "c", "d"})
        ids.append(newNote(QLatin1String(label))->id());
    // Mode 2 caps the cache at cacheLimit entries: reading a, b and c fills it.
    model.Table().cacheLimit = 3;
    model.Table().cacheMode = 2;

    for (int i = 0; i < 3; ++i)
        stored(ids[i]);
    // Caching b again moves it to the newest place, giving c, b. Reading d then drops a, the
    // oldest, not the key being added.
    stored(ids[1])->cacheRecord(); // already cached: handed out as is, then cached again
    EXPECT_EQ(model.data().count(), 3);
    stored(ids[3]);
    EXPECT_EQ(model.data().keys(),
              (QStringList{QString::number(ids[2]), QString::number(ids[1]), QString::number(ids[3])}));
}

TEST_F(TableIOTest, RecordClassThatRefusesCachingIsNeverCached)
{
    // dontCache now answers true, so neither a read nor loadAllValues caches anything, even in
    // mode 1.
    model.Table().uncachableRecords = true;
    model.Table().cacheMode = 1;
    const int id = newNote(QStringLiteral("a"))->id();
    stored(id);
    model.loadAllValues();
    EXPECT_EQ(model.data().count(), 0);
}

TEST_F(TableIOTest, LoadValueRefreshesACachedRecordOrFetchesIt)
{
    model.Table().cacheMode = 1;
    const auto record = newNote(QStringLiteral("a"), 1);
    // Changes the row behind the model's back. loadValue then refreshes the cached object in
    // place, and readyForUser is true afterwards.
    database->dbSQLExecute(QStringLiteral("update notes set size = '9'"));
    model.loadValue(record->id());
    EXPECT_EQ(record->field(QStringLiteral("size")), QVariant(QStringLiteral("9")));
    EXPECT_TRUE(model.readyForUser);

    // Once the row is uncached, loadValue fetches a new object into the cache instead of
    // refreshing the old one.
    model.uncacheValue(record->id());
    model.loadValue(record->id());
    const auto fetched = OVRecordIO::fromVariant(model.data().value(QString::number(record->id())));
    ASSERT_NE(fetched, nullptr);
    EXPECT_NE(fetched, record);
}

TEST_F(TableIOTest, LoadValueOfAMissingRowRaisesWithItsLocation)
{
    try {
        // There is no row 99, so loadValue raises with "OVTableIO.loadValue 99" on the exception's
        // stack, and readyForUser is true after the failure as well.
        model.loadValue(99);
        ADD_FAILURE() << "no exception";
    } catch (const OVException& error) {
        EXPECT_TRUE(error.stack.contains(QStringLiteral("OVTableIO.loadValue 99")));
    }
    EXPECT_TRUE(model.readyForUser);
}

TEST_F(TableIOTest, ModelQueryRunsTheSelectOnTheTable)
{
    newNote(QStringLiteral("a"));
    newNote(QStringLiteral("b"));
    // The result is placed on its first row, "b" under the descending order, and its record is an
    // OVRecordIO.
    const auto rows = model.query(QStringLiteral("select * from notes order by label desc"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->field(QStringLiteral("label")), QVariant(QStringLiteral("b")));
    EXPECT_NE(std::dynamic_pointer_cast<OVRecordIO>(rows->record()), nullptr);
}

TEST(TableIOWithoutDatabaseTest, QueryFailureCarriesTheModelsLocation)
{
    OVModel model;
    // This table was never added to a database, so the query fails with OVModel.query on the
    // stack.
    model.setIo(std::make_shared<NotesTable>());
    try {
        model.query(QStringLiteral("select 1"));
        ADD_FAILURE() << "no exception";
    } catch (const OVException& error) {
        EXPECT_TRUE(error.stack.contains(QStringLiteral("OVModel.query")));
    }
}

} // namespace

// A rolled-back part of a transaction announced rows the file no longer holds: the rollback
// announces them as the file holds them again, latest first, and an inner rollback only
// what its own part announced.
TEST_F(TableIOTest, ARollbackAnnouncesTheRowsAsTheFileHoldsThemAgain)
{
    const int changed = newNote(QStringLiteral("kept"), 1)->id();
    const int deleted = newNote(QStringLiteral("doomed"), 2)->id();
    events.clear();

    // The outer part changes size from 1 to 9 and deletes "doomed".
    database->beginTransaction();
    auto record = stored(changed);
    record->setField(QStringLiteral("size"), 9);
    record->save();
    stored(deleted)->deleteRecord();
    database->beginTransaction();
    const int added = newNote(QStringLiteral("phantom"))->id();
    // Rolling back the inner part announces only its own insert again, as kRecordDeleted with the
    // phantom row's id.
    database->rollbackTransaction(); // the inner part: only its insert goes back
    ASSERT_EQ(events.names(), (QStringList{OVRecordIO::kRecordChanged, OVRecordIO::kRecordDeleted,
                                           OVRecordIO::kRecordAdded, OVRecordIO::kRecordDeleted}));
    EXPECT_EQ(named(3, "recordID").toInt(), added);
    database->beginTransaction();
    const int innerAdded = newNote(QStringLiteral("released"))->id();
    // Committing the inner part folds its insert into the outer transaction, so the outer rollback
    // takes it back too.
    database->commitTransaction(); // a released part goes back with the outer one
    events.clear();
    // The outer rollback announces, latest first: the released insert as deleted, "doomed" as
    // added with its stored fields, and the changed row with its file values.
    database->rollbackTransaction();

    EXPECT_EQ(events.names(), (QStringList{OVRecordIO::kRecordDeleted, OVRecordIO::kRecordAdded,
                                           OVRecordIO::kRecordChanged}));
    EXPECT_EQ(named(0, "recordID").toInt(), innerAdded);
    const auto restored = OVRecordIO::fromVariant(named(1, "record"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->id(), deleted);
    EXPECT_EQ(restored->field(QStringLiteral("label")).toString(), QStringLiteral("doomed"));
    EXPECT_EQ(named(2, "recordID").toInt(), changed);
    const auto columns = named(2, "changedFields").value<platform::TextDictionary>();
    // changedFields carries what the file holds again: size back at "1", and the label as well.
    EXPECT_EQ(columns.value(QStringLiteral("size")).toString(), QStringLiteral("1"));
    EXPECT_EQ(columns.value(QStringLiteral("label")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(fileValue(QStringLiteral("select count(*) from notes")), QStringLiteral("2"));

    // A committed transaction announces nothing more.
    database->beginTransaction();
    newNote(QStringLiteral("stays"));
    database->commitTransaction();
    events.clear();
    // After the commit there is nothing left to roll back, so nothing is announced.
    database->rollbackTransaction();
    EXPECT_TRUE(events.names().isEmpty());
}

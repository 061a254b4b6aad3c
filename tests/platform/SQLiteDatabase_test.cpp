#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "platform/SafeFileHandle.h"
#include "support/HeldDataFile.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sqlite3.h>

using platform::SQLiteDatabase;

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testsupport::makeScratchFolder(QStringLiteral("sqlite")) + QStringLiteral("/data.xdb");
        database.setDatabaseFile(path);
        ASSERT_TRUE(database.createDatabaseFile()) << database.errorMessage().toStdString();
        database.sqlExecute(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name varchar unique, amount real)"));
        ASSERT_FALSE(database.error()) << database.errorMessage().toStdString();
    }

    QString scalar(const QString& select)
    {
        const auto cursor = database.sqlSelect(select);
        return cursor && !cursor->eof() ? cursor->text(0) : QStringLiteral("<none>");
    }

    // The first cell of every row.
    QStringList firstCells(const QString& select)
    {
        QStringList texts;
        const auto rows = database.sqlSelect(select);
        EXPECT_TRUE(rows) << database.errorMessage().toStdString();
        for (; rows && !rows->eof(); rows->moveNext())
            texts << rows->text(0);
        return texts;
    }

    QString path;
    SQLiteDatabase database;
};

TEST_F(SQLiteDatabaseTest, NewFileRunsInWalModeWithFullSync)
{
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(scalar(QStringLiteral("SELECT journal_mode FROM pragma_journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT synchronous FROM pragma_synchronous")), QStringLiteral("2"));

    SQLiteDatabase second;
    second.setDatabaseFile(path);
    ASSERT_TRUE(second.connect());
    EXPECT_GT(second.busyTimeout(), 0); // a second connection waits for a lock
}

TEST_F(SQLiteDatabaseTest, FilesThatCannotBeOpenedReportTheEngineMessage)
{
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("sqlite-bad"));
    struct Case {
        QString file;
        bool create;
        const char* message;
    };
    testsupport::writeFile(folder + QStringLiteral("/garbage.xdb"), QByteArray(4096, 'g'));
    // The engine would wait on a pipe for ever, and take a device a link leads to for an empty
    // file it then writes the user's work into.
    const testsupport::NamedPipe pipe(folder + QStringLiteral("/pipe.xdb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.xdb")));
    const QList<Case> cases = {
        {folder + QStringLiteral("/missing.xdb"), false,
         "unable to open database file: No such file or directory"},
        {folder + QStringLiteral("/garbage.xdb"), false, "file is not a database"},
        {folder + QStringLiteral("/no folder/new.xdb"), true,
         "unable to open database file: No such file or directory"},
        {folder, false, "unable to open database file: it is a folder"},
        {pipe.path(), true, "unable to open database file: it is a named pipe"},
        {folder + QStringLiteral("/zero.xdb"), true,
         "unable to open database file: it is a link to a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        SQLiteDatabase other;
        other.setDatabaseFile(c.file);
        EXPECT_FALSE(c.create ? other.createDatabaseFile() : other.connect());
        EXPECT_FALSE(other.isConnected());
        EXPECT_TRUE(other.error());
        EXPECT_EQ(other.errorMessage(), QLatin1String(c.message));
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/missing.xdb")));
    EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/garbage.xdb")), QByteArray(4096, 'g'));
}

// The engine says only "unable to open database file"; the user hears why: a file this user
// may not read (another user's, mode 000: a seam here, since a test run as root reads
// anything), the engine's own file beside it in the same state (named, since the user would
// look at the data file), or a folder where that file goes.
TEST_F(SQLiteDatabaseTest, AFileTheEngineCannotOpenTellsWhy)
{
    database.close();
    const QString shm = path + QStringLiteral("-shm");
    testsupport::writeFile(shm, {});
    QString refused;
    platform::SafeFileHandle::setFaultHook(
        [&refused](const QString& opened, int) { return opened == refused ? EACCES : 0; });
    const struct {
        QString refused;
        QString message;
    } cases[] = {
        {path, QStringLiteral("unable to open database file: Permission denied")},
        {shm, QStringLiteral("unable to open database file: %1: Permission denied").arg(shm)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        refused = c.refused;
        EXPECT_FALSE(database.connect());
        EXPECT_EQ(database.errorMessage(), c.message);
    }
    platform::SafeFileHandle::setFaultHook(nullptr);
    ASSERT_TRUE(QFile::remove(shm));

    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("-wal")));
    EXPECT_FALSE(database.connect());
    EXPECT_EQ(database.errorMessage(),
              QStringLiteral("unable to open database file: %1-wal: it is a folder").arg(path));
}

TEST_F(SQLiteDatabaseTest, BareCommitWithoutTransactionIsQuietAndCommitEndsAnOpenOne)
{
    database.sqlExecute(QStringLiteral("COMMIT"));
    EXPECT_FALSE(database.error()) << database.errorMessage().toStdString();

    database.sqlExecute(QStringLiteral("BEGIN"));
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('a')"));
    EXPECT_TRUE(database.inTransaction());
    database.sqlExecute(QStringLiteral(" commit ; "));
    EXPECT_FALSE(database.error());
    EXPECT_FALSE(database.inTransaction());

    // A refused statement leaves the error state until the next operation clears it.
    database.sqlExecute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(database.errorCode(), SQLITE_ERROR);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
    EXPECT_FALSE(database.error());
}

TEST_F(SQLiteDatabaseTest, UniqueViolationCarriesTheExtendedCode)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('a')"));
    EXPECT_EQ(database.lastRowID(), 1);
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('a')"));
    EXPECT_EQ(database.errorCode(), SQLITE_CONSTRAINT);
    EXPECT_EQ(database.extendedErrorCode(), SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(database.errorMessage(), QStringLiteral("UNIQUE constraint failed: t.name"));
}

TEST_F(SQLiteDatabaseTest, QueriesRunOneReadOnlyStatement)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('keep')"));
    const QStringList refused = {
        QStringLiteral("DELETE FROM t"),
        QStringLiteral("SELECT * FROM t; DROP TABLE t"),
        QStringLiteral("SELEC * FROM t"),
        QStringLiteral(""),
        QStringLiteral("SELECT * FROM t WHERE name = 'a") + QChar(u'\0') + QStringLiteral("'"),
    };
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(database.sqlSelect(text), nullptr);
        EXPECT_TRUE(database.error());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM t;  -- one statement")), QStringLiteral("keep"));
}

// Values apart from the text are bound as texts, as its quoted literals would be; the text's own
// quoted texts stay in it.
TEST_F(SQLiteDatabaseTest, AQueryWithItsValuesApartReadsThemAsItsLiteralsWould)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name, amount) VALUES ('a''b', 2), ('c', 3)"));
    for (int round = 0; round < 2; ++round) {
        const auto rows = database.sqlSelect(
            QStringLiteral(
                "SELECT name, typeof(?2), amount >= ?2 FROM t WHERE name = ?1 OR name = 'c' ORDER BY id"),
            {QStringLiteral("a'b"), QStringLiteral("3")});
        ASSERT_TRUE(rows) << database.errorMessage().toStdString();
        EXPECT_EQ(rows->text(0), QStringLiteral("a'b"));
        EXPECT_EQ(rows->text(1), QStringLiteral("text"));
        EXPECT_EQ(rows->text(2), QStringLiteral("0")); // the real column's affinity, as to a literal
        rows->moveNext();
        EXPECT_EQ(rows->text(2), QStringLiteral("1"));
    }
    EXPECT_EQ(database.sqlSelect(QStringLiteral("SELECT name FROM t WHERE name = ?"), {}), nullptr);
    EXPECT_TRUE(database.error());
    EXPECT_EQ(database.sqlSelect(QStringLiteral("DELETE FROM t WHERE name = ?"), {QStringLiteral("c")}),
              nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("2"));
}

// Work aside runs on a connection of its own. It gives way to whatever the connection executes,
// which goes on at once and finds nothing of it in the file, where it would otherwise wait out
// the busy timeout (a minute here) for work that runs longer still; it never waits for another
// connection's lock; and done, it is in the file.
TEST_F(SQLiteDatabaseTest, WorkAsideGivesWayToTheConnectionAndWaitsForNoLock)
{
    using testsupport::HeldDataFile;
    database.setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    ASSERT_TRUE(database.runAside(
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000000000) "
                       "INSERT INTO t (amount) SELECT x FROM n")));
    EXPECT_TRUE(database.runningAside());
    EXPECT_FALSE(database.runAside(QStringLiteral("CREATE INDEX t_amount ON t(amount)"))) << "one at a time";
    EXPECT_EQ(database.asideOutcome(), std::nullopt);

    const qint64 taken = HeldDataFile::msTaken(
        [this] { database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('mine')")); });

    EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_FALSE(database.error()) << database.errorMessage().toStdString();
    const auto gaveWay = database.asideOutcome();
    ASSERT_TRUE(gaveWay);
    EXPECT_TRUE(gaveWay->gaveWay);
    EXPECT_EQ(gaveWay->code, SQLITE_INTERRUPT);
    EXPECT_EQ(database.asideOutcome(), std::nullopt) << "taken once";
    EXPECT_EQ(firstCells(QStringLiteral("SELECT name FROM t")), QStringList{QStringLiteral("mine")});

    const QString index = QStringLiteral("CREATE INDEX t_amount ON t(amount)");
    {
        HeldDataFile holder(path);
        const qint64 refusedIn = HeldDataFile::msTaken([&] {
            ASSERT_TRUE(database.runAside(index));
            database.awaitAside();
        });
        EXPECT_LT(refusedIn, HeldDataFile::kBusyTimeoutMs / 2);
        const auto refused = database.asideOutcome();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, SQLITE_BUSY);
        EXPECT_FALSE(refused->gaveWay);
    }
    ASSERT_TRUE(database.runAside(index));
    database.awaitAside();
    const auto done = database.asideOutcome();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, SQLITE_OK) << done->message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 't_amount'")),
              QStringLiteral("1"));
}

TEST_F(SQLiteDatabaseTest, ExecuteRefusesATextWithANulInsteadOfRunningItsFront)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('a');") + QChar(u'\0') +
                        QStringLiteral("DROP TABLE t"));
    EXPECT_TRUE(database.error());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
}

TEST_F(SQLiteDatabaseTest, CursorGivesTextNilForNullAndWalksAgain)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name, amount) VALUES ('a', '2.0'), (NULL, 0.1 + 0.2), "
                                       "('c', '123456789012345678')"));
    const auto cursor = database.sqlSelect(QStringLiteral("SELECT id, name, amount FROM t ORDER BY id"));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->recordCount(), 3);
    EXPECT_EQ(cursor->columnName(1), QStringLiteral("name"));
    EXPECT_EQ(cursor->columnIndex(QStringLiteral("AMOUNT")), 2);
    EXPECT_EQ(cursor->field(QStringLiteral("Name")), QVariant(QStringLiteral("a")));
    EXPECT_EQ(cursor->field(QStringLiteral("amount")), QVariant(QStringLiteral("2.0")));
    cursor->moveNext();
    EXPECT_FALSE(cursor->field(QStringLiteral("name")).isValid());
    // The engine's own text would round this to 0.3.
    EXPECT_EQ(cursor->text(2), QStringLiteral("0.30000000000000004"));
    cursor->moveNext();
    EXPECT_EQ(cursor->text(2), QStringLiteral("123456789012345680"));
    cursor->moveNext();
    EXPECT_TRUE(cursor->eof());
    EXPECT_FALSE(cursor->field(0).isValid());
    cursor->moveFirst();
    EXPECT_EQ(cursor->text(0), QStringLiteral("1"));
}

// The bytes of a cell are its text's: nil stays apart from the empty text, and a number reads
// from them as from its text.
TEST_F(SQLiteDatabaseTest, CursorGivesEachCellsBytesAsItsText)
{
    database.sqlExecute(QStringLiteral("INSERT INTO t (name, amount) VALUES ('Caf\u00E9', -42), ('', NULL)"));
    const auto cursor = database.sqlSelect(QStringLiteral("SELECT id, name, amount FROM t ORDER BY id"));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->bytes(1), QByteArrayView("Caf\xC3\xA9"));
    EXPECT_EQ(cursor->bytes(2), cursor->text(2).toUtf8());
    EXPECT_EQ(cursor->bytes(0).toInt(), 1);
    cursor->moveNext();
    EXPECT_FALSE(cursor->bytes(1).isNull());
    EXPECT_TRUE(cursor->bytes(1).isEmpty());
    EXPECT_TRUE(cursor->bytes(2).isNull());
    EXPECT_TRUE(cursor->bytes(7).isNull());
    cursor->moveNext();
    EXPECT_TRUE(cursor->bytes(0).isNull());
}

TEST_F(SQLiteDatabaseTest, BusyFileReportsSqliteBusyWithoutWaitingWhenTimeoutIsZero)
{
    SQLiteDatabase writer;
    writer.setDatabaseFile(path);
    ASSERT_TRUE(writer.connect());
    writer.sqlExecute(QStringLiteral("BEGIN IMMEDIATE"));
    ASSERT_FALSE(writer.error());

    database.setBusyTimeout(0);
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('blocked')"));
    EXPECT_EQ(database.errorCode(), SQLITE_BUSY);
    EXPECT_EQ(database.errorMessage(), QStringLiteral("database is locked"));
    writer.sqlExecute(QStringLiteral("ROLLBACK"));
}

TEST_F(SQLiteDatabaseTest, ObserverSeesEveryTextAsTheEngineGetsIt)
{
    QStringList seen;
    database.setStatementObserver([&](const QString& text) { seen.append(text); });
    database.sqlExecute(QStringLiteral("INSERT INTO t (name) VALUES ('x')"));
    database.sqlSelect(QStringLiteral("SELECT * FROM t"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("INSERT INTO t (name) VALUES ('x')"),
                                 QStringLiteral("SELECT * FROM t")}));
}

TEST_F(SQLiteDatabaseTest, SchemaQueriesListTablesAndColumns)
{
    const auto tables = database.tableSchema();
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->text(0), QStringLiteral("t"));
    const auto columns = database.fieldSchema(QStringLiteral("t"));
    ASSERT_TRUE(columns);
    QStringList names;
    for (; !columns->eof(); columns->moveNext())
        names << columns->field(QStringLiteral("name")).toString() + QLatin1Char(':') +
                     columns->field(QStringLiteral("type")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("id:INTEGER"), QStringLiteral("name:varchar"),
                                  QStringLiteral("amount:REAL")}));
}

// A function defined for the connection sees each value as a query hands it back (a REAL in
// the engine's own text, exponent form included; SQL NULL as nil), answers the engine with an
// integer, text or NULL, fails the statement with what it raises, and comes back with every
// later connection the object opens.
TEST_F(SQLiteDatabaseTest, DefinedFunctionsSeeValuesAsQueriesGiveThemAndStayAcrossReopening)
{
    database.sqlExecute(
        QStringLiteral("insert into t (id, name, amount) values (1, 'a', 1.0e19), (2, '', 2.5), "
                       "(3, NULL, NULL), (4, 'x', 7)"));
    QStringList seen;
    ASSERT_TRUE(database.defineFunction(QStringLiteral("seen"), 2, [&seen](const QVariantList& values) {
        for (const QVariant& value : values)
            seen << (value.isNull() ? QStringLiteral("nil")
                                    : QLatin1Char('"') + value.toString() + QLatin1Char('"'));
        if (values[0].toString() == QLatin1String("x"))
            throw std::runtime_error("no x");
        if (values[0].isNull())
            return QVariant();
        return values[0].toString().isEmpty() ? QVariant(qint64(42)) : QVariant(values[0].toString() + "!");
    }));
    const auto answers = [this](const QString& select) {
        return firstCells(select + QStringLiteral(" from t where id < 4 order by id"));
    };
    EXPECT_EQ(answers(QStringLiteral("select seen(name, amount)")), (QStringList{"a!", "42", QString()}));
    EXPECT_EQ(seen, (QStringList{"\"a\"", "\"1.0e+19\"", "\"\"", "\"2.5\"", "nil", "nil"}));
    EXPECT_EQ(answers(QStringLiteral("select typeof(seen(name, amount))")),
              (QStringList{"text", "integer", "null"}));

    EXPECT_FALSE(database.sqlSelect(QStringLiteral("select seen(name, amount) from t where id = 4")));
    EXPECT_TRUE(database.errorMessage().contains(QStringLiteral("no x")))
        << database.errorMessage().toStdString();

    database.close();
    ASSERT_TRUE(database.connect());
    EXPECT_EQ(scalar(QStringLiteral("select seen('b', 1)")), QStringLiteral("b!"));
}

// An aggregate sees each row's values as a function does (NULL as a null view, numbers in
// their text), a fresh state for each group and for a group of no rows; what it raises fails
// the statement, and it is defined again for a new connection.
TEST_F(SQLiteDatabaseTest, DefinedAggregatesSeeEachGroupsRowsAsQueriesGiveThem)
{
    database.sqlExecute(
        QStringLiteral("insert into t (id, name, amount) values (1, 'a', 1.0e19), (2, '', 2.5), "
                       "(3, NULL, NULL), (4, 'x', 7)"));
    class Joined final : public SQLiteDatabase::Aggregate {
    public:
        void step(std::span<const QByteArrayView> values) override
        {
            for (const QByteArrayView value : values)
                myText += value.isNull() ? QByteArray("nil ") : '"' + value.toByteArray() + "\" ";
            if (values[0] == "x")
                throw std::runtime_error("no x");
        }
        QVariant result() override
        {
            return myText.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(myText));
        }

    private:
        QByteArray myText;
    };
    ASSERT_TRUE(
        database.defineAggregate(QStringLiteral("joined"), 2, [] { return std::make_unique<Joined>(); }));
    EXPECT_EQ(firstCells(QStringLiteral(
                  "select joined(name, amount) from t where id < 4 group by id < 3 order by id")),
              (QStringList{"\"a\" \"1.0e+19\" \"\" \"2.5\" ", "nil nil "}));
    EXPECT_EQ(firstCells(QStringLiteral("select joined(id, id * 2) from t where id = 1")),
              QStringList{"\"1\" \"2\" "});
    EXPECT_EQ(firstCells(QStringLiteral("select joined(name, amount) from t where id > 9")),
              QStringList{QString()});

    EXPECT_FALSE(database.sqlSelect(QStringLiteral("select joined(name, amount) from t")));
    EXPECT_TRUE(database.errorMessage().contains(QStringLiteral("no x")))
        << database.errorMessage().toStdString();

    database.close();
    ASSERT_TRUE(database.connect());
    EXPECT_EQ(scalar(QStringLiteral("select joined('b', 1)")), QStringLiteral("\"b\" \"1\" "));
}

// A mark stays equal while nothing is committed, and moves with every change, through this
// connection or another, and with a new connection.
TEST_F(SQLiteDatabaseTest, TheChangeMarkMovesWithEveryCommittedChangeAndEveryConnection)
{
    const SQLiteDatabase::ChangeMark first = database.changeMark();
    EXPECT_TRUE(first == database.changeMark());
    scalar(QStringLiteral("select count(*) from t"));
    EXPECT_TRUE(first == database.changeMark()) << "reading changes nothing";

    database.sqlExecute(QStringLiteral("insert into t (id, name) values (1, 'a')"));
    const SQLiteDatabase::ChangeMark written = database.changeMark();
    EXPECT_FALSE(first == written);

    SQLiteDatabase other;
    other.setDatabaseFile(path);
    ASSERT_TRUE(other.connect());
    EXPECT_FALSE(other.changeMark() == written) << "another connection's mark is its own";
    other.sqlExecute(QStringLiteral("update t set name = 'b'"));
    const SQLiteDatabase::ChangeMark afterOther = database.changeMark();
    EXPECT_FALSE(afterOther == written);

    database.sqlExecute(QStringLiteral("create index t_amount on t (amount)"));
    EXPECT_FALSE(database.changeMark() == afterOther) << "a change of the layout";

    const SQLiteDatabase::ChangeMark beforeClosing = database.changeMark();
    database.close();
    EXPECT_FALSE(database.changeMark() == database.changeMark()) << "no connection, no mark";
    ASSERT_TRUE(database.connect());
    EXPECT_FALSE(database.changeMark() == beforeClosing);
}

// A walk hands the rows over a batch at a time, reading on only when asked, and its
// statement is its own: a query of the same text run between two batches changes nothing in
// it. It refuses what a query refuses.
TEST_F(SQLiteDatabaseTest, AWalkReadsTheRowsABatchAtATime)
{
    for (int id = 1; id <= 5; ++id)
        database.sqlExecute(QStringLiteral("insert into t (id, name) values (%1, 'n%1')").arg(id));
    const QString text = QStringLiteral("select id, name from t where id > '0' order by id");
    const auto walk = database.sqlSelectWalk(text);
    ASSERT_TRUE(walk) << database.errorMessage().toStdString();
    QList<QStringList> batches;
    while (const auto rows = walk->next(2)) {
        QStringList names;
        for (; !rows->eof(); rows->moveNext())
            names << rows->field(QStringLiteral("name")).toString();
        batches << names;
        EXPECT_EQ(scalar(text), QStringLiteral("1"));
    }
    EXPECT_EQ(batches, (QList<QStringList>{{"n1", "n2"}, {"n3", "n4"}, {"n5"}}));
    EXPECT_FALSE(walk->next(2));
    EXPECT_FALSE(database.error());

    EXPECT_FALSE(database.sqlSelectWalk(QStringLiteral("delete from t")));
    EXPECT_TRUE(database.error());
    EXPECT_FALSE(database.sqlSelectWalk(QStringLiteral("select nothing from nowhere")));
    EXPECT_TRUE(database.error());
}

} // namespace

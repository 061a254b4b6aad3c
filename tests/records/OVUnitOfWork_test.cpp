// One action, one unit of work: a part that fails takes back only its own rows, a failure of
// the whole action takes back all of them, and only the outermost commit writes the file.
#include "RecordsFixture.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVUnitOfWork.h"

#include <functional>

using namespace recordsdbtest;

namespace {

class UnitOfWorkTest : public RecordsTest {
protected:
    // The labels the file holds, as another reader of it sees them, in the order stored.
    QString storedLabels() const
    {
        QStringList labels;
        for (const QStringList& row : fileRows(QStringLiteral("SELECT label FROM tags ORDER BY id")))
            labels.append(row.value(0));
        return labels.join(QLatin1Char(' '));
    }

    // A part of an action in a unit of its own: it stores its tag, or fails after writing it.
    void part(const char* label, bool fails)
    {
        OVUnitOfWork unit(database.get());
        newTag(QString::fromLatin1(label));
        if (fails)
            throw platform::RuntimeException(QStringLiteral("the part fails"));
        unit.commit();
    }
};

TEST_F(UnitOfWorkTest, APartThatFailsTakesBackItsOwnRowsOnlyAndTheActionIsStoredInOneCommit)
{
    {
        OVUnitOfWork action(database.get());
        newTag(QStringLiteral("Work"));
        part("Home", false);
        EXPECT_THROW(part("Gone", true), platform::RuntimeException);
        newTag(QStringLiteral("Later"));
        EXPECT_EQ(storedLabels(), QString()); // nothing reaches the file before the action ends
        action.commit();
    }
    EXPECT_EQ(storedLabels(), QStringLiteral("Work Home Later"));
    EXPECT_EQ(database->transactionDepth(), 0);
    EXPECT_EQ(sql.count(QStringLiteral("BEGIN IMMEDIATE")), 1);
    EXPECT_EQ(sql.count(QStringLiteral("COMMIT")), 1);
}

TEST_F(UnitOfWorkTest, AnActionThatFailsTakesBackEveryPartWhetherItWasCommittedOrNot)
{
    newTag(QStringLiteral("Before"));
    EXPECT_THROW(
        {
            OVUnitOfWork action(database.get());
            newTag(QStringLiteral("Work"));
            part("Home", false);
            EXPECT_THROW(part("Gone", true), platform::RuntimeException);
            throw platform::RuntimeException(QStringLiteral("the action fails"));
        },
        platform::RuntimeException);
    EXPECT_EQ(storedLabels(), QStringLiteral("Before"));
    EXPECT_EQ(database->transactionDepth(), 0);
    newTag(QStringLiteral("After")); // each statement commits on its own again
    EXPECT_EQ(storedLabels(), QStringLiteral("Before After"));
}

TEST_F(UnitOfWorkTest, ACommitTheFileRefusesTakesTheActionBackAndLeavesNoUnitOpen)
{
    OVUnitOfWork action(database.get());
    newTag(QStringLiteral("Work"));
    // The engine ends the transaction behind the database's back, as a full disk does.
    database->dbSQLExecute(QStringLiteral("ROLLBACK"));
    EXPECT_THROW(action.commit(), OVDatabaseException);
    EXPECT_EQ(database->transactionDepth(), 0);
    action.rollback(); // ended already: nothing more happens
    EXPECT_EQ(storedLabels(), QString());
}

// After the engine ended the action's transaction on its own, a part begun then would open a
// savepoint outside any transaction, which the engine takes for a BEGIN and its release
// writes, and a row saved then would commit on its own: the action would report that nothing
// was stored while the file holds its later rows.
TEST_F(UnitOfWorkTest, AfterTheFileEndedTheActionNothingOfItIsWrittenAndEveryRoadSaysSo)
{
    struct Road {
        const char* what;
        std::function<void()> write;
    };
    const Road roads[] = {
        {"a part in a unit of its own", [this] { part("Home", false); }},
        {"a row saved by the action", [this] { newTag(QStringLiteral("Home")); }},
        {"a statement of the action",
         [this] { database->dbSQLExecute(QStringLiteral("INSERT INTO tags (label) VALUES ('Home')")); }},
    };
    const QString ended =
        QStringLiteral("The database rolled the transaction back; its changes are not in the file.");
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        EXPECT_THROW(
            {
                OVUnitOfWork action(database.get());
                newTag(QStringLiteral("Work"));
                // The engine ends the transaction behind the database's back, as a full disk does.
                database->dbSQLExecute(QStringLiteral("ROLLBACK"));
                EXPECT_EQ(databaseErrorOf(road.write), ended);
                EXPECT_EQ(databaseErrorOf([&] { action.commit(); }), ended);
                EXPECT_EQ(database->transactionDepth(), 0);
                throw platform::RuntimeException(QStringLiteral("the action reports its failure"));
            },
            platform::RuntimeException);
        EXPECT_EQ(storedLabels(), QString());
        EXPECT_EQ(database->transactionDepth(), 0);
    }
    newTag(QStringLiteral("After")); // each statement commits on its own again
    EXPECT_EQ(storedLabels(), QStringLiteral("After"));
}

TEST(UnitOfWorkWithoutFileTest, AUnitOnADatabaseThatIsMissingOrNeverConnectedDoesNothing)
{
    OVDatabase unconnected;
    OVUnitOfWork none(nullptr);
    none.commit();
    OVUnitOfWork unit(&unconnected);
    unit.commit();
    EXPECT_EQ(unconnected.transactionDepth(), 0);
}

} // namespace

// Transactions nest: one action's rows reach the file together at the outermost commit, and
// an inner rollback undoes only its own part.
#include "RecordsFixture.h"
#include "records/OVDatabase.h"

using namespace recordsdbtest;

namespace {

QList<QStringList> labels(const std::initializer_list<const char*> names)
{
    QList<QStringList> rows;
    for (const char* name : names)
        rows.append(QStringList{QString::fromLatin1(name)});
    return rows;
}

} // namespace

TEST_F(RecordsTest, NestedBeginsCountAndOnlyTheOutermostCommitWritesTheFile)
{
    const QString select = QStringLiteral("SELECT label FROM tags ORDER BY id");
    database->beginTransaction();
    newTag(QStringLiteral("Work"));
    database->beginTransaction();
    newTag(QStringLiteral("Home"));
    database->commitTransaction(); // inner: nothing reaches the file yet
    EXPECT_EQ(fileRows(select), labels({}));
    database->beginTransaction();
    newTag(QStringLiteral("Gone"));
    database->rollbackTransaction(); // undoes its own part only
    EXPECT_EQ(database->transactionDepth(), 1);
    database->commitTransaction();
    EXPECT_FALSE(database->dbError());
    EXPECT_EQ(database->transactionDepth(), 0);
    EXPECT_EQ(fileRows(select), labels({"Work", "Home"}));

    // A rollback of the outermost level undoes everything; a commit without a begin is harmless.
    database->beginTransaction();
    newTag(QStringLiteral("Later"));
    database->beginTransaction();
    database->rollbackTransaction();
    database->rollbackTransaction();
    database->commitTransaction();
    EXPECT_FALSE(database->dbError());
    EXPECT_EQ(fileRows(select), labels({"Work", "Home"}));
    newTag(QStringLiteral("Alone")); // autocommit again
    EXPECT_EQ(fileRows(select), labels({"Work", "Home", "Alone"}));
}

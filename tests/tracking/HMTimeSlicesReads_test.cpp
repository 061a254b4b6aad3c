// The searches the session and the launch make among the slices read them by an index, so
// that an undo, a refused put-back or the repair of a kill costs the same on a file of a
// million slices as on a new one; and they find exactly what reading every row finds.
#include "SessionTestSupport.h"
#include "core/OVException.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVDatabase.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMSliceCopy.h"
#include "tracking/HMTimeSlicesTable.h"

#include <QSet>

using sessiontest::sqlTime;

namespace {

class SliceReadsTest : public sessiontest::LaunchedCopyTest {
protected:
    void startCapture()
    {
        Models::Database()->connection()->setStatementObserver(
            [this](const QString& sql) { statements.append(sql); });
    }

    // Every plan step of the statements captured that reads every row of time_slices, with
    // its statement: a scan of the table, or of an index that holds all of its rows.
    QStringList fullReads()
    {
        const auto connection = Models::Database()->connection();
        connection->setStatementObserver(nullptr);
        QSet<QString> partial;
        for (const auto indexes = connection->sqlSelect(QStringLiteral("PRAGMA index_list(time_slices)"));
             indexes && !indexes->eof(); indexes->moveNext()) {
            if (indexes->field(QStringLiteral("partial")).toInt() == 1)
                partial.insert(indexes->field(QStringLiteral("name")).toString());
        }
        QStringList found;
        for (const QString& sql : std::as_const(statements)) {
            if (!sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
                continue;
            const auto plan = connection->sqlSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            EXPECT_TRUE(plan) << connection->errorMessage().toStdString() << "\n" << sql.toStdString();
            for (; plan && !plan->eof(); plan->moveNext()) {
                const QString step = plan->field(QStringLiteral("detail")).toString();
                if (!step.startsWith(QStringLiteral("SCAN time_slices")))
                    continue;
                const QString index = step.section(QLatin1Char(' '), -1);
                if (!step.contains(QStringLiteral(" INDEX ")) || !partial.contains(index))
                    found.append(step + QStringLiteral(" in: ") + sql);
            }
        }
        return found;
    }

    QStringList statements;
};

TEST_F(SliceReadsTest, TheUndoOfARemovalAndItsRefusalReadSlicesByAnIndex)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(600);
    session->StopActiveSlice();
    const int removed = slices().last().id;
    session->setTagStatus(tag(QStringLiteral("Beta")), true);

    startCapture();
    const HMSliceCopy copy = session->RemoveStoredSlice(removed);
    ASSERT_TRUE(session->PutBackRemoved(copy));
    // Removed again, and its time taken by a slice typed over it: the put-back is refused.
    const HMSliceCopy again = session->RemoveStoredSlice(removed);
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('%1', '%2', '600')")
                    .arg(sqlTime(now().addSecs(-600)), sqlTime(now())));
    EXPECT_THROW(session->PutBackRemoved(again), OVNotNow);

    EXPECT_EQ(fullReads(), QStringList());
}

TEST_F(SliceReadsTest, TheRepairOfAKillAndTheQuestionForOldSlicesReadSlicesByAnIndex)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(100);
    endTheRun();
    mark.reset();
    clock->advance(qint64(3600) * 1000);

    startSession();
    startCapture();
    const auto relaunched = sessiontest::markOfACopyLaunchedNow(tracker);
    HMEndedCopies(tracker, relaunched->path()).putInOrder();
    ASSERT_NE(row(1).stop, QStringLiteral("NULL")) << "the killed run's slice was ended";
    session->StopSlicesLeftRunning(HMLeftRunningSlices::Run{});
    Models::TimeSlicesModel()->HasOldSlices();

    EXPECT_EQ(fullReads(), QStringList());
}

// A file of an earlier version has only the index on every start: it gets the other at its
// next opening, which writes nothing before it knows the file is the program's.
TEST_F(SliceReadsTest, AFileWithoutTheIndexGetsItWhenItIsOpened)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    endTheRun();
    fileExecute(QStringLiteral("drop index time_slices_past_its_day_index"));

    startSession();
    startCapture();
    Models::TimeSlicesModel()->Table()->SlicesWithoutStop();

    EXPECT_EQ(fullReads(), QStringList());
}

// Rows of every kind a file may hold, side by side with every other as start and stop: stored
// times either side of the probes, a midnight between them, days apart, a stop before its
// start, the text NULL and SQL NULL, other forms of a date, a word and a number.
class SliceSearchesTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Models::TimeSlicesModel();
    }

    static inline const QStringList kTimes = {QStringLiteral("'2026-02-20 10:00:00'"),
                                              QStringLiteral("'2026-02-28 23:30:00'"),
                                              QStringLiteral("'2026-03-01 08:00:00'"),
                                              QStringLiteral("'2026-03-01 23:59:59'"),
                                              QStringLiteral("'2026-03-02 00:00:00'"),
                                              QStringLiteral("'2026-03-02 09:15:00'"),
                                              QStringLiteral("'2026-03-02 17:00:00'"),
                                              QStringLiteral("'2026-03-03 12:00:00'"),
                                              QStringLiteral("'2026-03-10 09:00:00'"),
                                              QStringLiteral("'2026-03-02T09:30:00'"),
                                              QStringLiteral("'2026-03-02'"),
                                              QStringLiteral("'NULL'"),
                                              QStringLiteral("NULL"),
                                              QStringLiteral("'soon'"),
                                              QStringLiteral("20260302"),
                                              QStringLiteral("'2026-03-02 09:15:00x'")};

    static QString row(const QString& start, const QString& stop)
    {
        return QStringLiteral("(%1, %2, '60')").arg(start, stop);
    }

    QList<int> ids(const QString& select) const
    {
        QList<int> found;
        for (const QString& id : fileColumn(select))
            found.append(id.toInt());
        return found;
    }
};

TEST_F(SliceSearchesTest, TheSlicesWithoutStopAndThoseNearASpanAreThoseEveryRowShows)
{
    QStringList rows;
    for (const QString& start : kTimes) {
        for (const QString& stop : kTimes)
            rows.append(row(start, stop));
    }
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values ") +
                rows.join(QLatin1Char(',')));
    const auto table = Models::TimeSlicesModel()->Table();

    QList<int> withoutStop;
    for (const auto& slice : table->SlicesWithoutStop())
        withoutStop.append(slice->id());
    EXPECT_EQ(withoutStop, ids(QStringLiteral("select id from time_slices where stop_time = 'NULL' or "
                                              "stop_time is null order by start_time, id")));

    const QList<std::pair<QDateTime, QDateTime>> spans = {
        {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 30))},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(0, 0, 1))},
        {QDateTime(QDate(2026, 2, 10), QTime(12, 0)), QDateTime(QDate(2026, 2, 11), QTime(12, 0))},
        {QDateTime(QDate(2026, 3, 5), QTime(8, 0)), QDateTime(QDate(2026, 3, 6), QTime(18, 0))},
        {QDateTime(QDate(2026, 4, 1), QTime(8, 0)), QDateTime(QDate(2026, 4, 1), QTime(9, 0))},
    };
    for (const auto& [start, stop] : spans) {
        QList<int> near;
        for (const auto& times : table->TimesNear(start, stop))
            near.append(times.id);
        EXPECT_EQ(near, ids(QStringLiteral("select id from time_slices where stop_time = 'NULL' or stop_time "
                                           "is null or (start_time < '%1' and stop_time > '%2') "
                                           "order by start_time, id")
                                .arg(sqlTime(stop.addSecs(86400)), sqlTime(start.addSecs(-86400)))))
            << sqlTime(start).toStdString();
    }
}

// One row at a time: any row that stopped before would hide another the search missed.
TEST_F(SliceSearchesTest, ASliceStoppedBeforeATimeIsFoundWhateverItsRow)
{
    const auto table = Models::TimeSlicesModel()->Table();
    // On the program's own connection: hundreds of files opened would cost seconds.
    const auto connection = Models::Database()->connection();
    // One transaction, rolled back at the end: no row need reach the disk.
    connection->sqlExecute(QStringLiteral("BEGIN"));
    const QStringList befores = {QStringLiteral("2026-02-20 10:00:00"), QStringLiteral("2026-03-01 00:00:00"),
                                 QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("2026-03-02 09:15:00"),
                                 QStringLiteral("2026-03-11 00:00:00")};
    for (const QString& start : kTimes) {
        for (const QString& stop : kTimes) {
            connection->sqlExecute(QStringLiteral("delete from time_slices; insert into time_slices "
                                                  "(start_time, stop_time, elapsed_time) values ") +
                                   row(start, stop));
            ASSERT_FALSE(connection->error()) << connection->errorMessage().toStdString();
            for (const QString& before : befores) {
                const auto found = connection->sqlSelect(
                    QStringLiteral("select id from time_slices where stop_time < '%1'").arg(before));
                ASSERT_TRUE(found);
                const bool stopped = !found->eof();
                EXPECT_EQ(table->StoppedBefore(before), stopped)
                    << start.toStdString() << " to " << stop.toStdString() << ", before "
                    << before.toStdString();
            }
        }
    }
    connection->sqlExecute(QStringLiteral("ROLLBACK"));
}

} // namespace

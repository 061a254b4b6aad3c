// The searches the session and the launch make among the slices read them by an index, so
// that an undo, a refused put-back or the repair of a kill costs the same on a file of a
// million slices as on a new one; and they find exactly what reading every row finds.
#include "SessionTestSupport.h"
#include "core/OVException.h"
#include "platform/DateText.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVDatabase.h"
#include "support/DataFileTables.h"
#include "support/HeldDataFile.h"
#include "support/LocalZone.h"
#include "support/PlanAsRun.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMSliceCopy.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/SliceTimes.h"

#include <QSet>
#include <random>
#include <sqlite3.h>

using sessiontest::sqlTime;

namespace {

class SliceReadsTest : public sessiontest::LaunchedCopyTest {
protected:
    void startCapture()
    {
        Models::Database()->connection()->setStatementObserver(
            [this](const QString& sql) { statements.append(sql); });
    }

    // The plan steps of the statements captured that read time_slices, each with its statement.
    QList<std::pair<QString, QString>> readsOfSlices()
    {
        Models::Database()->connection()->setStatementObserver(nullptr);
        sqlite3* file = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        QList<std::pair<QString, QString>> found;
        for (const QString& sql : std::as_const(statements)) {
            if (!sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
                continue;
            for (const QString& step : testsupport::planAsRun(file, sql)) {
                if (step.startsWith(QStringLiteral("SCAN time_slices")) ||
                    step.startsWith(QStringLiteral("SEARCH time_slices")))
                    found.append({step, sql});
            }
        }
        sqlite3_close(file);
        return found;
    }

    // Every plan step of the statements captured that reads every row of time_slices, with
    // its statement: a scan of the table, or of an index that holds all of its rows.
    QStringList fullReads()
    {
        QSet<QString> partial;
        for (const auto indexes = Models::Database()->connection()->sqlSelect(
                 QStringLiteral("PRAGMA index_list(time_slices)"));
             indexes && !indexes->eof(); indexes->moveNext()) {
            if (indexes->field(QStringLiteral("partial")).toInt() == 1)
                partial.insert(indexes->field(QStringLiteral("name")).toString());
        }
        QStringList found;
        for (const auto& [step, sql] : readsOfSlices()) {
            if (!step.startsWith(QStringLiteral("SCAN time_slices")))
                continue;
            const QString index = step.section(QLatin1Char(' '), -1);
            if (!step.contains(QStringLiteral(" INDEX ")) || !partial.contains(index))
                found.append(step + QStringLiteral(" in: ") + sql);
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

// Another program stored the slices of a year in the ISO form: the undo of a removal a year back
// reads those of a few days near it, never every one stored since.
TEST_F(SliceReadsTest, TheUndoOfAnOldRemovalReadsTheRowsOfOtherFormsOfAFewDays)
{
    endTheRun();
    QStringList rows;
    for (int day = 1; day <= 365; ++day) {
        const QString date = now().date().addDays(-day).toString(Qt::ISODate);
        rows.append(QStringLiteral("('%1T09:00:00', '%1T10:00:00', '3600')").arg(date));
    }
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values ") +
                rows.join(QLatin1Char(',')));
    const QString aYearBack = now().date().addDays(-366).toString(Qt::ISODate);
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('%1 09:00:00', '%1 09:30:00', '1800')")
                    .arg(aYearBack));
    const int removed = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
    startSession();

    startCapture();
    ASSERT_TRUE(session->PutBackRemoved(session->RemoveStoredSlice(removed)));

    QStringList otherForms;
    for (const auto& [step, sql] : readsOfSlices()) {
        if (step.contains(QStringLiteral("time_slices_other_forms_index")))
            otherForms.append(step);
    }
    ASSERT_FALSE(otherForms.isEmpty());
    for (const QString& step : std::as_const(otherForms))
        EXPECT_TRUE(step.contains(QStringLiteral("=")) || step.contains(QStringLiteral("<expr><")))
            << "a range without an upper end: " << step.toStdString();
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

// The index of the rows of other forms is made in a file of an earlier version whatever its rows
// hold, the word "now" among them, which the engine reads as the clock's time and refuses in an
// index; and a file whose index an earlier version made on such a reading gets this version's.
// Either way the undo's search then reads by it.
TEST_F(SliceReadsTest, TheIndexOfOtherFormsIsMadeInAFileOfAnEarlierVersionWhateverItHolds)
{
    const QString index = QStringLiteral("time_slices_other_forms_index");
    const QString indexSql = QStringLiteral("select sql from sqlite_master where name = '%1'").arg(index);
    const QStringList made = fileColumn(indexSql);
    const struct {
        const char* what;
        QString earlier;
    } files[] = {
        // The index an earlier version made can hold no such slice.
        {"with the index on the clock's reading",
         QStringLiteral(
             "drop index %1; create index %1 on time_slices(start_time) where (datetime(start_time) "
             "is not start_time or not (stop_time is null or stop_time = 'NULL' or "
             "datetime(stop_time) is stop_time))")
             .arg(index)},
        {"without the index, a slice started at the word now",
         QStringLiteral("drop index %1; insert into time_slices (start_time, stop_time, elapsed_time) values "
                        "('now', 'now', '0')")
             .arg(index)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        advanceSeconds(600);
        session->StopActiveSlice();
        const int removed = slices().last().id;
        endTheRun();
        fileExecute(file.earlier);
        trackingtest::LogRecorder log;

        startSession();
        Models::Database();

        EXPECT_EQ(fileColumn(indexSql), made);
        EXPECT_FALSE(log.anyContains(QStringLiteral("Could not create the index")))
            << log.messages.join(u'\n').toStdString();
        startCapture();
        ASSERT_TRUE(session->PutBackRemoved(session->RemoveStoredSlice(removed)));
        EXPECT_EQ(fullReads(), QStringList());
        statements.clear();
    }
}

// Another program held the file when the opening found the index missing, or one an earlier
// version made: no look waits for the file while it is held, and the user is told once, in a
// sentence that names the index. Once the file lets go, the next look has the index made on a
// connection of its own, not on the one of the window's thread, which it leaves at once.
TEST_F(SliceReadsTest, AnIndexTheOpeningCouldNotMakeIsMadeAsideOnceTheFileLetsGo)
{
    using testsupport::HeldDataFile;
    const QString index = QStringLiteral("time_slices_other_forms_index");
    const QString indexSql = QStringLiteral("select sql from sqlite_master where name = '%1'").arg(index);
    const QStringList made = fileColumn(indexSql);
    const struct {
        const char* what;
        QString earlier;
        const char* told; // once, at the opening
    } files[] = {
        {"without the index", QStringLiteral("drop index %1").arg(index), "has no index"},
        {"with an earlier version's",
         QStringLiteral("drop index %1; create index %1 on time_slices(start_time) where stop_time is null")
             .arg(index),
         "of an earlier version"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        endTheRun();
        fileExecute(file.earlier);
        HeldDataFile holder(path);
        trackingtest::LogRecorder log;
        ASSERT_TRUE(Models::Database()) << Models::dataFileProblem().toStdString();
        Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
        HMEndedCopies looking(tracker, mark->path());
        looking.watch();

        const qint64 taken =
            HeldDataFile::msTaken([this] { advanceSeconds(3 * HMEndedCopies::kLookSeconds); });

        EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
        EXPECT_NE(fileColumn(indexSql), made);
        const QStringList refused = log.messages.filter(QStringLiteral("Could not create the index"));
        EXPECT_EQ(refused, QStringList{QStringLiteral("Could not create the index %1 in the data file %2: "
                                                      "database is locked")
                                           .arg(index, path)});
        EXPECT_EQ(log.messages.filter(QLatin1String(file.told)).size(), 1)
            << log.messages.join(u'\n').toStdString();

        holder.letGo();
        startCapture();
        advanceSeconds(HMEndedCopies::kLookSeconds);
        EXPECT_TRUE(statements.filter(QStringLiteral("CREATE INDEX"), Qt::CaseInsensitive).isEmpty())
            << statements.join(u'\n').toStdString();
        Models::Database()->awaitIndexMadeAside();
        EXPECT_EQ(fileColumn(indexSql), made);
        EXPECT_EQ(log.messages.filter(QStringLiteral("Could not create the index")), refused);
        EXPECT_EQ(log.messages.filter(QLatin1String(file.told)).size(), 1)
            << log.messages.join(u'\n').toStdString();
        statements.clear();
    }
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

    // A slice of every pair of the times, in order, the first time its start.
    void storeEveryPair(const QStringList& times) const
    {
        QStringList rows;
        for (const QString& start : times) {
            for (const QString& stop : times)
                rows.append(row(start, stop));
        }
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values ") +
                    rows.join(QLatin1Char(',')));
    }

    QList<int> ids(const QString& select) const
    {
        QList<int> found;
        for (const QString& id : fileColumn(select))
            found.append(id.toInt());
        return found;
    }
};

TEST_F(SliceSearchesTest, TheSlicesWithoutStopAreThoseEveryRowShows)
{
    storeEveryPair(kTimes);

    QList<int> withoutStop;
    for (const auto& slice : Models::TimeSlicesModel()->Table()->SlicesWithoutStop())
        withoutStop.append(slice->id());
    EXPECT_EQ(withoutStop, ids(QStringLiteral("select id from time_slices where stop_time = 'NULL' or "
                                              "stop_time is null order by start_time, id")));
}

// Every form of a stored time the program reads, beside every other as start and stop: the
// search near a span finds each slice that a reading of every row puts over the span in some
// pass (or that has no stop it can read, and so tracks until now), with no margin over days the
// clocks keep one offset and with the offset's move near a change, and reads the rows of the
// stored form only within that margin, and those of the other forms another program writes
// (the ISO form with its 'T', fractions of a second, 'Z' or an offset, a date alone) only within
// a few days of it.
TEST_F(SliceSearchesTest, TheSlicesNearASpanAreThoseEveryRowPutsOverIt)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const QStringList datedForms = {
        QStringLiteral("'2026-03-02T09:10:00.500'"), QStringLiteral("'2026-03-02T08:20:00Z'"),
        // 11:10 in Berlin, on the day before the date it begins with.
        QStringLiteral("'2026-03-03T00:10:00+14:00'"), QStringLiteral("'2026-03-02 09:20:00.250'"),
        // Months before and after every span.
        QStringLiteral("'2025-06-10T07:00:00'"), QStringLiteral("'2025-06-10'"),
        QStringLiteral("'2026-06-01T09:00:00-05:00'"), QStringLiteral("'2026-06-01 09:00'"),
        // RFC 3339's lowercase 'z', which the engine's date functions read too.
        QStringLiteral("'2025-06-10T07:00:00z'")};
    const QStringList otherForms =
        datedForms +
        QStringList{QStringLiteral("'2026-03-02t09:05'"), QStringLiteral("'2026-03-01 24:00:00'"),
                    QStringLiteral("''"), QStringLiteral("'null'"),
                    // Either side of the hour the clocks skip, and a time within it.
                    QStringLiteral("'2026-03-29 01:30:00'"), QStringLiteral("'2026-03-29 02:30:00'"),
                    QStringLiteral("'2026-03-29 03:30:00'"),
                    // Read by the program but not by the engine's date functions, or the other way round.
                    QStringLiteral("'2026/03/02 09:00'"), QStringLiteral("'2026-03-02 09:00 Z'"),
                    QStringLiteral("'2026-03-02T24:00'"), QStringLiteral("'2026-02-30T10:00:00'"),
                    QStringLiteral("'0000-03-02'")};
    QSet<QString> dated;
    for (const QString& form : datedForms)
        dated.insert(form.mid(1, form.size() - 2));
    const QStringList times = kTimes + otherForms;
    storeEveryPair(times);
    const auto table = Models::TimeSlicesModel()->Table();
    struct Stored {
        int id;
        QVariant start;
        QVariant stop;
    };
    QList<Stored> every;
    for (auto read = Models::Database()->connection()->sqlSelect(
             QStringLiteral("select id, start_time, stop_time from time_slices order by id"));
         read && !read->eof(); read->moveNext())
        every.append({read->field(0).toInt(), read->field(1), read->field(2)});
    ASSERT_EQ(every.size(), times.size() * times.size());

    const auto at = [](int month, int day, QTime time) {
        return platform::DateText::resolveOne(QDate(2026, month, day), time,
                                              platform::DateText::Resolution::relativeToBefore());
    };
    const struct {
        QDateTime start;
        QDateTime stop;
        qint64 margin; // the offset's move over the days near the span
    } spans[] = {
        {at(3, 2, QTime(9, 0)), at(3, 2, QTime(9, 30)), 0},
        {at(3, 1, QTime(0, 0)), at(3, 1, QTime(0, 0, 1)), 0},
        {at(3, 2, QTime(11, 0)), at(3, 2, QTime(11, 20)), 0},
        {at(2, 10, QTime(12, 0)), at(2, 11, QTime(12, 0)), 0},
        {at(3, 5, QTime(8, 0)), at(3, 6, QTime(18, 0)), 0},
        {at(4, 1, QTime(8, 0)), at(4, 1, QTime(9, 0)), 0},
        {at(3, 29, QTime(1, 45)), at(3, 29, QTime(3, 15)), 3600},
        {at(3, 29, QTime(3, 0)), at(3, 29, QTime(3, 40)), 3600},
    };
    for (const auto& span : spans) {
        for (const qint64 margin : {span.margin, qint64(86400)}) {
            SCOPED_TRACE(sqlTime(span.start).toStdString() + ", margin " + std::to_string(margin));
            QSet<int> found;
            for (const auto& times : table->TimesNear(span.start, span.stop, margin))
                found.insert(times.id);
            const QString from = sqlTime(platform::DateText::addSeconds(span.start, -margin));
            const QString to = sqlTime(platform::DateText::addSeconds(span.stop, margin));
            for (const Stored& slice : every) {
                const QList<QDateTime> starts = SliceTimes::passes(slice.start);
                const QList<QDateTime> stops = SliceTimes::passes(slice.stop);
                const bool over = !starts.isEmpty() && starts.first() < span.stop &&
                                  (stops.isEmpty() || stops.last() > span.start);
                EXPECT_TRUE(!over || found.contains(slice.id))
                    << "missed " << slice.start.toString().toStdString() << " to "
                    << slice.stop.toString().toStdString();
                const QString stop = slice.stop.toString();
                const bool storedForm = platform::DateText::isStoredForm(slice.start.toString()) &&
                                        platform::DateText::isStoredForm(stop);
                EXPECT_TRUE(!storedForm || !found.contains(slice.id) ||
                            (slice.start.toString() < to && stop > from))
                    << "read beyond the margin " << slice.start.toString().toStdString() << " to "
                    << stop.toStdString();
                const auto readDated = [&dated](const QString& text, const QList<QDateTime>& read) {
                    return !read.isEmpty() &&
                           (platform::DateText::isStoredForm(text) || dated.contains(text));
                };
                constexpr qint64 kWeek = 7 * 86400;
                EXPECT_TRUE(!readDated(slice.start.toString(), starts) || !readDated(stop, stops) ||
                            !found.contains(slice.id) ||
                            (starts.first() < platform::DateText::addSeconds(span.stop, kWeek) &&
                             stops.last() > platform::DateText::addSeconds(span.start, -kWeek)))
                    << "read a week away " << slice.start.toString().toStdString() << " to "
                    << stop.toStdString();
            }
        }
    }
}

// A slice another program stored in another form of the times the program reads holds its time
// against the undo of a removal, on days the clocks keep one offset as on any other.
TEST_F(SliceSearchesTest, ARemovalComesBackOverNoSliceStoredInAnotherForm)
{
    for (const char* name : {"UTC", "Europe/Berlin"}) {
        const testsupport::LocalZone zone(name);
        const auto utc = [](QTime time) {
            return platform::DateText::resolveOne(QDate(2025, 6, 10), time,
                                                  platform::DateText::Resolution::relativeToBefore())
                .toUTC()
                .toString(Qt::ISODate);
        };
        const QList<std::pair<QString, QString>> forms = {
            {QStringLiteral("2025-06-10T07:00:00"), QStringLiteral("2025-06-10T09:00:00")},
            {QStringLiteral("2025-06-10T07:00:00.000"), QStringLiteral("2025-06-10T09:00:00.000")},
            {QStringLiteral("2025-06-10 07:00:00"), QStringLiteral("2025-06-10T09:00:00")},
            {utc(QTime(7, 0)), utc(QTime(9, 0))},
        };
        for (const auto& [start, stop] : forms) {
            SCOPED_TRACE(std::string(name) + ", " + start.toStdString() + " to " + stop.toStdString());
            fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                       "('2025-06-10 08:00:00', '2025-06-10 08:30:00', 1800)"));
            const int removed =
                fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
            const HMSliceCopy copy = session->RemoveStoredSlice(removed);
            fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                       "('%1', '%2', 7200)")
                            .arg(start, stop));
            EXPECT_THROW(session->PutBackRemoved(copy), OVNotNow);
            fileExecute(QStringLiteral("delete from time_slices"));
        }
    }
}

// Random rows another program may have stored, in Europe/Berlin over weeks around both changes of
// its clocks, each time in a form of its own (the stored form, the ISO form with 'T' or 't', UTC
// with 'Z' or 'z', an offset from -12:00 to +14:00, a date alone, a stop that is none or a word),
// slices of minutes, of days and backwards: the search near a random span finds each slice a read
// of every row puts over it, and the undo of a removal of that span is refused exactly where a
// reading of some row tracks a second of it.
TEST_F(SliceSearchesTest, RandomRowsAreFoundNearASpanAsEveryRowReadsThem)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    std::mt19937 random(20261217);
    const auto pick = [&random](qint64 below) {
        return std::uniform_int_distribution<qint64>(0, below - 1)(random);
    };
    const QDateTime bases[] = {QDateTime(QDate(2025, 3, 20), QTime(0, 0)),
                               QDateTime(QDate(2025, 10, 16), QTime(0, 0))};
    constexpr qint64 kDays = 20 * 86400;
    const auto moment = [&] { return platform::DateText::addSeconds(bases[pick(2)], pick(kDays)); };
    const auto text = [&](const QDateTime& at) {
        const QString stored = platform::DateText::sqlDateTime(at);
        const QDateTime utc = at.toUTC();
        switch (pick(8)) {
        case 0:
        case 1:
            return stored;
        case 2:
            return QString(stored).replace(10, 1, u'T');
        case 3:
            return QString(stored).replace(10, 1, u't').left(16);
        case 4:
            return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (pick(2) ? u'Z' : u'z');
        case 5: {
            const int minutes = int(pick(26 * 4 + 1)) * 15 - 12 * 60;
            return utc.addSecs(minutes * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                   (minutes < 0 ? u'-' : u'+') +
                   QTime(0, 0).addSecs(std::abs(minutes) * 60).toString(QStringLiteral("HH:mm"));
        }
        case 6:
            return stored.left(10);
        default:
            return stored + QStringLiteral(".250");
        }
    };
    QStringList rows;
    for (int i = 0; i < 200; ++i) {
        const QDateTime start = moment();
        const qint64 kind = pick(100);
        const qint64 length = kind < 80   ? 60 + pick(90 * 60)
                              : kind < 95 ? 90 * 60 + pick(20 * 3600)
                              : kind < 97 ? 86400 + pick(3 * 86400)
                                          : -pick(2 * 3600);
        const QDateTime stop = platform::DateText::addSeconds(start, length);
        rows << QStringLiteral("('%1', '%2', '%3')").arg(text(start), text(stop)).arg(length);
    }
    // A few that track until now, or may (a stop the program does not read), from late in the days.
    for (const char* stop : {"NULL", "'NULL'", "'soon'"}) {
        const QDateTime start = platform::DateText::addSeconds(bases[1], kDays - pick(86400));
        rows << QStringLiteral("('%1', %2, NULL)").arg(text(start), QLatin1String(stop));
    }
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values ") +
                rows.join(QLatin1Char(',')));
    struct Stored {
        int id;
        QVariant start;
        QVariant stop;
        QVariant elapsed;
    };
    QList<Stored> every;
    for (auto read = Models::Database()->connection()->sqlSelect(
             QStringLiteral("select id, start_time, stop_time, elapsed_time from time_slices"));
         read && !read->eof(); read->moveNext())
        every.append({read->field(0).toInt(), read->field(1), read->field(2), read->field(3)});
    const auto counts = [](const SliceTimes::Moments& read) {
        return read.start.isValid() && read.stop.isValid() && read.start < read.stop;
    };
    const auto table = Models::TimeSlicesModel()->Table();
    for (int i = 0; i < 60; ++i) {
        const QDateTime from = moment();
        const QDateTime to = platform::DateText::addSeconds(from, 60 + pick(i % 2 ? 2 * 86400 : 3600));
        SCOPED_TRACE(sqlTime(from).toStdString() + " to " + sqlTime(to).toStdString());
        QSet<int> found;
        for (const auto& times : table->TimesNear(from, to, 3600))
            found.insert(times.id);
        for (const Stored& slice : every) {
            const QList<QDateTime> starts = SliceTimes::passes(slice.start);
            const QList<QDateTime> stops = SliceTimes::passes(slice.stop);
            const bool over =
                !starts.isEmpty() && starts.first() < to && (stops.isEmpty() || stops.last() > from);
            EXPECT_TRUE(!over || found.contains(slice.id))
                << "missed " << slice.start.toString().toStdString() << " to "
                << slice.stop.toString().toStdString();
        }
        if (i % 2 != 0)
            continue;
        // The same span removed, and its undo tried: refused where a reading of a row tracks some of it.
        const QString removedStart = sqlTime(from);
        const QString removedStop = sqlTime(to);
        const qint64 seconds = from.secsTo(to);
        bool tracked = false;
        for (const SliceTimes::Moments& span : SliceTimes::readings(removedStart, removedStop, seconds)) {
            for (const Stored& slice : every) {
                for (SliceTimes::Moments read :
                     SliceTimes::readings(slice.start, slice.stop, slice.elapsed)) {
                    if (!read.stop.isValid())
                        read.stop = now();
                    tracked = tracked || (counts(read) && counts(span) && read.start < span.stop &&
                                          span.start < read.stop);
                }
            }
        }
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "('%1', '%2', '%3')")
                        .arg(removedStart, removedStop)
                        .arg(seconds));
        const int removed = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        const HMSliceCopy copy = session->RemoveStoredSlice(removed);
        bool refused = false;
        try {
            session->PutBackRemoved(copy);
        } catch (const OVNotNow&) {
            refused = true;
        }
        EXPECT_EQ(refused, tracked);
        fileExecute(QStringLiteral("delete from time_slices where id = %1").arg(removed));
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

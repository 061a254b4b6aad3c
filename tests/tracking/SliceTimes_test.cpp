#include "TrackingFixture.h"
#include "platform/DateText.h"
#include "records/OVDatabase.h"
#include "support/LocalZone.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/SliceTimes.h"

namespace {

using SliceTimes::Fault;

class SliceTimesTest : public trackingtest::TrackingTest {};

// Rows as another program or a damaged file leaves them, each stored with the engine's own
// type (text, integer, REAL, NULL) and read back as every window reads it: through the slice's
// record and through the SQL the tag list's totals run. What cannot be read counts nothing and
// has its fault, and the file's sums and the slices they name agree with the record's reading
// row by row.
TEST_F(SliceTimesTest, EveryUnreadableKindCountsNothingAndIsTold)
{
    const struct {
        const char* start;
        const char* stop;
        const char* elapsed; // as SQL: a number, a quoted text or NULL
        Fault fault;
        qint64 seconds;
    } cases[] = {
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "3600", Fault::None, 3600},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "3600.9", Fault::None, 3600},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "'3600'", Fault::None, 3600},
        {"'2026-03-02 08:00:00'", "'2026-03-02'", "0", Fault::None, 0},
        {"'2026-03-02 08:00:00'", "'NULL'", "'NULL'", Fault::None, 0}, // running
        {"'2026-03-02 08:00:00'", "NULL", "NULL", Fault::None, 0},     // running, SQL NULLs
        // A time the clocks skip (Berlin, spring) still reads.
        {"'2026-03-29 02:30:00'", "'2026-03-29 04:00:00'", "1800", Fault::None, 1800},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "'abc'", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "'12abc'", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "NULL", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "'NULL'", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "''", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "1.0e19", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 09:00:00'", "9223372036854775807", Fault::Unreadable, 0},
        {"'2026-03-02 08:00:00'", "'2026-03-02 07:59:00'", "-60", Fault::Negative, 0},
        {"'2026-03-02 08:00:00'", "'garbage'", "3600", Fault::Unreadable, 0},
        {"'garbage'", "'2026-03-02 09:00:00'", "3600", Fault::Unreadable, 0},
        {"''", "'2026-03-02 09:00:00'", "3600", Fault::Unreadable, 0},
        {"'NULL'", "'NULL'", "'NULL'", Fault::Unreadable, 0},
        {"'2026-02-30 08:00:00'", "'2026-03-02 09:00:00'", "3600", Fault::Unreadable, 0},
    };
    const testsupport::LocalZone berlin("Europe/Berlin");
    Models::TimeSlicesModel();
    for (const auto& c : cases) {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "(%1, %2, %3)")
                        .arg(QLatin1String(c.start), QLatin1String(c.stop), QLatin1String(c.elapsed)));
    }
    const auto table = Models::TimeSlicesModel()->Table();
    const QList<QStringList> summed = fileRows(QStringLiteral("select id from time_slices order by id"));
    ASSERT_EQ(summed.size(), qsizetype(std::size(cases)));
    const auto sql = Models::Database()->connection();
    for (qsizetype i = 0; i < summed.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.start) + " " + c.stop + " " + c.elapsed);
        const auto slice =
            std::dynamic_pointer_cast<HMTimeSliceRecord>(table->getRecord(summed[i][0].toInt()));
        ASSERT_NE(slice, nullptr);
        const SliceTimes::Count counted = SliceTimes::count(*slice);
        EXPECT_EQ(counted.fault, c.fault);
        EXPECT_EQ(counted.seconds, c.seconds);
        const SliceTimes::Times times = SliceTimes::read(*slice);
        EXPECT_EQ(times.counted.fault, c.fault);
        EXPECT_EQ(times.counted.seconds, c.seconds);
        // What every window shows of it: nothing of its own time when it counts nothing, nor
        // while it runs.
        const QString shown = slice->formattedField(QStringLiteral("elapsed_time"));
        EXPECT_EQ(shown.isEmpty(), c.fault != Fault::None || counted.running) << shown.toStdString();
        EXPECT_EQ(counted.running, QByteArray(c.elapsed).contains("NULL") && c.fault == Fault::None);

        const auto rows = sql->sqlSelect(
            QStringLiteral("select counted_total(%1), uncounted_slices(%1) from time_slices where id = %2")
                .arg(QStringLiteral("slice_times(id, start_time, stop_time, elapsed_time)"))
                .arg(slice->id()));
        ASSERT_TRUE(rows && !rows->eof()) << sql->errorMessage().toStdString();
        EXPECT_EQ(rows->text(0), QString::number(c.seconds));
        EXPECT_EQ(rows->text(1), c.fault == Fault::None
                                     ? QString()
                                     : QStringLiteral("%1:%2").arg(slice->id()).arg(int(c.fault)));
    }
}

// Stored dates: none, a date (the stored form, a bare day, a skipped hour, the ISO form a
// list's cell holds), or text that is no date. As a last use, the file's SQL gives back a
// readable stop as the file holds it in the stored form, another in the stored form of the
// moment it reads as, and nothing for the rest.
TEST_F(SliceTimesTest, StoredDatesReadAsNoneADateOrUnreadable)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        QVariant stored;
        const char* read;              // the stored form of the moment; "" for none; "?" for unreadable
        const char* lastUse = nullptr; // where it is not the same as read
    } cases[] = {
        {QVariant(), ""},
        {QStringLiteral(""), ""},
        {QStringLiteral("NULL"), ""},
        {QStringLiteral("null"), ""},
        {QStringLiteral("2026-03-02 08:00:00"), "2026-03-02 08:00:00"},
        {QStringLiteral("2026-03-02"), "2026-03-02 00:00:00"},
        {QStringLiteral("2026-03-29 02:30:00"), "2026-03-29 03:30:00", "2026-03-29 02:30:00"},
        {QStringLiteral("2026-03-02T08:00:00.000"), "2026-03-02 08:00:00"},
        // Another program's times in UTC or at an offset: on the local clock.
        {QStringLiteral("2026-03-02T08:00:00Z"), "2026-03-02 09:00:00"},
        {QStringLiteral("2026-03-02T10:00:00+03:00"), "2026-03-02 08:00:00"},
        {QDateTime(QDate(2026, 3, 2), QTime(8, 0)), "2026-03-02 08:00:00"},
        {QStringLiteral("garbage"), "?"},
        {QStringLiteral("2026-13-02 08:00:00"), "?"},
        {QStringLiteral("2026-03-02 25:00:00"), "?"},
        {QDateTime(), "?"},
    };
    Models::Database();
    const auto sql = Models::Database()->connection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        const SliceTimes::Date read = SliceTimes::readDate(c.stored);
        const QString expected = QString::fromLatin1(c.read);
        EXPECT_EQ(read.unreadable, expected == QLatin1String("?"));
        EXPECT_EQ(read.when.isValid() ? platform::DateText::sqlDateTime(read.when) : QString(),
                  read.unreadable ? QString() : expected);
        if (c.stored.typeId() != QMetaType::QString)
            continue;
        const auto rows = sql->sqlSelect(
            QStringLiteral("select last_use(slice_times(1, NULL, '%1', NULL))").arg(c.stored.toString()));
        ASSERT_TRUE(rows && !rows->eof()) << sql->errorMessage().toStdString();
        EXPECT_EQ(rows->text(0),
                  !read.when.isValid() ? QString() : QString::fromLatin1(c.lastUse ? c.lastUse : c.read));
    }
}

// A stored time the clocks showed twice names both passes in whatever form it was stored,
// unless it says its offset; each is read once, as the moment it is, wherever it is read.
TEST_F(SliceTimesTest, ATimeOfTheRepeatedHourNamesBothPassesInEveryFormWithoutAnOffset)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        const char* stored;
        int passes;
    } cases[] = {
        {"2026-10-25 02:30:00", 2}, {"2026-10-25T02:30:00", 2},       {"2026-10-25T02:30:00.500", 2},
        {"2026-10-25 02:30", 2},    {"2026-10-25T02:30:00+01:00", 1}, {"2026-10-25T00:30:00Z", 1},
        {"2026-10-25T03:30:00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QVariant stored = QString::fromLatin1(c.stored);
        const QList<QDateTime> passes = SliceTimes::passes(stored);
        ASSERT_EQ(passes.size(), c.passes);
        // Read alone, it is the first of them.
        EXPECT_EQ(SliceTimes::readDate(stored).when, passes.constFirst());
        if (c.passes == 2) {
            EXPECT_EQ(passes[1].toSecsSinceEpoch() - passes[0].toSecsSinceEpoch(), 3600);
        }
    }
}

// A tag's total adds up what its slices count, exactly, up to the largest count of seconds;
// from 2^63 s on it is no time but its digits, and the slices that count nothing are named
// once each, however many totals name them.
TEST_F(SliceTimesTest, GroupTotalsAreExactUpToTheLargestCountAndNameTheirUncountedSlices)
{
    // 2^63 - 1024: the largest elapsed time a slice counts whole.
    const QString largest = QStringLiteral("9223372036854774784");
    const struct {
        QStringList elapsed;
        const char* total; // "" for NULL
    } cases[] = {
        {{}, ""},
        {{"3600", "60", "'abc'", "-5"}, "3660"},
        {{largest, "1023"}, "9223372036854775807"},
        {{largest, "1023", "1"}, "9223372036854775808"},
        {{largest, largest, largest}, "27670116110564324352"},
    };
    Models::TimeSlicesModel();
    const auto sql = Models::Database()->connection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed.join(QLatin1Char(' ')).toStdString());
        fileExecute(QStringLiteral("delete from time_slices"));
        for (const QString& elapsed : c.elapsed)
            fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                       "('2026-03-02 08:00:00', '2026-03-02 09:00:00', %1)")
                            .arg(elapsed));
        // A join that finds no slice gives a row of NULLs, which is none.
        const auto rows = sql->sqlSelect(QStringLiteral(
            "select counted_total(slice_times(time_slices.id, start_time, stop_time, elapsed_time)) from "
            "(select 1) left join time_slices"));
        ASSERT_TRUE(rows && !rows->eof()) << sql->errorMessage().toStdString();
        EXPECT_EQ(rows->text(0), QString::fromLatin1(c.total));
    }

    SliceTimes::Total total;
    total.add(largest.toLongLong());
    total.add(1023);
    EXPECT_EQ(total.whole(), std::optional<qint64>(std::numeric_limits<qint64>::max()));
    total.add(1);
    EXPECT_EQ(total.whole(), std::nullopt);
    EXPECT_EQ(total.text(), QStringLiteral("9223372036854775808"));

    const SliceTimes::Tally tally = SliceTimes::uncountedIn({"7:1 9:2", "9:2 12:1", "garbage"});
    EXPECT_EQ(tally.unreadable, 2);
    EXPECT_EQ(tally.negative, 1);
}

} // namespace

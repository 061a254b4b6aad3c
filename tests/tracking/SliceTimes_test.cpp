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
// has its fault, and the file's sums agree with the record's reading row by row.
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
            QStringLiteral(
                "select counted_seconds(start_time, stop_time, elapsed_time), uncounted(start_time, "
                "stop_time, elapsed_time) from time_slices where id = %1")
                .arg(slice->id()));
        ASSERT_TRUE(rows && !rows->eof()) << sql->errorMessage().toStdString();
        EXPECT_EQ(rows->text(0).toLongLong(), c.seconds);
        EXPECT_EQ(rows->text(1).toInt(), int(c.fault));
    }
}

// Stored dates: none, a date (the stored form, a bare day, a skipped hour, the ISO form a
// list's cell holds), or text that is no date. The readable ones give the file's own text
// back through readable_time, in the stored form of the moment they read as.
TEST_F(SliceTimesTest, StoredDatesReadAsNoneADateOrUnreadable)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        QVariant stored;
        const char* read; // the stored form of the moment; "" for none; "?" for unreadable
    } cases[] = {
        {QVariant(), ""},
        {QStringLiteral(""), ""},
        {QStringLiteral("NULL"), ""},
        {QStringLiteral("null"), ""},
        {QStringLiteral("2026-03-02 08:00:00"), "2026-03-02 08:00:00"},
        {QStringLiteral("2026-03-02"), "2026-03-02 00:00:00"},
        {QStringLiteral("2026-03-29 02:30:00"), "2026-03-29 03:30:00"},
        {QStringLiteral("2026-03-02T08:00:00.000"), "2026-03-02 08:00:00"},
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
        const auto rows =
            sql->sqlSelect(QStringLiteral("select readable_time('%1')").arg(c.stored.toString()));
        ASSERT_TRUE(rows && !rows->eof()) << sql->errorMessage().toStdString();
        EXPECT_EQ(rows->text(0), read.when.isValid() ? expected : QString());
    }
}

} // namespace

#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "support/LocalZone.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;

namespace {

class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    const QDateTime thursday{QDate(2009, 3, 5), QTime(14, 7, 9)};
};

TEST_F(DateTextTest, DisplayTextsFollowTheLocaleFormats)
{
    EXPECT_EQ(DateText::abbreviatedDate(thursday), QStringLiteral("Thu, Mar 5, 2009"));
    EXPECT_EQ(DateText::shortDate(thursday), QStringLiteral("3/5/09"));
    EXPECT_EQ(DateText::shortTime(thursday).simplified(), QStringLiteral("2:07 PM"));
    EXPECT_EQ(DateText::longTime(thursday).simplified(), QStringLiteral("2:07:09 PM"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateText::shortDate(thursday), QStringLiteral("05.03.09"));
    EXPECT_EQ(DateText::longTime(thursday), QStringLiteral("14:07:09"));
    EXPECT_TRUE(DateText::abbreviatedDate(thursday).contains(QStringLiteral("2009")));
}

TEST_F(DateTextTest, TypedDatesReadInTheLocalesFormsAndWithTheMonthsName)
{
    const QDate ides(2008, 3, 15);
    const struct {
        const char* locale;
        const char* text;
        QDate date;
    } cases[] = {
        {"en_US", "3/15/08", ides},
        {"en_US", "3/15/2008", ides},
        {"en_US", "Saturday, March 15, 2008", ides},
        {"en_US", "Sat, Mar 15, 2008", ides},
        {"en_US", "March 15, 2008", ides},
        {"en_US", "Mar 15, 2008", ides},
        {"en_US", "15 March 2008", ides},
        {"en_US", "15 mar 2008", ides},
        {"en_US", "  march   15 2008 ", ides},
        {"en_US", "Saturday 15 March 2008", ides},
        {"en_US", "2008-03-15", ides},
        {"en_US", "2008-3-15", ides},
        {"en_US", "2008-3-5", QDate(2008, 3, 5)},
        {"C", "15 Mar 2008", ides},
        {"C", "Saturday, 15 March 2008", ides},
        {"C", "15 March 2008", ides},
        {"C", "March 15, 2008", ides},
        {"C", "Mar 15, 2008", ides},
        {"C", "2008-3-15", ides},
        {"de_DE", "15.03.08", ides},
        {"de_DE", "Samstag, 15. März 2008", ides},
        {"de_DE", "15. März 2008", ides},
        {"de_DE", "15 März 2008", ides},
        {"de_DE", "2008-03-15", ides},
        // Not dates: a weekday that is not the date's, days and months that do not exist.
        {"en_US", "Friday, March 15, 2008", QDate()},
        {"en_US", "March 32, 2008", QDate()},
        {"en_US", "31/02/2009", QDate()},
        {"en_US", "2008-13-1", QDate()},
        {"en_US", "Marchember 15, 2008", QDate()},
        {"en_US", "NULL", QDate()},
        {"en_US", "", QDate()},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const auto parsed = DateText::parseDate(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed ? parsed->date() : QDate(), c.date) << c.locale << " " << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->time(), QTime(0, 0)) << c.text;
        }
    }
}

TEST_F(DateTextTest, SqlDateTimeRoundTripsAndRefusesOtherText)
{
    EXPECT_EQ(DateText::sqlDateTime(thursday), QStringLiteral("2009-03-05 14:07:09"));
    EXPECT_EQ(DateText::fromSqlDateTime(QStringLiteral("2009-03-05 14:07:09")), thursday);
    EXPECT_EQ(DateText::fromSqlDateTime(QStringLiteral("2009-03-05")),
              QDateTime(QDate(2009, 3, 5), QTime(0, 0)));
    for (const char* bad : {"", "NULL", "2009-13-05 00:00:00", "05.03.2009", "2009-03-05 25:00:00"})
        EXPECT_THROW(DateText::fromSqlDateTime(QString::fromLatin1(bad)), UnsupportedFormatException) << bad;
}

// Where the clocks jump from 00:00 to 01:00 a typed day reads as its first moment, not as
// a date that is no date.
TEST_F(DateTextTest, ATypedDayWithoutMidnightReadsAsItsFirstMoment)
{
    const testsupport::LocalZone santiago("America/Santiago");
    for (const char* typed : {"9/7/25", "9/7/2025", "2025-09-07"}) {
        const auto read = DateText::parseDate(QString::fromLatin1(typed));
        ASSERT_TRUE(read.has_value()) << typed;
        EXPECT_EQ(DateText::sqlDateTime(*read), QStringLiteral("2025-09-07 01:00:00")) << typed;
    }
}

// A stored time in the hour the local clocks skip (written in another zone, or before the
// zone's rules changed) still reads as a moment, as far past the jump as it lies past the
// last time before it.
TEST_F(DateTextTest, AStoredTimeTheClocksSkipReadsForward)
{
    const struct {
        const char* zone;
        const char* stored;
        const char* read;
    } cases[] = {
        {"America/New_York", "2026-03-08 02:30:00", "2026-03-08 03:30:00"},
        {"America/New_York", "2026-03-08 02:00:00", "2026-03-08 03:00:00"},
        {"Europe/Berlin", "2026-03-29 02:59:59", "2026-03-29 03:59:59"},
        {"America/Santiago", "2025-09-07 00:00:00", "2025-09-07 01:00:00"},
        {"America/Santiago", "2025-09-07", "2025-09-07 01:00:00"},
        {"Africa/Cairo", "2024-04-26 00:30:00", "2024-04-26 01:30:00"},
        {"America/Asuncion", "2024-10-06 00:00:00", "2024-10-06 01:00:00"},
        // Around the jump nothing moves.
        {"America/New_York", "2026-03-08 01:59:59", "2026-03-08 01:59:59"},
        {"America/New_York", "2026-03-08 03:00:00", "2026-03-08 03:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stored);
        const testsupport::LocalZone zone(c.zone);
        const QDateTime read = DateText::fromSqlDateTime(QString::fromLatin1(c.stored));
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(DateText::sqlDateTime(read), QString::fromLatin1(c.read));
    }
    const testsupport::LocalZone newYork("America/New_York");
    EXPECT_EQ(DateText::fromSqlDateTime(QStringLiteral("2026-03-08 02:30:00")).toSecsSinceEpoch(),
              QDateTime(QDate(2026, 3, 8), QTime(7, 30), Qt::UTC).toSecsSinceEpoch());
    for (const char* bad : {"2026-03-08 02:30", "2026-03-08T02:30:00", "2026-03-08 02:30:00x"})
        EXPECT_THROW(DateText::fromSqlDateTime(QString::fromLatin1(bad)), UnsupportedFormatException) << bad;
}

// The stored form is read by its digits, at a twentieth of the cost of Qt's reading by the
// format; every text must read as that reading gives it: in the hours the clocks skip (as far
// past the jump as the text lies past the last time before it), in the hours they repeat, and
// in every other shape, which still goes the old way.
namespace {

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// What reading by the format gave, told without the program's own code: Qt's reading of the
// format; for a wall time the clocks skip, the last moment before the jump moved on by as much
// as the text lies past it; a bare day's first moment; or nothing.
std::optional<QDateTime> formatReading(const QString& text)
{
    const QDateTime read = QDateTime::fromString(text, kStoredFormat);
    if (read.isValid())
        return read;
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (text.size() == 19 && text.at(10) == u' ' && day.isValid() && time.isValid()) {
        const QDateTime wall(day, time, Qt::UTC);
        QDateTime before = wall;
        do
            before = before.addSecs(-60);
        while (!QDateTime(before.date(), before.time()).isValid());
        while (QDateTime(before.addSecs(1).date(), before.addSecs(1).time()).isValid())
            before = before.addSecs(1);
        return QDateTime(before.date(), before.time()).addSecs(before.secsTo(wall));
    }
    const QDate bare = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (bare.isValid())
        return bare.startOfDay();
    return std::nullopt;
}

} // namespace

TEST_F(DateTextTest, StoredTextsReadByTheirDigitsAsByTheFormatInEveryZone)
{
    struct Zone {
        const char* name;
        QList<QDate> jumps; // the days whose clocks jump, each read from the evening before
    };
    const QList<Zone> zones = {
        {"Europe/Berlin", {QDate(2026, 3, 29), QDate(2026, 10, 25)}},
        {"America/Santiago", {QDate(2025, 9, 7), QDate(2025, 4, 6)}},
        {"America/Nuuk", {QDate(2025, 3, 29), QDate(2025, 10, 25)}},
        {"Africa/Cairo", {QDate(2025, 4, 25), QDate(2025, 10, 31)}},
        {"Australia/Lord_Howe", {QDate(2025, 10, 5), QDate(2025, 4, 6)}},
        {"Pacific/Apia", {QDate(2011, 12, 30)}},
        {"Asia/Kathmandu", {QDate(1986, 1, 1)}},
        {"America/New_York", {QDate(2026, 3, 8), QDate(2026, 11, 1)}},
        {"UTC", {QDate(2026, 3, 29)}},
    };
    const QStringList otherShapes = {
        "2026-3-5 9:05:00",
        "2026-03-05 9:05:00",
        " 2026-03-05 09:05:00",
        "2026-03-05 09:05:00 ",
        "2026-03-05T09:05:00",
        "2026-03-05",
        "2026-3-5",
        "2026-03-05 09:05",
        "2026-03-05 09:05:00x",
        "+026-03-05 09:05:00",
        "2026-03-05  9:05:00",
        "0000-01-01 00:00:00",
        "0001-01-01 00:00:00",
        "9999-12-31 23:59:59",
        "2024-02-29 12:00:00",
        "2023-02-29 12:00:00",
        "2026-04-31 12:00:00",
        "2026-00-10 12:00:00",
        "2026-01-00 12:00:00",
        "2026-01-10 24:00:00",
        "2026-01-10 23:60:00",
        "2026-01-10 23:59:60",
        "",
        "NULL",
        "garbage",
        "2026-03-05 09:05:00.000",
        QStringLiteral("\u0662\u0660\u0662\u0666-03-05 09:05:00"),
    };
    int texts = 0;
    for (const Zone& zone : zones) {
        const testsupport::LocalZone local(zone.name);
        QStringList table = otherShapes;
        for (const QDate& jump : zone.jumps) {
            const QDateTime first(jump.addDays(-1), QTime(20, 0), Qt::UTC);
            for (int minutes = 0; minutes <= 32 * 60; minutes += 10)
                table << first.addSecs(minutes * 60).toString(kStoredFormat);
            for (const char* time : {"23:59:59", "00:00:00", "00:30:17", "01:59:59", "02:00:00", "02:30:00",
                                     "02:59:59", "03:00:00", "22:59:59", "23:00:00"}) {
                for (const QDate& day : {jump.addDays(-1), jump})
                    table << day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
            }
        }
        for (const QString& text : std::as_const(table)) {
            SCOPED_TRACE(std::string(zone.name) + " \"" + text.toStdString() + "\"");
            ++texts;
            const std::optional<QDateTime> expected = formatReading(text);
            std::optional<QDateTime> read;
            try {
                read = DateText::fromSqlDateTime(text);
            } catch (const UnsupportedFormatException&) {
            }
            ASSERT_EQ(read.has_value(), expected.has_value());
            // A text told to be of the stored form always reads.
            EXPECT_TRUE(read || !DateText::isStoredForm(text));
            if (!read)
                continue;
            EXPECT_EQ(read->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch());
            EXPECT_EQ(read->timeSpec(), expected->timeSpec());
            EXPECT_EQ(read->offsetFromUtc(), expected->offsetFromUtc());
        }
    }
    EXPECT_GT(texts, 2000);
}

TEST_F(DateTextTest, DayOfWeekCountsFromSundayAndTotalSecondsMeasureDifferences)
{
    EXPECT_EQ(DateText::dayOfWeek(QDateTime(QDate(2009, 3, 1), QTime(12, 0))), 1); // Sunday
    EXPECT_EQ(DateText::dayOfWeek(thursday), 5);
    EXPECT_EQ(DateText::dayOfWeek(QDateTime(QDate(2009, 3, 7), QTime(12, 0))), 7); // Saturday

    const QDateTime later = thursday.addSecs(86400);
    EXPECT_DOUBLE_EQ(DateText::totalSeconds(later) - DateText::totalSeconds(thursday), 86400.0);
    EXPECT_EQ(DateText::fromTotalSeconds(DateText::totalSeconds(thursday)), thursday);
}

TEST_F(DateTextTest, NowComesFromTheInstalledClock)
{
    auto clock = std::make_shared<VirtualClock>(thursday);
    Clock::install(clock);
    clock->advance(61'000);
    EXPECT_EQ(DateText::now(), thursday.addSecs(61));
    Clock::install(nullptr);
}

} // namespace

/*
 * Tests OVDate's display formats, its relative day naming, SQL and RFC 822 reading, and RFC 822
 * writing. Every test runs with the default locale set to US English and a virtual clock installed
 * at Wednesday 11 March 2009, 10:30, so "today" and every weekday name are fixed. ZonedDate
 * replaces the zone offset with a value the test chooses, which keeps the written zone independent
 * of the machine. Cases that depend on clock changes also switch the local zone through a
 * LocalZone object scoped to one case.
 */
#include "core/OVDate.h"
#include "platform/DateText.h"
#include "platform/RuntimeException.h"
#include "platform/VirtualClock.h"
#include "support/LocalZone.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A date whose zone offset the test chooses.
class ZonedDate final : public OVDate {
public:
    // The offset is in seconds east of UTC: -5 * 3600 is five hours behind and is written as "-5".
    ZonedDate(std::shared_ptr<QDateTime> date, int offsetSeconds)
        : OVDate(std::move(date)), m_offset(offsetSeconds)
    {
    }
    using OVDate::timezoneCode;

protected:
    // RFC822() and timezoneCode() get their zone from this override, so the constructor argument
    // alone decides the zone they write.
    int gmtOffsetSeconds() const override { return m_offset; }

private:
    int m_offset;
};

class OVDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected strings use English day and month names and AM/PM, so the locale must be
        // fixed before any date is shown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::Clock::install(clock);
    }
    void TearDown() override
    {
        // Uninstalling the clock and restoring the system locale keeps these settings from
        // reaching tests that run later.
        platform::Clock::install(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    static std::shared_ptr<QDateTime> at(QDate day, QTime time)
    {
        return std::make_shared<QDateTime>(day, time);
    }
    // simplified() collapses runs of whitespace, so only the words and their order are compared.
    QString shown(const std::shared_ptr<QDateTime>& date, int format) const
    {
        OVDate d(date);
        d.setFormat(format);
        return d.toString().simplified();
    }

    // Wednesday 11 March 2009, 10:30.
    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2009, 3, 11), QTime(10, 30)));
    const std::shared_ptr<QDateTime> thursday = at(QDate(2009, 3, 5), QTime(14, 7, 9));
};

TEST_F(OVDateTest, FormatsShowTheDateInTheirForms)
{
    // Format 0 gives the short date, 1 the relative form, 2 the SQL-style text, 3 the date with
    // the time, and 4 the weekday with seconds. Format 7 gives an empty string, and a null date
    // gives "Unknown date" for each format in the loop.
    EXPECT_EQ(shown(thursday, 0), QStringLiteral("Thu, Mar 5, 2009"));
    EXPECT_EQ(shown(thursday, 1), QStringLiteral("Thursday, 2:07 PM"));
    EXPECT_EQ(shown(thursday, 2), QStringLiteral("2009-03-05 14:07:09"));
    EXPECT_EQ(shown(thursday, 3), QStringLiteral("Thu, Mar 5, 2009 2:07 PM"));
    EXPECT_EQ(shown(thursday, 4), QStringLiteral("Thursday, 2:07:09 PM"));
    EXPECT_EQ(shown(thursday, 7), QString());
    for (int format : {0, 1, 2, 4, 7})
        EXPECT_EQ(shown(nullptr, format), QStringLiteral("Unknown date"));
    // A default-constructed OVDate takes the installed clock's current time.
    EXPECT_EQ(OVDate().date()->toString(), clock->now().toString()) << "a new date is now";
}

TEST_F(OVDateTest, RelativeFormNamesTodayYesterdayAndThePastWeek)
{
    // 604800 seconds is seven days. At 604800 - 1 seconds back the date is Wednesday 4 March at
    // 00:00:01, shown as "12:00 AM" and still named by its weekday. Exactly seven days back falls
    // outside the past week and gets the full date. A date after today (1 January 2010) is shown
    // with only its weekday.
    const QDateTime startOfToday(QDate(2009, 3, 11), QTime(0, 0));
    const struct {
        QDateTime date;
        const char* expected;
    } cases[] = {
        {startOfToday.addSecs(60), "Today, 12:01 AM"},
        {startOfToday.addSecs(-60), "Yesterday, 11:59 PM"},
        {startOfToday.addSecs(-604800 + 1), "Wednesday, 12:00 AM"},
        {startOfToday.addSecs(-604800), "Wed, Mar 4, 2009, 12:00 AM"},
        {QDateTime(QDate(2010, 1, 1), QTime(9, 0)), "Friday, 9:00 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(std::make_shared<QDateTime>(c.date), 1), QString::fromLatin1(c.expected))
            << c.expected;
}

// Yesterday is the calendar day before today, and the past week the seven days before, also
// when a day between has 23 or 25 hours.
TEST_F(OVDateTest, YesterdayIsTheDayBeforeAlsoWhenTheClocksJump)
{
    const struct {
        const char* zone;
        QDate today;
        QTime now;
        QDate shownDay;
        QTime shownTime;
        const char* expected;
    } cases[] = {
        {"Europe/Berlin", QDate(2026, 10, 25), QTime(23, 30), QDate(2026, 10, 24), QTime(10, 0),
         "Yesterday, 10:00 AM"},
        {"America/Nuuk", QDate(2025, 3, 30), QTime(0, 30), QDate(2025, 3, 29), QTime(10, 0),
         "Yesterday, 10:00 AM"},
        {"America/Nuuk", QDate(2025, 3, 30), QTime(0, 30), QDate(2025, 3, 28), QTime(10, 0),
         "Friday, 10:00 AM"},
        {"America/Santiago", QDate(2025, 9, 14), QTime(0, 30), QDate(2025, 9, 7), QTime(10, 0),
         "Sunday, 10:00 AM"},
        {"America/Santiago", QDate(2025, 9, 14), QTime(0, 30), QDate(2025, 9, 6), QTime(23, 30),
         "Sat, Sep 6, 2025, 11:30 PM"},
    };
    // In each case "today" and the shown time are read in that case's zone. Seven days before 14
    // September is Sunday 7 September, which is still named by its weekday, while 6 September at
    // 23:30 gets the full date.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.expected);
        const testsupport::LocalZone zone(c.zone);
        clock->setWallClock(QDateTime(c.today, c.now));
        EXPECT_EQ(shown(at(c.shownDay, c.shownTime), 1), QString::fromLatin1(c.expected));
    }
}

// parseSQL writes into the QDateTime the caller shares, so the caller's own pointer sees 08:15.
// Because the clock says 11 March, format 1 then calls it "Today".
TEST_F(OVDateTest, ParseSqlChangesTheSharedDate)
{
    auto date = std::make_shared<QDateTime>();
    OVDate d(date);
    d.parseSQL(QStringLiteral("2009-03-11 08:15:00"));
    EXPECT_EQ(*date, QDateTime(QDate(2009, 3, 11), QTime(8, 15)));
    d.setFormat(1);
    EXPECT_EQ(d.toString().simplified(), QStringLiteral("Today, 8:15 AM"));
    // Text that is not SQL date-time form raises UnsupportedFormatException, and a null date
    // raises NilObjectException.
    EXPECT_THROW(d.parseSQL(QStringLiteral("yesterday")), platform::UnsupportedFormatException);
    EXPECT_THROW(OVDate(nullptr).parseSQL(QStringLiteral("2009-03-11 08:15:00")),
                 platform::NilObjectException);
}

// Each case starts from 1 January 2000 at 06:06:06. The weekday, the comma after it and the zone
// suffix are all optional. Two-digit years 60 and above land in the 1900s, and 59 lands in 2059. A
// one-digit hour is still found, but only the date changes and the held time "keep" stays. Text
// without a time is not found and leaves the date untouched.
TEST_F(OVDateTest, Rfc822TextIsReadLeniently)
{
    const QTime keep(6, 6, 6);
    const struct {
        const char* text;
        bool found;
        QDateTime expected;
    } cases[] = {
        {"Thu, 05 Mar 2009 14:07:09 +0000", true, QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))},
        {"Thu 5 Mar 2009 14:07:09 -5", true, QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))},
        {"Thursday, 5 Mar 2009 10:00:00", true, QDateTime(QDate(2009, 3, 5), QTime(10, 0))},
        {"5 Mar 99 10:00:00", true, QDateTime(QDate(1999, 3, 5), QTime(10, 0))},
        {"5 Mar 60 10:00:00", true, QDateTime(QDate(1960, 3, 5), QTime(10, 0))},
        {"5 Mar 59 10:00:00", true, QDateTime(QDate(2059, 3, 5), QTime(10, 0))},
        {"5 Mar 2009 9:05:00", true, QDateTime(QDate(2009, 3, 5), keep)},
        {"5 Mar 2009", false, QDateTime(QDate(2000, 1, 1), keep)},
        {"no date here", false, QDateTime(QDate(2000, 1, 1), keep)},
    };
    for (const auto& c : cases) {
        auto date = at(QDate(2000, 1, 1), keep);
        OVDate d(date);
        EXPECT_EQ(d.parseRFC822(QString::fromLatin1(c.text)), c.found) << c.text;
        EXPECT_EQ(*date, c.expected) << c.text;
    }
    // With a null date, unmatched text returns false without throwing, while matched text raises
    // NilObjectException.
    EXPECT_FALSE(OVDate(nullptr).parseRFC822(QStringLiteral("no date")));
    EXPECT_THROW(OVDate(nullptr).parseRFC822(QStringLiteral("5 Mar 2009 10:00:00")),
                 platform::NilObjectException);
}

// The wall time read names the moment its SQL text names, whatever the date held before: a
// time the clocks skip lies past their jump, and a date held at the offset of an hour Almaty
// repeats lends that offset to no other day.
TEST_F(OVDateTest, Rfc822TextNamesTheMomentItsSqlTextNames)
{
    const struct {
        const char* zone;
        qint64 heldBefore; // seconds since the Unix epoch
        const char* text;
        const char* sql;
    } cases[] = {
        {"Europe/Berlin", 1'767'225'600, "29 Mar 2026 02:30:00", "2026-03-29 02:30:00"},
        {"Asia/Almaty", 1'709'227'800, "10 Jun 2025 08:00:00", "2025-06-10 08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const testsupport::LocalZone zone(c.zone);
        // heldBefore is in seconds, and heldMoment takes milliseconds, hence the factor of 1000.
        auto date = std::make_shared<QDateTime>(platform::DateText::heldMoment(c.heldBefore * 1000));
        EXPECT_TRUE(OVDate(date).parseRFC822(QString::fromLatin1(c.text)));
        const QDateTime expected = platform::DateText::fromSqlDateTime(QString::fromLatin1(c.sql));
        // The epoch seconds catch a wrong offset, and the SQL text catches a wrong wall time.
        EXPECT_EQ(date->toSecsSinceEpoch(), expected.toSecsSinceEpoch());
        EXPECT_EQ(platform::DateText::sqlDateTime(*date), platform::DateText::sqlDateTime(expected));
    }
}

TEST_F(OVDateTest, Rfc822TextIsWrittenWithTheZoneInWholeHours)
{
    // RFC822() writes the weekday without a comma, the day without a leading zero, the time on a
    // 12-hour clock, and the zone in hours.
    EXPECT_EQ(ZonedDate(thursday, -5 * 3600).RFC822().simplified(),
              QStringLiteral("Thu 5 Mar 2009 2:07:09 PM -5"));
    // 19800 seconds is 5.5 hours and gives 5, and -12600 is -3.5 hours and gives -3, so a half
    // hour is dropped toward zero.
    EXPECT_EQ(ZonedDate(thursday, 19800).timezoneCode(), 5);
    EXPECT_EQ(ZonedDate(thursday, -12600).timezoneCode(), -3);

    auto date = at(QDate(2000, 1, 1), QTime(0, 0));
    ZonedDate written(thursday, 0);
    // Removing " PM" leaves text the reader accepts. Its hour "2" is a single digit, so only the
    // date is compared after the round trip.
    EXPECT_TRUE(OVDate(date).parseRFC822(written.RFC822().replace(QStringLiteral(" PM"), QString())));
    EXPECT_EQ(date->date(), thursday->date());
    EXPECT_THROW(OVDate(nullptr).RFC822(), platform::NilObjectException);
}

TEST_F(OVDateTest, MonthAbbreviationsGiveTheirNumbers)
{
    // Only three-letter abbreviations map to 1 through 12. A full month name or an empty string
    // gives 0.
    const OVDate d;
    EXPECT_EQ(d.getMonthAsDigit(QStringLiteral("Jan")), 1);
    EXPECT_EQ(d.getMonthAsDigit(QStringLiteral("Dec")), 12);
    EXPECT_EQ(d.getMonthAsDigit(QStringLiteral("December")), 0);
    EXPECT_EQ(d.getMonthAsDigit(QString()), 0);
}

} // namespace

#include "ZoneClock.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "support/LocalZone.h"

#include <QTimeZone>
#include <cstdio>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Days that lack their midnight, lack their 23:59:59 or hold an hour twice: each begins at its
// first valid moment, ends at the last whole second before the next one begins, and between the
// two lies every second of the day and nothing of another.
TEST(LocalDayTest, ADayRunsFromItsFirstValidMomentToTheSecondBeforeTheNextDay)
{
    const struct {
        const char* zone;
        QDate day;
        const char* first;
        const char* last;
        qint64 seconds; // from the first moment to the last
    } cases[] = {
        {"Europe/Berlin", QDate(2026, 12, 15), "2026-12-15 00:00:00", "2026-12-15 23:59:59", 86'399},
        {"America/Santiago", QDate(2025, 9, 7), "2025-09-07 01:00:00", "2025-09-07 23:59:59", 82'799},
        {"America/Santiago", QDate(2025, 9, 6), "2025-09-06 00:00:00", "2025-09-06 23:59:59", 86'399},
        {"Africa/Cairo", QDate(2025, 4, 25), "2025-04-25 01:00:00", "2025-04-25 23:59:59", 82'799},
        {"America/Nuuk", QDate(2025, 3, 29), "2025-03-29 00:00:00", "2025-03-29 22:59:59", 82'799},
        {"America/Nuuk", QDate(2025, 3, 30), "2025-03-30 00:00:00", "2025-03-30 23:59:59", 86'399},
        {"Europe/Berlin", QDate(2026, 10, 25), "2026-10-25 00:00:00", "2026-10-25 23:59:59", 89'999},
        // Midnight comes twice: the day begins at the first, and ends at the last 23:59:59 where
        // the evening comes twice.
        {"Atlantic/Azores", QDate(2025, 10, 26), "2025-10-26 00:00:00", "2025-10-26 23:59:59", 89'999},
        {"America/Havana", QDate(2025, 11, 2), "2025-11-02 00:00:00", "2025-11-02 23:59:59", 89'999},
        {"America/Santiago", QDate(2025, 4, 5), "2025-04-05 00:00:00", "2025-04-05 23:59:59", 89'999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        const testsupport::LocalZone zone(c.zone);
        const QDateTime first = LocalDay::first(c.day);
        const QDateTime last = LocalDay::last(c.day);
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(last.isValid());
        EXPECT_EQ(DateText::sqlDateTime(first), QString::fromLatin1(c.first));
        EXPECT_EQ(DateText::sqlDateTime(last), QString::fromLatin1(c.last));
        EXPECT_EQ(first.secsTo(last), c.seconds);
        EXPECT_EQ(first.addSecs(-1).date(), c.day.addDays(-1));
        EXPECT_EQ(last.addSecs(1).date(), c.day.addDays(1));
    }
    EXPECT_FALSE(LocalDay::first(QDate()).isValid());
    EXPECT_FALSE(LocalDay::last(QDate()).isValid());
}

// A day the clocks skip whole is a range that holds nothing, between the days around it, and
// never no limit at all. Its limits show that day, and are stored under it: read back as limits,
// the range still holds nothing.
TEST(LocalDayTest, ADaySkippedWholeIsAnEmptyRangeBetweenItsNeighbours)
{
    const testsupport::LocalZone apia("Pacific/Apia");
    const QDate skipped(2011, 12, 30);
    const QDateTime first = LocalDay::first(skipped);
    const QDateTime last = LocalDay::last(skipped);
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(last.secsTo(first), 1);
    EXPECT_EQ(first, LocalDay::first(skipped.addDays(1)));
    EXPECT_EQ(last, LocalDay::last(skipped.addDays(-1)));
    EXPECT_EQ(first.date(), skipped);
    EXPECT_EQ(last.date(), skipped);
    EXPECT_EQ(DateText::sqlDateTime(first), QStringLiteral("2011-12-30 00:00:00"));
    EXPECT_EQ(DateText::sqlDateTime(last), QStringLiteral("2011-12-30 23:59:59"));
    EXPECT_EQ(LocalDay::startFromText(DateText::sqlDateTime(first)), first);
    EXPECT_EQ(LocalDay::endFromText(DateText::sqlDateTime(last)), last);
    EXPECT_EQ(LocalDay::endFromText(DateText::sqlDateTime(last)).date(), skipped);
    // As texts too: nothing stored lies at or after the first and at or before the last.
    EXPECT_EQ(LocalDay::firstTextFrom(first), DateText::sqlDateTime(first));
    EXPECT_LT(DateText::sqlDateTime(LocalDay::last(skipped.addDays(-1))), LocalDay::firstTextFrom(first));
    EXPECT_LT(DateText::sqlDateTime(last), DateText::sqlDateTime(LocalDay::first(skipped.addDays(1))));
}

// A stored limit read back stays on the day its text names: an end the clocks skip (23:30
// where 23:00 jumps to the next day) is the day's last moment, not one of the next day.
TEST(LocalDayTest, AStoredLimitStaysOnItsDay)
{
    const testsupport::LocalZone nuuk("America/Nuuk");
    const QString skipped = QStringLiteral("2025-03-29 23:30:00");
    EXPECT_EQ(LocalDay::endFromText(skipped), LocalDay::last(QDate(2025, 3, 29)));
    EXPECT_EQ(LocalDay::startFromText(skipped), DateText::fromSqlDateTime(skipped));
    for (const char* text : {"2025-03-29 12:00:00", "2025-03-29"}) {
        SCOPED_TRACE(text);
        const QDateTime read = DateText::fromSqlDateTime(QString::fromLatin1(text));
        EXPECT_EQ(LocalDay::startFromText(QString::fromLatin1(text)), read);
        EXPECT_EQ(LocalDay::endFromText(QString::fromLatin1(text)), read);
    }
    EXPECT_THROW(LocalDay::endFromText(QStringLiteral("Sept 7")), UnsupportedFormatException);
}

// Goose Bay, 7 November 2010: the day begins at 00:00 ADT, and at 00:01 the clocks go back to
// 23:01 of the day before; the day's walls come again at 00:00 AST. A time that began in the
// evening that came again meets the day there.
TEST(LocalDayTest, TheFirstMomentOfADayFromAMomentOn)
{
    const testsupport::LocalZone gooseBay("America/Goose_Bay");
    const QDate day(2010, 11, 7);
    const auto utc = [&day](int h, int m) { return QDateTime(day, QTime(h, m), QTimeZone::utc()); };
    const struct {
        const char* what;
        QDateTime from;
        QDateTime expected;
    } cases[] = {
        {"the day before", QDateTime(QDate(2010, 11, 6), QTime(12, 0), QTimeZone::utc()),
         LocalDay::first(day)},
        {"the day's first moment", LocalDay::first(day), LocalDay::first(day)},
        {"in the day's first minute", utc(3, 0).addMSecs(500), utc(3, 0).addSecs(1)},
        {"in the evening that comes again", utc(3, 30), utc(4, 0)},
        {"after the day", QDateTime(QDate(2010, 11, 8), QTime(12, 0), QTimeZone::utc()), QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LocalDay::firstFrom(day, c.from), c.expected);
    }
    EXPECT_EQ(DateText::sqlDateTime(LocalDay::firstFrom(day, utc(3, 30))),
              QStringLiteral("2010-11-07 00:00:00"));
}

// Around every change of the clocks of the zones that change them in each way, from 1995 to 2037:
// the first moment of each of the three days about it from a moment on is the earliest at or after
// that moment whose wall lies on the day, as the zone's rules tell: from before the day, within
// it, in an hour that comes again on either side of its limits, and after it.
TEST(LocalDayTest, TheFirstMomentOfADayFromAMomentOnAtEveryChangeOfTheClocks)
{
    int checked = 0;
    for (const QByteArray& name : zoneclock::sampleZones()) {
        const testsupport::LocalZone zone(name.constData());
        const zoneclock::Clock clock(QDate(1995, 1, 1), QDate(2037, 12, 31));
        const QList<zoneclock::Stretch>& stretches = clock.stretches();
        int failures = 0;
        for (qsizetype i = 1; i < stretches.size() - 1 && failures < 5; ++i) {
            const qint64 change = stretches[i].from;
            const QDate changed =
                QDateTime::fromSecsSinceEpoch(change + stretches[i - 1].offset, QTimeZone::utc()).date();
            for (QDate day = changed.addDays(-1); day <= changed.addDays(1); day = day.addDays(1)) {
                const auto limits = clock.limits(day);
                QList<qint64> froms{change - 3'601, change - 1, change, change + 1, change + 3'600};
                if (limits)
                    froms << limits->first - 1 << limits->first + 1 << limits->second << limits->second + 1;
                for (const qint64 from : std::as_const(froms)) {
                    const auto expected = clock.firstOnDayFrom(day, from);
                    const QDateTime found =
                        LocalDay::firstFrom(day, QDateTime::fromSecsSinceEpoch(from, QTimeZone::utc()));
                    ++checked;
                    const bool same = expected ? found.isValid() && found.toSecsSinceEpoch() == *expected
                                               : !found.isValid();
                    EXPECT_TRUE(same) << name.constData() << " " << day.toString(Qt::ISODate).toStdString()
                                      << " from " << zoneclock::textOf(from).toStdString()
                                      << " UTC: " << DateText::sqlDateTime(found).toStdString();
                    failures += !same;
                }
            }
        }
    }
    EXPECT_GT(checked, 20'000);
}

// A time that runs over a change of day crosses the day's first moment wherever its ends lie
// on the calendar, and whatever offset they are told at (UTC, the local clock): where the clocks
// go back over midnight it ends on the evening's date after the day began; where they skip
// midnight the day begins at the jump; east of UTC both ends lie on the day before in UTC. A
// time that ran on for days crossed each day's first moment once.
TEST(LocalDayTest, TheChangesOfDayATimeCrosses)
{
    const auto utc = [](int year, int month, int day, int h, int m) {
        return QDateTime(QDate(year, month, day), QTime(h, m), QTimeZone::utc());
    };
    const struct {
        const char* what;
        const char* zone;
        QDateTime from;
        QDateTime until;
        QDateTime change;
    } cases[] = {
        {"back over midnight: 23:30 ADT to 23:30 AST of the 6th", "America/Goose_Bay",
         utc(2010, 11, 7, 2, 30), utc(2010, 11, 7, 3, 30), utc(2010, 11, 7, 3, 0)},
        {"the evening comes twice, then midnight: 23:30 EEST to 00:30 EET", "Asia/Beirut",
         utc(2019, 10, 26, 20, 30), utc(2019, 10, 26, 22, 30), utc(2019, 10, 26, 22, 0)},
        {"midnight skipped: 23:30 EET to 01:30 EEST", "Asia/Beirut", utc(2019, 3, 30, 21, 30),
         utc(2019, 3, 30, 22, 30), utc(2019, 3, 30, 22, 0)},
        {"midnight skipped west of UTC: 23:30 -04 to 01:30 -03", "America/Santiago", utc(2019, 9, 8, 3, 30),
         utc(2019, 9, 8, 4, 30), utc(2019, 9, 8, 4, 0)},
        {"midnight comes twice: 23:30 CDT to the second 00:30", "America/Havana", utc(2019, 11, 3, 3, 30),
         utc(2019, 11, 3, 5, 30), utc(2019, 11, 3, 4, 0)},
    };
    for (const auto& c : cases) {
        const testsupport::LocalZone zone(c.zone);
        for (const bool local : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (local ? ", told on the local clock" : ", told in UTC"));
            const QDateTime from = local ? DateText::held(c.from) : c.from;
            const QDateTime until = local ? DateText::held(c.until) : c.until;
            EXPECT_EQ(LocalDay::nextDayFrom(from, until), c.change);
            EXPECT_EQ(LocalDay::dayChanges(from, until), QList<QDateTime>{c.change});
        }
    }

    const testsupport::LocalZone gooseBay("America/Goose_Bay");
    EXPECT_EQ(LocalDay::nextDayFrom(utc(2010, 11, 7, 3, 30), utc(2010, 11, 7, 3, 45)), QDateTime())
        << "in the evening that comes again the day began before";
    QList<QDateTime> days;
    for (int day = 6; day <= 9; ++day)
        days.append(LocalDay::first(QDate(2010, 11, day)));
    EXPECT_EQ(LocalDay::dayChanges(utc(2010, 11, 5, 16, 0), utc(2010, 11, 9, 16, 0)), days);
    EXPECT_EQ(LocalDay::dayChanges(utc(2010, 11, 5, 16, 0), utc(2010, 11, 5, 17, 0)), QList<QDateTime>());
}

namespace {

// Every day of the years in every zone named: its limits are the earliest and latest moments
// of the day, whichever side of a change of the clocks the process read a time on last.
int checkEveryDay(const QList<QByteArray>& zones)
{
    const QDate from(1995, 1, 1);
    const QDate to(2037, 12, 31);
    int days = 0;
    for (const QByteArray& name : zones) {
        const testsupport::LocalZone zone(name.constData());
        const zoneclock::Clock clock(from, to);
        int failures = 0;
        for (QDate day = from; day <= to && failures < 5; day = day.addDays(1)) {
            const auto where = [&] {
                return name.toStdString() + " " + day.toString(Qt::ISODate).toStdString();
            };
            // Read last: a summer's day or a winter's, by turns.
            (void)QDateTime(QDate(day.year(), day.day() % 2 ? 1 : 7, 15), QTime(12, 0)).toMSecsSinceEpoch();
            const auto expected = clock.limits(day);
            const qint64 first = LocalDay::first(day).toSecsSinceEpoch();
            const qint64 last = LocalDay::last(day).toSecsSinceEpoch();
            ++days;
            if (expected) {
                EXPECT_EQ(first, expected->first) << where();
                EXPECT_EQ(last, expected->second) << where();
                failures += first != expected->first || last != expected->second;
            } else {
                EXPECT_EQ(last + 1, first) << where() << ": an empty range";
                EXPECT_EQ(first, clock.limits(day.addDays(1))->first) << where();
                failures += last + 1 != first;
            }
        }
    }
    return days;
}

} // namespace

TEST(LocalDayTest, EveryDayOfTheZonesThatChangeTheirClocksInEachWay)
{
    EXPECT_GT(checkEveryDay(zoneclock::sampleZones()), 200'000);
}

// Every zone the system knows: some minutes, run by hand.
TEST(LocalDayTest, DISABLED_EveryDayOfEveryZone)
{
    const int days = checkEveryDay(zoneclock::allZones());
    std::printf("%d days of %d zones\n", days, int(zoneclock::allZones().size()));
}

// Stored texts are compared as texts: a day that begins after a jump over midnight begins, as
// text, at the first text the jump skipped, which reads as a moment of that day.
TEST(LocalDayTest, TheFirstTextOfADayAfterAJumpIsTheFirstSkippedText)
{
    {
        const testsupport::LocalZone santiago("America/Santiago");
        EXPECT_EQ(LocalDay::firstTextFrom(LocalDay::first(QDate(2025, 9, 7))),
                  QStringLiteral("2025-09-07 00:00:00"));
        EXPECT_EQ(DateText::fromSqlDateTime(QStringLiteral("2025-09-07 00:00:00")).date(), QDate(2025, 9, 7));
    }
    const testsupport::LocalZone berlin("Europe/Berlin");
    EXPECT_EQ(LocalDay::firstTextFrom(LocalDay::first(QDate(2026, 12, 15))),
              QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_EQ(LocalDay::firstTextFrom(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5))),
              QStringLiteral("2026-12-15 09:30:05"));
}

} // namespace

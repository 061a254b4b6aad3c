#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "support/LocalZone.h"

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

/*
 * Checks how HMElapsedTime turns seconds into text: hours and whole minutes with unbounded hours,
 * and decimal hours printed through the default QLocale.
 */
#include "tracking/HMElapsedTime.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(HMElapsedTimeTest, ElapsedTimeAsHoursAndMinutes)
{
    // Part minutes are dropped, not rounded: 59 gives 0:00, and 3659.9 (60.99 minutes) gives 1:00.
    // Hours run past 24, so 90000 gives 25:00.
    const QList<std::pair<double, const char*>> cases{{0, "0:00"},        {59, "0:00"},     {60, "0:01"},
                                                      {3599, "0:59"},     {3600, "1:00"},   {3725, "1:02"},
                                                      {5400, "1:30"},     {86400, "24:00"}, {90000, "25:00"},
                                                      {360000, "100:00"}, {3659.9, "1:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(HMElapsedTime::ElapsedTimeAsString(seconds), QString::fromLatin1(text)) << seconds;
}

// A damaged file's times can be of any size: they still show as hours and minutes.
TEST(HMElapsedTimeTest, TimesOfAnySizeShowAsHoursAndMinutes)
{
    // 6311347200 / 3600 = 1753152 hours exactly, and a negative time keeps its sign.
    EXPECT_EQ(HMElapsedTime::ElapsedTimeAsString(6311347200.0), QStringLiteral("1753152:00"));
    EXPECT_EQ(HMElapsedTime::ElapsedTimeAsString(-6311347200.0), QStringLiteral("-1753152:00"));
    // More seconds than 64 bits hold: still hours and minutes, never an undefined conversion.
    const QString beyond = HMElapsedTime::ElapsedTimeAsString(1e30);
    // 1e30 / 3600 is about 2.78e26 hours, so only the leading digits and the minutes are checked.
    EXPECT_TRUE(beyond.startsWith(QStringLiteral("2777777777777777"))) << beyond.toStdString();
    EXPECT_TRUE(beyond.endsWith(QStringLiteral(":00"))) << beyond.toStdString();
}

TEST(HMElapsedTimeTest, DecimalHours)
{
    EXPECT_EQ(HMElapsedTime::ElapsedTimeInDecimalHours(5400), 1.5);
    EXPECT_EQ(HMElapsedTime::ElapsedTimeInDecimalHours(3725), 1.0347222222222223);
    EXPECT_EQ(HMElapsedTime::ElapsedTimeInDecimalHours(90000), 25);
    EXPECT_EQ(HMElapsedTime::ElapsedTimeInDecimalHours(0), 0);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // DecimalText shows at most three decimals and at least one: 60 s is 0.01667 h, shown as
    // 0.017, and 2 s is 0.00056 h, shown as 0.001.
    const QList<std::pair<double, const char*>> cases{{5400, "1.5"}, {3725, "1.035"},    {90000, "25.0"},
                                                      {60, "0.017"}, {1, "0.0"},         {2, "0.001"},
                                                      {0, "0.0"},    {3600000, "1000.0"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(seconds)),
                  QString::fromLatin1(text))
            << seconds;
    }
    // The default locale picks the decimal sign, and 1000 gets no group separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(HMElapsedTime::DecimalText(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(HMElapsedTime::DecimalText(1000), QStringLiteral("1000,0"));
    // The default locale is process-wide, so it is put back for later tests.
    QLocale::setDefault(QLocale::system());
}

} // namespace

/*
 * Checks how OVTimeFormats reads a clock's conventions from a morning and an afternoon sample of 2
 * o'clock: whether the clock runs to 24 hours, the separator after the hour, and the morning and
 * afternoon marks. The last test builds it from the default QLocale instead of samples and
 * restores the previous default afterwards.
 */
#include "controls/OVTimeFormats.h"
#include "core/OVException.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One pair of samples and the facts expected to be read from it.
struct Sample {
    const char* morning;
    const char* afternoon;
    bool military;
    const char* separator;
    const char* am;
    const char* pm;
};

// An afternoon sample showing 14 means a 24-hour clock, whatever the morning sample says. The
// marks are the text after the blanks that follow the time, no-break spaces included, and stay
// empty when no blank precedes a mark or the mark comes first.
TEST(OVTimeFormats, ReadsTheFactsFromTheTwoSamples)
{
    const Sample samples[] = {
        {"2:00 AM", "2:00 PM", false, ":", "AM", "PM"},
        {"02:00", "14:00", true, ":", "", ""},
        {"2:00 AM", "14:00", true, ":", "", ""}, // the morning sample does not matter
        {"02.00", "14.00", true, ".", "", ""},
        {"02:00 AM", "02:00 PM", false, ":", "AM", "PM"}, // hours 02 are still a 12-hour clock
        {"2:00   vorm.", "2:00   nachm.", false, ":", "vorm.", "nachm."},
        {"2:00\u202fAM", "2:00\u00a0PM", false, ":", "AM", "PM"},
        {"2:00:00AM", "2:00:00PM", false, ":", "", ""}, // no blank before the mark: none found
        {"AM 2:00", "PM 2:00", false, ":", "", ""},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.afternoon);
        const OVTimeFormats formats(QString::fromUtf8(s.morning), QString::fromUtf8(s.afternoon));
        EXPECT_EQ(formats.militaryTime, s.military);
        EXPECT_EQ(formats.timeSeparator, QString::fromUtf8(s.separator));
        EXPECT_EQ(formats.AMString, QString::fromUtf8(s.am));
        EXPECT_EQ(formats.PMString, QString::fromUtf8(s.pm));
    }
}

TEST(OVTimeFormats, AnUnreadableSampleRaises)
{
    EXPECT_THROW(OVTimeFormats(QStringLiteral("2:00 AM"), QStringLiteral("afternoon")), OVException);
    EXPECT_THROW(OVTimeFormats(QStringLiteral("morning"), QStringLiteral("2:00 PM")), OVException)
        << "on a 12-hour clock the morning sample is read too";
    // On a 24-hour clock the morning sample is not read, so an unreadable one raises nothing.
    EXPECT_NO_THROW(OVTimeFormats(QStringLiteral("morning"), QStringLiteral("14:00")));
}

TEST(OVTimeFormats, ProbesTheSystemsFormat)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Built without samples, the formats are read from whatever the default locale is at that
    // moment.
    const OVTimeFormats american;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const OVTimeFormats german;
    QLocale::setDefault(previous);

    EXPECT_FALSE(american.militaryTime);
    EXPECT_EQ(american.timeSeparator, QStringLiteral(":"));
    EXPECT_EQ(american.AMString, QStringLiteral("AM"));
    EXPECT_EQ(american.PMString, QStringLiteral("PM"));

    EXPECT_TRUE(german.militaryTime);
    EXPECT_EQ(german.timeSeparator, QStringLiteral(":"));
    EXPECT_TRUE(german.AMString.isEmpty());
    EXPECT_TRUE(german.PMString.isEmpty());
}

} // namespace

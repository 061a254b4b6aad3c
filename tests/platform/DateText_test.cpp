#include "ZoneClock.h"
#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "support/LocalZone.h"
#include "support/RepeatedHours.h"
#include "support/RepeatedWallPass.h"

#include <QLocale>
#include <cstdio>
#include <ctime>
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
        // A weekday that is not the date's gives way to the day, month and year.
        {"en_US", "Friday, March 15, 2008", ides},
        {"en_US", "Fri, Mar 15, 2008", ides},
        {"de_DE", "Montag, 15. März 2008", ides},
        // Not dates: days and months that do not exist.
        {"en_US", "Friday, March 32, 2008", QDate()},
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

// Every text of another shape reads as Qt's reading of the format takes it (a bare day as its
// first moment), or not at all; the stored form is read by its digits instead, at a twentieth
// of the cost.
TEST_F(DateTextTest, TextsOfOtherShapesReadAsQtsReadingOfTheFormatTakesThem)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const QStringList shapes = {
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
    for (const QString& text : shapes) {
        SCOPED_TRACE("\"" + text.toStdString() + "\"");
        QDateTime expected = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!expected.isValid())
            expected = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).startOfDay();
        std::optional<QDateTime> read;
        try {
            read = DateText::fromSqlDateTime(text);
        } catch (const UnsupportedFormatException&) {
        }
        ASSERT_EQ(read.has_value(), expected.isValid());
        // A text told to be of the stored form always reads.
        EXPECT_TRUE(read || !DateText::isStoredForm(text));
        if (read) {
            EXPECT_EQ(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }
}

// Reading a stored time is a pure function of its text: around every change of the clocks of
// the zones named, 1995 to 2037, a text reads as its first pass where the clocks show it twice,
// and forward where they skip it, whichever side of the change the process read a time on
// last. The C library keeps a guess from its last conversion, and Qt's reading of a wall time
// follows it.
namespace {

int checkReadingsAroundEveryChange(const QList<QByteArray>& zones)
{
    const QDate from(1995, 1, 1);
    const QDate to(2037, 12, 31);
    int checked = 0;
    for (const QByteArray& name : zones) {
        const testsupport::LocalZone zone(name.constData());
        const zoneclock::Clock clock(from, to);
        int failures = 0;
        for (qsizetype i = 1; i < clock.stretches().size() && failures < 5; ++i) {
            const zoneclock::Stretch& before = clock.stretches()[i - 1];
            const zoneclock::Stretch& after = clock.stretches()[i];
            const qint64 change = after.from;
            const qint64 low = change + std::min(before.offset, after.offset);
            const qint64 high = change + std::max(before.offset, after.offset);
            QList<qint64> walls{low - 1, low, high - 1, high};
            for (qint64 wall = low - 5'400; wall <= high + 5'400; wall += 900)
                walls.append(wall);
            for (const qint64 wall : std::as_const(walls)) {
                const QString text = zoneclock::textOf(wall);
                const qint64 expected = clock.reading(wall);
                const bool shown = !clock.passes(wall).isEmpty();
                // The last conversion on each side of the change: the day before, the day after.
                for (const qint64 primed : {change - 86'400, change + 86'400}) {
                    const auto where = [&] {
                        return name.toStdString() + " \"" + text.toStdString() + "\" after a reading at " +
                               zoneclock::textOf(primed + zoneclock::offsetAt(primed)).toStdString();
                    };
                    const QDateTime other = QDateTime::fromSecsSinceEpoch(primed);
                    (void)QDateTime(other.date(), other.time()).toMSecsSinceEpoch();
                    const QDateTime read = DateText::fromSqlDateTime(text);
                    ++checked;
                    EXPECT_EQ(read.toSecsSinceEpoch(), expected) << where();
                    if (shown) {
                        EXPECT_EQ(DateText::sqlDateTime(read), text) << where();
                    }
                    // What was read stays that moment whatever is read next.
                    const qint64 next = primed < change ? change + 86'400 : change - 86'400;
                    const QDateTime then = QDateTime::fromSecsSinceEpoch(next);
                    (void)QDateTime(then.date(), then.time()).toMSecsSinceEpoch();
                    EXPECT_EQ(read.toSecsSinceEpoch(), expected) << where() << ", then one on the other side";
                    failures += read.toSecsSinceEpoch() != expected;
                }
            }
        }
    }
    return checked;
}

} // namespace

TEST_F(DateTextTest, AStoredTimeReadsAsItsFirstPassWhateverWasReadBefore)
{
    EXPECT_GT(checkReadingsAroundEveryChange(zoneclock::sampleZones()), 10'000);
}

// Every zone the system knows: a minute or so, run by hand.
TEST_F(DateTextTest, DISABLED_AStoredTimeReadsAsItsFirstPassInEveryZone)
{
    const int texts = checkReadingsAroundEveryChange(zoneclock::allZones());
    std::printf("%d readings in %d zones\n", texts, int(zoneclock::allZones().size()));
}

// Where a zone's clocks go back with the same DST flag on both passes, Qt 6.4's local dates tell
// the passes apart only by the C library's last guess: a moment held, moved, or read from the
// clock keeps its instant and shows its own pass's wall time, whichever pass the library favours.
TEST_F(DateTextTest, AMomentInAnHourRepeatedWithOneDstFlagKeepsItsInstant)
{
    const QList<testsupport::RepeatedHour> hours =
        testsupport::repeatedHoursOfOneFlag(788'918'400, 2'145'916'800);
    ASSERT_FALSE(hours.isEmpty());
    const auto wall = testsupport::wallText;
    for (const testsupport::RepeatedHour& hour : hours) {
        const testsupport::LocalZone zone(hour.zone.constData());
        auto clock = std::make_shared<VirtualClock>();
        Clock::install(clock);
        for (const testsupport::WallPass pass :
             {testsupport::WallPass::First, testsupport::WallPass::Second}) {
            const testsupport::ChosenWallPass chosen(pass);
            for (const qint64 moment :
                 {hour.change - hour.repeated() / 2, hour.change + hour.repeated() / 2}) {
                SCOPED_TRACE(hour.zone.toStdString() + " " + wall(moment).toStdString() +
                             (pass == testsupport::WallPass::First ? ", first guessed" : ", second guessed"));
                const QDateTime held = DateText::held(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
                EXPECT_EQ(held.toSecsSinceEpoch(), moment);
                EXPECT_EQ(DateText::sqlDateTime(held), wall(moment));
                for (const qint64 step : {-3600, -1, 1, 3600}) {
                    const QDateTime moved =
                        DateText::addSeconds(DateText::heldMoment((moment - step) * 1000), step);
                    EXPECT_EQ(moved.toSecsSinceEpoch(), moment) << step;
                    EXPECT_EQ(DateText::sqlDateTime(moved), wall(moment)) << step;
                }
                clock->setWallClock(held);
                EXPECT_EQ(DateText::now().toSecsSinceEpoch(), moment);
                EXPECT_EQ(DateText::sqlDateTime(DateText::now()), wall(moment));
            }
        }
        Clock::install(nullptr);
    }
}

namespace {

QDateTime utcAt(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

QStringList utcTexts(const QList<QDateTime>& moments)
{
    QStringList texts;
    for (const QDateTime& moment : moments)
        texts << moment.toUTC().toString(QStringLiteral("MM-dd HH:mm"));
    return texts;
}

} // namespace

// One rule names the moment of every wall reading: Berlin's autumn night shows 02:30 twice
// (00:30 and 01:30 UTC), its spring night skips it (01:30 UTC on the clock before the jump, 00:30
// on the one after), Moscow's night of 2014 showed 01:30 twice with one DST flag; a June noon is
// one moment whatever the rule.
TEST_F(DateTextTest, AWallTimeNamesTheMomentsItsRuleTells)
{
    using R = DateText::Resolution;
    const QDate autumn(2026, 10, 25);
    const QDate spring(2026, 3, 29);
    const QTime half(2, 30);
    const QDateTime secondPass = utcAt(2026, 10, 25, 1, 40); // 02:40 on the clock gone back
    const QDateTime firstPass = utcAt(2026, 10, 25, 0, 40);  // 02:40 before
    const struct {
        const char* what;
        const char* zone;
        QDate day;
        QTime time;
        R rule;
        QStringList expected;
    } cases[] = {
        {"every pass", "Europe/Berlin", autumn, half, R::everyPass(), {"10-25 00:30", "10-25 01:30"}},
        {"before the change", "Europe/Berlin", autumn, half, R::relativeToBefore(), {"10-25 00:30"}},
        {"at the second pass's offset",
         "Europe/Berlin",
         autumn,
         half,
         R::relativeTo(secondPass),
         {"10-25 01:30"}},
        {"at the first pass's offset",
         "Europe/Berlin",
         autumn,
         half,
         R::relativeTo(firstPass),
         {"10-25 00:30"}},
        {"its offset's pass after the bound",
         "Europe/Berlin",
         autumn,
         half,
         R::relativeTo(secondPass, utcAt(2026, 10, 25, 1, 0)),
         {"10-25 00:30"}},
        {"the latest not after the bound",
         "Europe/Berlin",
         autumn,
         half,
         R::relativeTo(QDateTime(), utcAt(2026, 10, 25, 1, 35)),
         {"10-25 01:30"}},
        {"every pass after the bound",
         "Europe/Berlin",
         autumn,
         half,
         R::relativeTo(QDateTime(), utcAt(2026, 10, 25, 0, 10)),
         {"10-25 00:30"}},
        {"skipped, every pass", "Europe/Berlin", spring, half, R::everyPass(), {"03-29 01:30"}},
        {"skipped, before the change", "Europe/Berlin", spring, half, R::relativeToBefore(), {"03-29 01:30"}},
        {"skipped, on the clock put forward",
         "Europe/Berlin",
         spring,
         half,
         R::relativeTo(utcAt(2026, 3, 29, 1, 15)),
         {"03-29 00:30"}},
        {"skipped, on the clock not yet put forward",
         "Europe/Berlin",
         spring,
         half,
         R::relativeTo(utcAt(2026, 3, 29, 0, 45)),
         {"03-29 01:30"}},
        {"one DST flag, every pass",
         "Europe/Moscow",
         QDate(2014, 10, 26),
         QTime(1, 30),
         R::everyPass(),
         {"10-25 21:30", "10-25 22:30"}},
        {"one DST flag, at the second pass's offset",
         "Europe/Moscow",
         QDate(2014, 10, 26),
         QTime(1, 30),
         R::relativeTo(utcAt(2014, 10, 25, 22, 45)),
         {"10-25 22:30"}},
        {"a calm day",
         "Europe/Berlin",
         QDate(2026, 6, 10),
         QTime(12, 0),
         R::relativeTo(secondPass),
         {"06-10 10:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", " + c.what);
        const testsupport::LocalZone zone(c.zone);
        const QList<QDateTime> moments = DateText::resolve(c.day, c.time, c.rule);
        EXPECT_EQ(utcTexts(moments), c.expected);
        // Each is held: it shows the wall time it was read from, unless the clocks skip that.
        for (const QDateTime& moment : moments) {
            if (c.day != spring) {
                EXPECT_EQ(DateText::sqlDateTime(moment).mid(11, 5), c.time.toString(QStringLiteral("HH:mm")));
            }
        }
        EXPECT_EQ(DateText::resolveOne(c.day, c.time, c.rule), moments.value(0));
    }
    EXPECT_TRUE(DateText::resolve(QDate(), half, R::everyPass()).isEmpty());
}

// The readings of a span whose ends read two ways are the pairs its stored length tells; every
// pair where none does or nothing tells.
TEST_F(DateTextTest, ASpansLengthTellsThePassesOfItsEnds)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const QList<QDateTime> starts =
        DateText::resolve(QDate(2026, 10, 25), QTime(2, 30), DateText::Resolution::everyPass());
    const QList<QDateTime> stops =
        DateText::resolve(QDate(2026, 10, 25), QTime(2, 10), DateText::Resolution::everyPass());
    ASSERT_EQ(starts.size(), 2);
    ASSERT_EQ(stops.size(), 2);
    const auto spans = [&](std::optional<double> seconds) {
        QStringList texts;
        for (const DateText::Span& span : DateText::resolveSpan(starts, stops, seconds))
            texts << utcTexts({span.start, span.stop}).join(QStringLiteral(" to "));
        return texts;
    };
    EXPECT_EQ(spans(2400), QStringList{"10-25 00:30 to 10-25 01:10"});
    EXPECT_EQ(spans(77).size(), 4);
    EXPECT_EQ(spans(std::nullopt).size(), 4);
    EXPECT_EQ(DateText::resolveSpan({}, stops, 60).size(), 2) << "a start that is none";
}

// The forms other programs store: a text with its own offset is that moment; one without names a
// wall reading, read like the stored form.
TEST_F(DateTextTest, TextsOfTheIsoFormsNameAMomentOrAWallReading)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        const char* text;
        const char* atOffsetUtc; // empty: a wall reading
        const char* wall;        // empty: none
    } cases[] = {
        {"2026-12-17T09:00:00Z", "12-17 09:00", ""},
        {"2026-12-17t09:00:00.5z", "12-17 09:00", ""},
        {"2026-12-17 09:00z", "12-17 09:00", ""},
        {"2026-12-17T11:00:00+02:00", "12-17 09:00", ""},
        {"2026-12-17 11:00:00+0200", "12-17 09:00", ""},
        {"2026-12-17T04:00:00-05", "12-17 09:00", ""},
        {"2026-12-17T09:00:00", "", "2026-12-17 09:00:00.000"},
        {"2026-12-17t09:05", "", "2026-12-17 09:05:00.000"},
        {"2026-12-17T09:00:00.250", "", "2026-12-17 09:00:00.250"},
        {"2026-12-17 09:00:00", "", "2026-12-17 09:00:00.000"},
        {"2026-12-17", "", "2026-12-17"},
        {"2026-12-17T25:00:00", "", ""},
        {"now", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateText::TextReading read = DateText::readText(QString::fromLatin1(c.text));
        EXPECT_EQ(read.atOffset.isValid() ? utcTexts({read.atOffset}).constFirst() : QString(),
                  QString::fromLatin1(c.atOffsetUtc));
        QString wall;
        if (read.day.isValid())
            wall =
                read.day.toString(Qt::ISODate) +
                (read.time.isValid() ? u' ' + read.time.toString(QStringLiteral("HH:mm:ss.zzz")) : QString());
        EXPECT_EQ(wall, QString::fromLatin1(c.wall));
    }
}

// Only in an hour the clocks repeat does a wall time need the clock's name to tell its moment; a
// moment read at another offset shows on the local clock.
TEST_F(DateTextTest, TheClockOfAMomentIsNamedAndShownLocally)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const QDateTime first = utcAt(2026, 10, 25, 0, 30);
    const QDateTime second = utcAt(2026, 10, 25, 1, 30);
    EXPECT_TRUE(DateText::inRepeatedHour(first));
    EXPECT_TRUE(DateText::inRepeatedHour(second));
    EXPECT_FALSE(DateText::inRepeatedHour(utcAt(2026, 10, 25, 2, 30)));
    EXPECT_FALSE(DateText::inRepeatedHour(utcAt(2026, 3, 29, 1, 30)));
    EXPECT_EQ(DateText::zoneAbbreviation(first), QStringLiteral("CEST"));
    EXPECT_EQ(DateText::zoneAbbreviation(second), QStringLiteral("CET"));
    {
        // Where both passes bear one name, their offsets tell them apart.
        const testsupport::LocalZone moscow("Europe/Moscow");
        EXPECT_EQ(DateText::zoneAbbreviation(utcAt(2014, 10, 25, 21, 30)), QStringLiteral("+04"));
        EXPECT_EQ(DateText::zoneAbbreviation(utcAt(2014, 10, 25, 22, 30)), QStringLiteral("+03"));
        EXPECT_EQ(DateText::zoneAbbreviation(utcAt(2014, 10, 26, 9, 0)), QStringLiteral("MSK"));
    }
    {
        const testsupport::LocalZone kathmandu("Asia/Kathmandu");
        EXPECT_EQ(DateText::zoneAbbreviation(utcAt(2026, 1, 1, 0, 0)), QStringLiteral("+0545"));
    }
    EXPECT_EQ(DateText::shortTime(utcAt(2026, 12, 17, 9, 0)).simplified(), QStringLiteral("10:00 AM"));
    EXPECT_EQ(DateText::shortDate(utcAt(2026, 12, 17, 23, 30)), QStringLiteral("12/18/26"));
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

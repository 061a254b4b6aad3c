/*
 * Tests OVTips::ShowNextTip, which picks the next numbered tip from the tips file, and
 * OVTipsSchedule, which shows tips on a virtual clock. Each test builds its tip table with the
 * fixture's addTip. It then reads the result from the open tips window and from the
 * "OVLastTipNumber", "DontShowTips" and "OVLastTipDisplay" preferences. The constructor hands the
 * fixture's file to OVTips before any test runs, so a test that replaces the file must hand the
 * new one over again. Scheduled periods pass only when a test calls clock->advance.
 */
#include "TipsFixture.h"
#include "appwindows/OVTipsSchedule.h"
#include "appwindows/OVTipsWindow.h"
#include "editors/OVStaticText.h"
#include "platform/DateText.h"
#include "shell/ImplicitWindow.h"

#include <gtest/gtest.h>

namespace {

using platform::DateText::totalSeconds;

class OVTipsTest : public ::testing::Test, public tipstest::TipsFixture {
protected:
    // openFile must run first because setTipsFile is given the `file` that it opens.
    OVTipsTest()
    {
        openFile();
        OVTips::setTipsFile(file);
    }

    // The body of the tip the tips window shows; empty when no tips window is open.
    static QString shownTip()
    {
        // A hidden tips window counts as none, so a closed window that has not been deleted yet
        // reads as empty.
        OVTipsWindow* window = ImplicitWindow<OVTipsWindow>::existing();
        return window && window->isVisible() ? window->body()->text() : QString();
    }

    static QVariant pref(const char* key) { return prefs()->OVValue(QString::fromLatin1(key)); }

    // Gives the virtual clock's time in seconds, the unit the schedule stores under
    // "OVLastTipDisplay" (the assertion on "OVLastTipDisplay" in
    // TheScheduleShowsATipAtTheFirstPeriodThenWaitsItsDays compares the two directly).
    double nowSeconds() const { return totalSeconds(clock->now()); }
};

// Each row sets a tip table and the stored number, calls ShowNextTip once, and checks the window
// and both preferences.
struct NextTipCase {
    const char* name;
    // Each number n becomes a tip named "tip n", which the window shows as "tip n body".
    QList<int> numbers;
    QVariant lastNumber; // invalid: absent
    bool wrap;
    QString shown; // empty: no window
    // Read with toInt, so an absent value and a reset both compare as 0.
    int storedNumber;
    bool dontShowTips;
};

TEST_F(OVTipsTest, ShowNextTipWalksTheTipsInOrderAndWrapsOrStops)
{
    // Worked rows: with last 3 and no wrap nothing follows 3, so no window opens, the number goes
    // back to 0 and DontShowTips is set. With last 2 and tips {1, 3}, the next number above 2 is
    // 3. Numbers -1 and 0 are never shown, and two tips sharing number 2 show nothing and switch
    // tips off.
    const QList<NextTipCase> cases = {
        {"first", {1, 2, 3}, QVariant(), false, "tip 1 body", 1, false},
        {"next", {1, 2, 3}, 1, false, "tip 2 body", 2, false},
        {"wraps once", {1, 2, 3}, 3, true, "tip 1 body", 1, false},
        {"stops at the end", {1, 2, 3}, 3, false, "", 0, true},
        {"empty table, wrap", {}, QVariant(), true, "", 0, true},
        {"empty table", {}, QVariant(), false, "", 0, true},
        {"deleted tip 2", {1, 3}, 2, false, "tip 3 body", 3, false},
        {"unnumbered tips skipped", {-1, 0, 2}, QVariant(), false, "tip 2 body", 2, false},
        {"negative stored number", {-1, 0, 2}, -5, false, "tip 2 body", 2, false},
        {"text stored", {4, 5}, QStringLiteral("abc"), false, "tip 4 body", 4, false},
        // Past every tip: the end of the list, from which wrapping starts again.
        {"huge stored number", {4, 5}, QStringLiteral("99999999999"), true, "tip 4 body", 4, false},
        {"shared number", {2, 2}, 2, false, "", 0, true},
    };
    for (const NextTipCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each row starts from a new file in a new scratch folder and clears the preferences, so
        // no row sees the tips or the stored number of the row before it.
        file->Destroy();
        folder = testsupport::makeScratchFolder(QStringLiteral("next")) + QStringLiteral("/Tips");
        OVTips::setTipsFile(openFile());
        prefs()->data().clear();
        for (int number : test.numbers)
            addTip(QStringLiteral("tip %1").arg(number), number);
        // An invalid lastNumber leaves the key unset, which is not the same case as storing 0.
        if (test.lastNumber.isValid())
            prefs()->setOVValue(QStringLiteral("OVLastTipNumber"), test.lastNumber);

        OVTips::ShowNextTip(test.wrap);
        EXPECT_EQ(shownTip(), test.shown);
        EXPECT_EQ(pref("OVLastTipNumber").toInt(), test.storedNumber);
        EXPECT_EQ(pref("DontShowTips").toBool(), test.dontShowTips);
        // Without this, the next row's shownTip could find this row's window.
        closeAllWindows();
    }
}

TEST_F(OVTipsTest, AfterTheLastTipTheNextCallStartsAgainAndEachTipOpensAFreshWindow)
{
    addTip(QStringLiteral("tip 1"), 1);
    addTip(QStringLiteral("tip 2"), 2);
    OVTips::ShowNextTip(false);
    QPointer<OVTipsWindow> first = ImplicitWindow<OVTipsWindow>::existing();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), QStringLiteral("Hourmark Tips"));

    // The second call replaces the first window. Posting DeferredDelete runs its pending deletion,
    // which is why the QPointer is expected to be null.
    OVTips::ShowNextTip(false);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shownTip(), QStringLiteral("tip 2 body"));

    closeAllWindows();
    // After tip 2, the last tip, a call without wrap shows nothing and resets the number to 0. The
    // call after that therefore starts again at tip 1.
    OVTips::ShowNextTip(false);
    EXPECT_EQ(ImplicitWindow<OVTipsWindow>::existing(), nullptr);
    OVTips::ShowNextTip(false);
    EXPECT_EQ(shownTip(), QStringLiteral("tip 1 body"));
}

TEST_F(OVTipsTest, WithoutATipsFileShowNextTipRaisesAndTipsStayDisabled)
{
    // Without a tips file, tips report disabled and ShowNextTip throws. StopTipSchedule is
    // expected to return quietly and leave no schedule.
    OVTips::releaseModuleGlobals();
    EXPECT_FALSE(OVTips::TipsEnabled());
    EXPECT_THROW(OVTips::ShowNextTip(true), platform::NilObjectException);
    OVTips::StopTipSchedule();
    EXPECT_EQ(OVTips::schedule(), nullptr);
}

TEST_F(OVTipsTest, TheScheduleShowsATipAtTheFirstPeriodThenWaitsItsDays)
{
    addTip(QStringLiteral("tip 1"), 1);
    addTip(QStringLiteral("tip 2"), 2);
    addTip(QStringLiteral("tip 3"), 3);
    // Four days between tips. The first tip is expected at the first period, 900 s in: 720 s shows
    // nothing and 180 s more reaches it.
    OVTips::StartTipSchedule(4);

    clock->advance(720 * 1000);
    EXPECT_EQ(shownTip(), QString());
    clock->advance(180 * 1000);
    EXPECT_EQ(shownTip(), QStringLiteral("tip 1 body"));
    EXPECT_DOUBLE_EQ(pref("OVLastTipDisplay").toDouble(), nowSeconds());
    closeAllWindows();

    // Exactly four days after the last display the tip is still held back. The next 900 s period
    // after that shows it.
    clock->advance(qint64(4) * 86400 * 1000);
    EXPECT_EQ(shownTip(), QString());
    clock->advance(900 * 1000);
    EXPECT_EQ(shownTip(), QStringLiteral("tip 2 body"));
    closeAllWindows();

    // Paused, then resumed at its first frequency, not the new one.
    OVTips::StopTipSchedule();
    // Ten days paused is more than the four-day gap, so the first period after restarting shows
    // the next tip at once.
    clock->advance(qint64(10) * 86400 * 1000);
    EXPECT_EQ(shownTip(), QString());
    OVTips::StartTipSchedule(7);
    EXPECT_EQ(OVTips::schedule()->TipFrequency(), 4);
    clock->advance(900 * 1000);
    EXPECT_EQ(shownTip(), QStringLiteral("tip 3 body"));
    closeAllWindows();

    // After the last tip the schedule switches itself off.
    clock->advance(qint64(5) * 86400 * 1000);
    EXPECT_EQ(shownTip(), QString());
    EXPECT_TRUE(pref("DontShowTips").toBool());
    EXPECT_EQ(pref("OVLastTipNumber").toInt(), 0);
    clock->advance(qint64(5) * 86400 * 1000);
    EXPECT_EQ(shownTip(), QString());
}

// The stored moment of the last scheduled tip, days between tips, and whether the first
// period shows a tip.
struct LastDisplayCase {
    const char* name;
    QVariant lastDisplay; // invalid: absent; a double: seconds before now
    int days;
    bool shows;
};

TEST_F(OVTipsTest, TheLastDisplayAndTheFrequencyDecideTheFirstPeriod)
{
    addTip(QStringLiteral("tip 1"), 1);
    // This is the moment of the first row's period. Each row advances the clock another 900 s,
    // which leaves every row on the same side of its threshold: "a day ago" in the fourth row is
    // 86400 + 2700 s old, still under four days.
    const double now = nowSeconds() + 900;
    const QList<LastDisplayCase> cases = {
        {"absent", QVariant(), 4, true},
        {"negative", -1000.0, 4, true},
        {"garbage", QStringLiteral("soon"), 4, true},
        {"a day ago", now - 86400, 4, false},
        {"five days ago", now - 5 * 86400, 4, true},
        {"frequency 0", now - 1, 0, true},
        // 30000 days overflow 32 bits: the threshold must stay positive.
        {"30000 days", now - 86400, 30000, false},
        // A moment after now holds nothing back for ever: the count starts again.
        {"huge", 1e300, 4, false},
        {"tomorrow", now + 86400, 4, false},
    };
    for (const LastDisplayCase& test : cases) {
        SCOPED_TRACE(test.name);
        prefs()->data().clear();
        if (test.lastDisplay.isValid())
            prefs()->setOVValue(QStringLiteral("OVLastTipDisplay"), test.lastDisplay);
        // The schedule lives only for its own row, so rows never share a timer.
        OVTipsSchedule schedule(test.days);
        clock->advance(900 * 1000);
        EXPECT_EQ(!shownTip().isEmpty(), test.shows);
        const double stored = pref("OVLastTipDisplay").toDouble();
        // Otherwise the stored moment is left unchecked, because a row that shows nothing may keep
        // whatever it had.
        if (test.shows || test.lastDisplay.toDouble() > nowSeconds()) {
            EXPECT_DOUBLE_EQ(stored, nowSeconds());
        }
        closeAllWindows();
    }
}

TEST_F(OVTipsTest, AFailingTipLeavesTheLastDisplayAsItWas)
{
    // 5 s after the clock's zero is long past, so the period would show a tip. Destroying the file
    // makes that tip fail, and the stored moment is expected to stay at 5.0 with the failure
    // logged under "OVTipsSchedule".
    prefs()->setOVValue(QStringLiteral("OVLastTipDisplay"), 5.0);
    OVTips::StartTipSchedule(4);
    file->Destroy();
    clock->advance(900 * 1000);
    EXPECT_EQ(pref("OVLastTipDisplay").toDouble(), 5.0);
    EXPECT_TRUE(logged(QStringLiteral("OVTipsSchedule")));
}

} // namespace

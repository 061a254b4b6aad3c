/*
 * Checks that a sleep notice stops the running slice when the stop-on-sleep setting is on, and
 * that the next wake brings the main window forward and shows it. The fixture calls
 * prepareForSleep directly and writes the setting into hooks.settings. The hooks count each raise
 * and show of the window. The other cases cover the setting being off or missing, a sleep while
 * idle, a sleep during an interruption, an old slice under edit, and a session started with no
 * bus.
 */
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSleepMonitor.h"

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

class SleepTest : public SessionTest {
protected:
    // true announces that sleep begins and false announces a wake; the monitor reacts only to
    // these calls, so no real power event is needed.
    void sleepNotice() { session->SleepMonitor().prepareForSleep(true); }
    void wakeNotice() { session->SleepMonitor().prepareForSleep(false); }
    // The monitor reads this key at each sleep notice, so a change takes effect at the next one.
    void stopOnSleep(bool on) { hooks.settings.insert(HMSleepMonitor::kSettingKey(), on); }
};

} // namespace

TEST_F(SleepTest, WithTheSettingOnTheRunningSliceStopsAndWakingBringsTheWindowForward)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(90);
    // No simulated time passes between the 90-second advance and the notice, so the stop recorded
    // equals now().
    sleepNotice();

    EXPECT_EQ(session->ActiveSlice(), nullptr);
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Alpha")});
    // Sleep itself raises nothing; the window comes forward only when the wake arrives.
    EXPECT_EQ(hooks.broughtToFront, 0);

    wakeNotice();
    EXPECT_EQ(hooks.broughtToFront, 1);
    EXPECT_EQ(hooks.mainWindowShown, 1);
    // Every wake brings it forward until the next sleep begins.
    wakeNotice();
    EXPECT_EQ(hooks.broughtToFront, 2);
    sleepNotice();
    wakeNotice();
    // The sleep notice just before found no running slice, so this wake adds no raise and the
    // count stays at two.
    EXPECT_EQ(hooks.broughtToFront, 2);
}

TEST_F(SleepTest, WithTheSettingOffOrWhileIdleNothingIsStoppedOrBroughtForward)
{
    // With no slice running, the sleep stops nothing, so the following wake has nothing to bring
    // forward.
    sleepNotice();
    wakeNotice();
    EXPECT_EQ(hooks.broughtToFront, 0);

    stopOnSleep(false);
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    sleepNotice();
    wakeNotice();
    ASSERT_NE(session->ActiveSlice(), nullptr);
    // A slice still running shows its stop column as the text NULL.
    EXPECT_EQ(slices().first().stop, QStringLiteral("NULL"));
    EXPECT_EQ(hooks.broughtToFront, 0);
    EXPECT_EQ(hooks.mainWindowShown, 0);

    // A missing setting reads as false.
    hooks.settings.remove(HMSleepMonitor::kSettingKey());
    sleepNotice();
    EXPECT_NE(session->ActiveSlice(), nullptr);
}

TEST_F(SleepTest, DuringAnInterruptionItIsFinishedAndTheFollowUpStoppedAtOnce)
{
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int suspended = session->ActiveSlice()->id();
    advanceSeconds(60);
    const QDateTime interruptionStart = now();
    session->StartInterruption();
    advanceSeconds(60);

    sleepNotice();

    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    const auto rows = slices();
    // Worked case: Alpha stops when the interruption begins at 60 s, the interruption slice stops
    // at the sleep 60 s later, and the resumed Alpha row both starts and stops at that same
    // moment.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, suspended);
    EXPECT_EQ(rows[0].stop, sqlTime(interruptionStart));
    EXPECT_EQ(rows[1].stop, sqlTime(now()));
    EXPECT_EQ(rows[2].start, sqlTime(now()));
    EXPECT_EQ(rows[2].stop, sqlTime(now()));
    EXPECT_EQ(rows[2].tags, QStringList{QStringLiteral("Alpha")});
}

TEST_F(SleepTest, AnOldSliceUnderEditKeepsItsOwnStop)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(60);
    session->StopActiveSlice();
    const SliceRow before = slices().first();
    storedSlice(before.id)->edit();
    advanceSeconds(600);

    sleepNotice();

    EXPECT_EQ(session->ActiveSlice(), nullptr);
    // The sleep also ends the old slice's edit, yet its stored stop stays where it was 600 seconds
    // earlier.
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_EQ(slices().first().stop, before.stop);
}

// Without a bus the monitors hear nothing and say so once; tracking goes on.
TEST_F(SleepTest, WithoutBusesTheMonitorsLogAStatusAndTrackingGoesOn)
{
    // Tears down the events, the session and the models so that startSession builds them again
    // with no bus. The recorder keeps only Status-level messages.
    events.reset();
    session.reset();
    Models::releaseAll();
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    log.setMaximum(OVLogLevel::Status);
    startSession();

    EXPECT_FALSE(session->SleepMonitor().callEvents());
    EXPECT_FALSE(session->SleepMonitor().holdsSleepLock());
    EXPECT_FALSE(session->ScreenSaverMonitor().isListening());
    // There is exactly one status message for each missing bus, and nothing more.
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.anyContains(QStringLiteral("No session bus")));
    EXPECT_TRUE(log.anyContains(QStringLiteral("No system bus")));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    EXPECT_EQ(slices().size(), 1);
}

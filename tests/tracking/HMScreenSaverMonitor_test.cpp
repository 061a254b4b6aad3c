/*
 * Feeds the screen saver's start and end straight into the session's monitor and checks what
 * follows: an interruption begun over a running slice, and the main window brought forward and
 * shown when the screen saver ends. The fixture's hooks count each bring-forward and show, and its
 * settings map carries the monitor's setting, so each test reads those counts after a start and
 * end pair.
 */
#include "SessionTestSupport.h"
#include "tracking/HMScreenSaverMonitor.h"

using sessiontest::SessionTest;

namespace {

class ScreenSaverTest : public SessionTest {
protected:
    // Stands in for the notice that the screen saver started or ended; no real screen saver takes
    // part.
    void started() { session->ScreenSaverMonitor().activeChanged(true); }
    void stopped() { session->ScreenSaverMonitor().activeChanged(false); }
    // Writes into the fixture's settings under the monitor's own key, so no test spells that key
    // out.
    void interruptOnScreenSaver(bool on) { hooks.settings.insert(HMScreenSaverMonitor::kSettingKey(), on); }
};

} // namespace

TEST_F(ScreenSaverTest, WithTheSettingOnAnInterruptionBeginsAndStaysWhenTheWindowComesForward)
{
    // Made first so the interruption can carry it; the check below expects it as the new slice's
    // only tag.
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int running = session->ActiveSlice()->id();
    advanceSeconds(60);

    started();
    EXPECT_TRUE(session->isInterrupted());
    EXPECT_EQ(session->PreInterruptionSlice()->id(), running);
    EXPECT_EQ(slices().last().tags, QStringList{QStringLiteral("Interruption")});
    // A start alone brings nothing forward; that waits for the end.
    EXPECT_EQ(hooks.broughtToFront, 0);

    advanceSeconds(600);
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 1);
    EXPECT_EQ(hooks.mainWindowShown, 1);
    EXPECT_TRUE(session->isInterrupted());
    // Only once per screen-saver run.
    started();
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 2);
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 2);
}

TEST_F(ScreenSaverTest, WithTheSettingOffOrWhileIdleNothingHappens)
{
    // No slice runs here, so the pair does nothing and the data file is not even created.
    started();
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 0);
    EXPECT_FALSE(QFile::exists(Models::dataFilePath()));

    interruptOnScreenSaver(false);
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    started();
    stopped();
    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(slices().size(), 1);
    EXPECT_EQ(hooks.broughtToFront, 0);
    EXPECT_EQ(hooks.mainWindowShown, 0);
}

// An interruption already running, or an old slice under edit, gets no new interruption,
// yet the window still comes forward when the screen saver ends.
TEST_F(ScreenSaverTest, NoSecondInterruptionYetTheWindowComesForward)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->StartInterruption();
    const int interruption = session->ActiveSlice()->id();
    const auto before = slices().size();
    started();
    EXPECT_EQ(session->ActiveSlice()->id(), interruption);
    EXPECT_EQ(slices().size(), before);
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 1);

    // Sets up the second case, an old slice under edit: the first stored slice is reopened, so
    // ActiveSliceIsOld holds.
    session->FinishInterruption();
    session->StopActiveSlice();
    storedSlice(slices().first().id)->edit();
    ASSERT_TRUE(session->ActiveSliceIsOld());
    started();
    EXPECT_FALSE(session->isInterrupted());
    stopped();
    EXPECT_EQ(hooks.broughtToFront, 2);
}

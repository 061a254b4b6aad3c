#include "SheetsFixture.h"
#include "platform/AlertWindows.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "sheets/WindowHider.h"

namespace sheetstest {
namespace {

class WindowHiderTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        prefs->setOVValue(QStringLiteral("BeepOnError"), true);
        prefs->setOVValue(QStringLiteral("alertInBG"), true);
        window = new guitest::ProbeWindow(log, QStringLiteral("Alert"));
        other = new guitest::ProbeWindow(log, QStringLiteral("Other"));
        other->show();
    }

    // Whether the alert brought the window forward: it ends up the front of the window list.
    // Before it, the user has turned to the other window.
    bool alert()
    {
        platform::AlertWindows::userActed();
        other->bringToFront();
        WindowHider::showAsError(window);
        return platform::WindowList::frontToBack().value(0) == window;
    }

    QStringList log;
    QPointer<guitest::ProbeWindow> window;
    QPointer<guitest::ProbeWindow> other;
};

TEST_F(WindowHiderTest, AlertsWithinThreeHundredTicksBeepOnceAndStayPut)
{
    struct Step {
        qint64 ticksLater;
        bool hideFirst;
        int beepsAfter;
        bool forward;
    };
    // 300 ticks = 5000 ms; 5017 ms are 301 ticks.
    const QList<Step> steps = {
        {0, false, 1, true},    // the first alert of the run
        {300, false, 1, false}, // exactly 300 later: quiet, left where it is
        {300, true, 1, true},   // hidden meanwhile: shown again, still quiet
        {301, false, 2, true},  // 301 later: beeps and comes forward
        {100, false, 2, false}, // a series keeps moving the mark
        {250, false, 2, false}, {301, false, 3, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ticksLater);
        clock->advance(step.ticksLater == 301 ? 5017 : step.ticksLater * 1000 / 60);
        if (step.hideFirst)
            window->hide();
        EXPECT_EQ(alert(), step.forward);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(beeps, step.beepsAfter);
    }
    EXPECT_EQ(attentionRequests, 0);
}

TEST_F(WindowHiderTest, WithoutBeepOnErrorTheMarkStillMoves)
{
    prefs->setOVValue(QStringLiteral("BeepOnError"), false);
    EXPECT_TRUE(alert());
    clock->advance(3000);
    EXPECT_FALSE(alert());
    clock->advance(5017);
    EXPECT_TRUE(alert());
    EXPECT_EQ(beeps, 0);
}

TEST_F(WindowHiderTest, InTheBackgroundTheRuleAsksForAttentionOrHides)
{
    frontmost = false;
    EXPECT_TRUE(alert());
    EXPECT_EQ(attentionRequests, 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(CarbonDeclares::isNotifying());
    // A standing request is replaced, not piled up.
    clock->advance(5017);
    alert();
    EXPECT_EQ(attentionRequests, 2);

    prefs->setOVValue(QStringLiteral("alertInBG"), false);
    clock->advance(100);
    WindowHider::showAsError(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(attentionRequests, 2);

    // The next alert in front shows it again: it is not visible.
    frontmost = true;
    clock->advance(100);
    EXPECT_TRUE(alert());
    EXPECT_EQ(beeps, 2);
}

TEST_F(WindowHiderTest, AnUnsetPreferenceReadsFalseAndNoWindowIsAFailure)
{
    prefs->data().clear();
    EXPECT_TRUE(alert());
    EXPECT_EQ(beeps, 0);
    EXPECT_THROW(WindowHider::showAsError(nullptr), platform::NilObjectException);
}

TEST(ErrorSkipStoreTest, OneStoreKeyedWithoutRegardToCase)
{
    EXPECT_EQ(OVLogInterfaceGlobals::errorSkipModel(), OVLogInterfaceGlobals::errorSkipModel());
    OVLogInterfaceGlobals::setSkipped(QStringLiteral("Disk Full"), true);
    EXPECT_TRUE(OVLogInterfaceGlobals::isSkipped(QStringLiteral("disk full")));
    OVLogInterfaceGlobals::setSkipped(QStringLiteral("DISK FULL"), false);
    EXPECT_FALSE(OVLogInterfaceGlobals::isSkipped(QStringLiteral("Disk Full")));
    // A value read back from the file is text.
    OVLogInterfaceGlobals::errorSkipModel()->data().setValue(QStringLiteral("From file"),
                                                             QStringLiteral("false"));
    EXPECT_FALSE(OVLogInterfaceGlobals::isSkipped(QStringLiteral("From file")));
    OVLogInterfaceGlobals::errorSkipModel()->data().clear();
}

} // namespace
} // namespace sheetstest

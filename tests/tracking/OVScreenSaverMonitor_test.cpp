/*
 * Tests an OVScreenSaverMonitor subclass that records each reaction and can be made to throw,
 * driving it by direct activeChanged calls instead of a message bus; the tests check that starts
 * and stops pair up in order, that stray stops are ignored, that a throwing reaction is logged
 * without stopping the monitor, and that listening fails without a bus.
 */
#include "TrackingFixture.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "tracking/OVScreenSaverMonitor.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// heard keeps reaction names in call order; each reaction records its name before it may throw.
class CountingMonitor final : public OVScreenSaverMonitor {
public:
    QStringList heard;
    bool failStart = false;
    bool failStop = false;

protected:
    void ScreenSaverStarted() override
    {
        heard << QStringLiteral("started");
        if (failStart)
            throw std::runtime_error("start reaction failed");
    }
    void ScreenSaverStopped() override
    {
        heard << QStringLiteral("stopped");
        if (failStop)
            throw std::runtime_error("stop reaction failed");
    }
};

} // namespace

TEST(OVScreenSaverMonitor, OneStartAndOneStopInOrderAndStrayStopsIgnored)
{
    CountingMonitor monitor;
    monitor.activeChanged(false); // nothing known to run yet
    EXPECT_TRUE(monitor.heard.isEmpty());
    monitor.activeChanged(true);
    EXPECT_TRUE(monitor.screenSaverRunning());
    monitor.activeChanged(false);
    monitor.activeChanged(false);
    EXPECT_EQ(monitor.heard, (QStringList{QStringLiteral("started"), QStringLiteral("stopped")}));
    EXPECT_FALSE(monitor.screenSaverRunning());
    // A start while running is a new run.
    monitor.activeChanged(true);
    monitor.activeChanged(true);
    // Three: the first run, plus both later starts, the second of which came while the first was
    // still running.
    EXPECT_EQ(monitor.heard.count(QStringLiteral("started")), 3);
}

TEST(OVScreenSaverMonitor, AFailingReactionIsLoggedAndTheMonitorGoesOn)
{
    OVEventGlobals::getBroadcastersGroup(nullptr); // the bus outlives the log at exit
    trackingtest::LogRecorder log;
    CountingMonitor monitor;
    monitor.failStart = true;
    monitor.failStop = true;
    EXPECT_NO_THROW(monitor.activeChanged(true));
    EXPECT_TRUE(monitor.screenSaverRunning());
    // A failed stop leaves the saver known as running until the next start.
    EXPECT_NO_THROW(monitor.activeChanged(false));
    EXPECT_TRUE(monitor.screenSaverRunning());
    // One entry for each failed reaction, the start's first.
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.messages.at(0).contains(QStringLiteral("start reaction failed")));

    monitor.failStop = false;
    // The saver is still known as running, so this stop is no stray one and now ends the run.
    monitor.activeChanged(false);
    EXPECT_FALSE(monitor.screenSaverRunning());
}

TEST(OVScreenSaverMonitor, WithoutABusItDoesNotListen)
{
    CountingMonitor monitor;
    // A connection name that was never opened gives an unconnected bus, so Listen reports failure.
    EXPECT_FALSE(monitor.Listen(QDBusConnection(QStringLiteral("no-such-connection"))));
    EXPECT_FALSE(monitor.isListening());
}

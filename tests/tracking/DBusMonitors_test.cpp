// The monitors on real message buses: two private dbus-daemon processes stand for the
// desktop session's bus and the machine's bus, a fake logind on the latter hands out delay
// locks, and real signals reach the session.
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "support/TestHome.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSleepMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One private bus daemon, ended with the test.
class BusDaemon final {
public:
    // A bus of the session type with our own config: its socket in our scratch folder.
    bool start(const QString& daemon, const QString& folder)
    {
        const QString config = folder + QStringLiteral("/bus.conf");
        const QStringList lines = {QStringLiteral("<busconfig>"),
                                   QStringLiteral("  <type>session</type>"),
                                   QStringLiteral("  <listen>unix:dir=%1</listen>").arg(folder),
                                   QStringLiteral("  <auth>EXTERNAL</auth>"),
                                   QStringLiteral("  <policy context='default'>"),
                                   QStringLiteral("    <allow send_destination='*' eavesdrop='true'/>"),
                                   QStringLiteral("    <allow eavesdrop='true'/>"),
                                   QStringLiteral("    <allow own='*'/>"),
                                   QStringLiteral("  </policy>"),
                                   QStringLiteral("</busconfig>")};
        testsupport::writeFile(config, lines.join(QLatin1Char('\n')).toUtf8());
        m_process.setProgram(daemon);
        m_process.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        address = QString::fromUtf8(m_process.readLine()).trimmed();
        return !address.isEmpty();
    }

    ~BusDaemon()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QString address;

private:
    QProcess m_process;
};

// logind's manager as far as the sleep monitor uses it: Inhibit answers the write end of a
// pipe, so the test sees the lock being let go when the read end reaches its end.
class FakeLogind final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override
    {
        for (const int fd : readEnds)
            ::close(fd);
    }

    QList<int> readEnds;
    QStringList requests;

    // Whether every lock handed out so far has been let go.
    bool lockReleased(int index) const
    {
        char byte = 0;
        return ::read(readEnds.at(index), &byte, 1) == 0; // end of file: no writer left
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        Q_UNUSED(who);
        Q_UNUSED(why);
        requests << what + QLatin1Char('/') + mode;
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return {};
        readEnds << ends[0];
        QDBusUnixFileDescriptor lock(ends[1]); // a copy of its own
        ::close(ends[1]);
        return lock;
    }
};

class DBusMonitorsTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        sessiontest::SessionTest::SetUp();
        // The session of the fixture listens to no bus; this test's session listens to ours.
        events.reset();
        session.reset();
        Models::releaseAll();
        ASSERT_TRUE(sessionBus.start(daemon, testsupport::makeScratchFolder(QStringLiteral("session-bus"))));
        ASSERT_TRUE(systemBus.start(daemon, testsupport::makeScratchFolder(QStringLiteral("system-bus"))));
        platform::DBusBuses::useAddresses(sessionBus.address, systemBus.address);

        logindConnection = QDBusConnection::connectToBus(systemBus.address, QStringLiteral("test-logind"));
        ASSERT_TRUE(logindConnection.isConnected());
        ASSERT_TRUE(logindConnection.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(logindConnection.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                                    QDBusConnection::ExportAllSlots));
        saverConnection = QDBusConnection::connectToBus(sessionBus.address, QStringLiteral("test-saver"));
        ASSERT_TRUE(saverConnection.isConnected());

        startSession();
        // A round trip on each of the monitors' connections: their subscriptions are in place
        // once the daemon has answered something sent after them.
        roundTrip(platform::DBusBuses::sessionBus());
        roundTrip(platform::DBusBuses::systemBus());
    }

    void TearDown() override
    {
        if (daemon.isEmpty())
            return;
        sessiontest::SessionTest::TearDown();
        logindConnection.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("test-logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("test-saver"));
    }

    static void roundTrip(const QDBusConnection& connection)
    {
        connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }

    // A real signal with one Boolean argument, as the desktop or logind sends it.
    static void sendSignal(const QDBusConnection& from, const QString& path, const QString& interface,
                           const QString& name, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal << value;
        ASSERT_TRUE(from.send(signal));
    }
    void sendScreenSaverActive(bool active)
    {
        sendSignal(saverConnection, QStringLiteral("/org/freedesktop/ScreenSaver"),
                   QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), active);
    }
    void sendPrepareForSleep(bool sleeping)
    {
        sendSignal(logindConnection, QStringLiteral("/org/freedesktop/login1"),
                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                   sleeping);
    }

    // The buses are real processes: their answers take real time to arrive.
    template <typename Condition> static bool arrives(Condition condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }

    QString daemon;
    BusDaemon sessionBus;
    BusDaemon systemBus;
    FakeLogind logind;
    QDBusConnection logindConnection{QString()};
    QDBusConnection saverConnection{QString()};
};

} // namespace

TEST_F(DBusMonitorsTest, RealSignalsInterruptOnTheScreenSaverAndStopBeforeSleepUnderADelayLock)
{
    EXPECT_TRUE(session->ScreenSaverMonitor().isListening());
    ASSERT_TRUE(session->SleepMonitor().callEvents());
    ASSERT_TRUE(arrives([&] { return session->SleepMonitor().holdsSleepLock(); }));
    EXPECT_EQ(logind.requests, QStringList{QStringLiteral("sleep/delay")});
    EXPECT_FALSE(logind.lockReleased(0));

    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(60);

    sendScreenSaverActive(true);
    ASSERT_TRUE(arrives([&] { return session->isInterrupted(); }));
    sendScreenSaverActive(false);
    ASSERT_TRUE(arrives([&] { return hooks.broughtToFront == 1; }));
    EXPECT_TRUE(session->isInterrupted());

    advanceSeconds(60);
    sendPrepareForSleep(true);
    ASSERT_TRUE(arrives([&] { return session->ActiveSlice() == nullptr; }));
    EXPECT_FALSE(session->isInterrupted());
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 3);
    for (const auto& row : rows)
        EXPECT_NE(row.stop, QStringLiteral("NULL"));
    // The reaction is over, so the machine may sleep: the lock is gone.
    EXPECT_FALSE(session->SleepMonitor().holdsSleepLock());
    ASSERT_TRUE(arrives([&] { return logind.lockReleased(0); }));

    sendPrepareForSleep(false);
    ASSERT_TRUE(arrives([&] { return hooks.broughtToFront == 2; }));
    ASSERT_TRUE(arrives([&] { return session->SleepMonitor().holdsSleepLock(); }));
    EXPECT_EQ(logind.requests.size(), 2);
}

// Without logind on the machine's bus the monitor cannot hold the machine back; it says so
// and still reacts to the notice.
TEST_F(DBusMonitorsTest, WithoutLogindNoLockIsHeldAndTheMonitorSaysSo)
{
    trackingtest::LogRecorder log;
    HMSleepMonitor monitor(*session);
    logindConnection.unregisterService(QStringLiteral("org.freedesktop.login1"));
    ASSERT_TRUE(
        monitor.listen(QDBusConnection::connectToBus(systemBus.address, QStringLiteral("test-monitor"))));
    ASSERT_TRUE(arrives([&] { return log.anyContains(QStringLiteral("no sleep delay lock")); }));
    EXPECT_FALSE(monitor.holdsSleepLock());

    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    monitor.prepareForSleep(true);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("test-monitor"));
}

#include "DBusMonitors_test.moc"

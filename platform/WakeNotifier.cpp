/*
 * Watches logind's PrepareForSleep signal and, while listening, keeps a delay inhibitor lock.
 * listen subscribes, creates the owner of lock requests and asks for the lock; going to sleep runs
 * SleepDemand and then lets the lock go, and waking asks for a new lock before WakeUp. Lock
 * requests are asynchronous and answered through the event loop; stopListening destroys their
 * owner, so pending answers are dropped.
 */
#include "platform/WakeNotifier.h"

#include "platform/DBusBuses.h"
#include "platform/DBusSignalWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

namespace platform {

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

// Lets go of the delay lock however the reaction ends.
class LockRelease final {
public:
    explicit LockRelease(std::function<void()> release) : m_release(std::move(release)) {}
    ~LockRelease() { m_release(); }
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    std::function<void()> m_release;
};

} // namespace

WakeNotifier::WakeNotifier() = default;

WakeNotifier::~WakeNotifier()
{
    stopListening();
}

void WakeNotifier::setCallEvents(bool on)
{
    if (on)
        listen(DBusBuses::systemBus());
    else
        stopListening();
}

bool WakeNotifier::listen(const QDBusConnection& systemBus)
{
    // Already listening counts as success; no second subscription is made.
    if (m_watch)
        return true;
    auto watch = std::make_unique<DBusSignalWatch>(
        DBusSignalWatch::Signal{kLogindService, kLogindPath, kLogindManager,
                                QStringLiteral("PrepareForSleep")},
        [this](bool goingToSleep) { prepareForSleep(goingToSleep); }, "WakeNotifier.PrepareForSleep");
    // On failure nothing is kept, so callEvents stays false.
    if (!watch->listen(systemBus))
        return false;
    m_watch = std::move(watch);
    m_bus = systemBus;
    // Created before requestLock, which returns early without it.
    m_requests = std::make_unique<QObject>();
    requestLock();
    return true;
}

void WakeNotifier::stopListening()
{
    m_watch.reset();
    m_requests.reset();
    // The watcher of a pending request went with m_requests, so the flag is cleared here or a
    // later listen could never ask again.
    m_requestPending = false;
    releaseLock();
}

void WakeNotifier::prepareForSleep(bool goingToSleep)
{
    m_asleep = goingToSleep;
    if (goingToSleep) {
        // Released on leaving this scope, also when SleepDemand throws.
        const LockRelease release([this] { releaseLock(); });
        SleepDemand();
        return;
    }
    requestLock();
    WakeUp();
}

void WakeNotifier::requestLock()
{
    // At most one lock is held and one request is in flight.
    if (!m_requests || m_lock || m_requestPending)
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager,
                                                          QStringLiteral("Inhibit"));
    // logind's Inhibit takes what to inhibit, who asks, why, and the mode.
    inhibit << QStringLiteral("sleep") << QStringLiteral("Hourmark")
            << QStringLiteral("Stopping the running time slice") << QStringLiteral("delay");
    // Asked without blocking: the answer comes through the event loop.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), m_requests.get());
    m_requestPending = true;
    QObject::connect(
        pending, &QDBusPendingCallWatcher::finished, m_requests.get(), [this](QDBusPendingCallWatcher* call) {
            // Deleted later because the watcher is the signal's sender.
            call->deleteLater();
            m_requestPending = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            if (reply.isError()) {
                SleepLockRefused(reply.error().name() + QStringLiteral(": ") + reply.error().message());
                return;
            }
            // A lock granted while the machine goes to sleep would only hold
            // the next sleep up for no one; waking asks again.
            if (!m_asleep && !m_lock && reply.value().isValid())
                m_lock = reply.value();
        });
}

void WakeNotifier::releaseLock()
{
    // Resetting the optional drops the file descriptor, which is what holds the lock.
    m_lock.reset();
}

} // namespace platform

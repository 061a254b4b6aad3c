#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <memory>
#include <optional>

class QObject;

namespace platform {

class DBusSignalWatch;

// Tells its subclass that the machine is about to sleep and that it woke up, from logind's
// PrepareForSleep signal on the system bus. While it listens it holds a "delay" inhibitor
// lock, so that logind waits for the SleepDemand reaction before the machine sleeps; the
// lock is let go as soon as the reaction returns (or raised) and taken anew after waking.
class WakeNotifier {
public:
    WakeNotifier();
    virtual ~WakeNotifier();
    WakeNotifier(const WakeNotifier&) = delete;
    WakeNotifier& operator=(const WakeNotifier&) = delete;

    // True listens on the system bus of DBusBuses; false stops listening and lets go of
    // the lock.
    void setCallEvents(bool on);
    bool callEvents() const { return static_cast<bool>(m_watch); }
    // Listens on this bus; false when the bus is absent or refused the subscription.
    bool listen(const QDBusConnection& systemBus);

    // A notice from logind: true, the machine is going to sleep; false, it is awake again.
    // The bus delivers here; a test may too.
    void prepareForSleep(bool goingToSleep);

    bool holdsSleepLock() const { return m_lock.has_value(); }

protected:
    // Hooks for the subclass; unanswered they do nothing.
    virtual void SleepDemand() {}
    virtual void WakeUp() {}
    // logind gave no delay lock (no logind on the bus, or it said no); sleep then comes
    // without waiting for SleepDemand.
    virtual void SleepLockRefused(const QString& /*reason*/) {}

private:
    void requestLock();
    void releaseLock();
    void stopListening();

    std::unique_ptr<DBusSignalWatch> m_watch;
    // Owns pending lock requests; destroying it drops their answers.
    std::unique_ptr<QObject> m_requests;
    QDBusConnection m_bus{QString()};
    std::optional<QDBusUnixFileDescriptor> m_lock;
    bool m_requestPending = false;
    bool m_asleep = false;
};

} // namespace platform

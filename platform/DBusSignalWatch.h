#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

class QDBusMessage;

namespace platform {

// Hears one D-Bus signal whose first argument is a Boolean and hands that value to a
// callback, from the event loop and guarded, so that nothing the callback raises escapes
// into Qt (it reaches the unhandled-exception hook instead). Leaving scope stops listening.
class DBusSignalWatch final : public QObject {
    Q_OBJECT

public:
    struct Signal {
        QString service; // empty: any sender
        QString path;    // empty: any object
        QString interface;
        QString name;
    };

    DBusSignalWatch(Signal signal, std::function<void(bool)> callback, const char* where);
    ~DBusSignalWatch() override;
    DBusSignalWatch(const DBusSignalWatch&) = delete;
    DBusSignalWatch& operator=(const DBusSignalWatch&) = delete;

    // Subscribes on the connection; false when it is not connected or the bus refused.
    bool listen(const QDBusConnection& connection);
    bool isListening() const { return m_listening; }

private Q_SLOTS:
    void deliver(const QDBusMessage& message);

private:
    Signal m_signal;
    std::function<void(bool)> m_callback;
    const char* m_where;
    QDBusConnection m_connection{QString()};
    bool m_listening = false;
};

} // namespace platform

/*
 * Subscribes one QObject slot to a D-Bus signal and forwards the signal's first Boolean argument
 * to a callback through guardedCall, labelled with where; the destructor drops the subscription
 * only when listen succeeded.
 */
#include "platform/DBusSignalWatch.h"

#include "platform/UnhandledException.h"

#include <QDBusMessage>

namespace platform {

DBusSignalWatch::DBusSignalWatch(Signal signal, std::function<void(bool)> callback, const char* where)
    : m_signal(std::move(signal)), m_callback(std::move(callback)), m_where(where)
{
}

DBusSignalWatch::~DBusSignalWatch()
{
    if (m_listening)
        m_connection.disconnect(m_signal.service, m_signal.path, m_signal.interface, m_signal.name, this,
                                SLOT(deliver(QDBusMessage)));
}

bool DBusSignalWatch::listen(const QDBusConnection& connection)
{
    // A second call keeps the first subscription and reports true; an unconnected bus is never
    // stored.
    if (m_listening || !connection.isConnected())
        return m_listening;
    m_connection = connection;
    m_listening = m_connection.connect(m_signal.service, m_signal.path, m_signal.interface, m_signal.name,
                                       this, SLOT(deliver(QDBusMessage)));
    return m_listening;
}

void DBusSignalWatch::deliver(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A sender that breaks the signal's contract is not worth a reaction.
    if (arguments.isEmpty() || arguments.first().typeId() != QMetaType::Bool)
        return;
    const bool value = arguments.first().toBool();
    // The callback runs from a copy, so it still exists if the callback destroys this watch.
    const auto callback = m_callback;
    guardedCall([&] { callback(value); }, m_where);
}

} // namespace platform

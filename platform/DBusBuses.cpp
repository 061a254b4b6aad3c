#include "platform/DBusBuses.h"

#include <optional>

namespace platform::DBusBuses {

namespace {

struct Override {
    QString session;
    QString system;
};

std::optional<Override>& currentOverride()
{
    static std::optional<Override> installed;
    return installed;
}

// Each installed address gets a connection name of its own, so a test that points the
// buses at a new daemon never gets the cached connection to the previous one.
int& generation()
{
    static int count = 0;
    return count;
}

QDBusConnection connectTo(const QString& address, const char* role)
{
    const QString name = QStringLiteral("hourmark-%1-%2").arg(QLatin1String(role)).arg(generation());
    if (address.isEmpty())
        return QDBusConnection(name); // never connected: no bus
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

QDBusConnection sessionBus()
{
    if (const auto& installed = currentOverride())
        return connectTo(installed->session, "session");
    return QDBusConnection::sessionBus();
}

QDBusConnection systemBus()
{
    if (const auto& installed = currentOverride())
        return connectTo(installed->system, "system");
    return QDBusConnection::systemBus();
}

void useAddresses(const QString& sessionAddress, const QString& systemAddress)
{
    ++generation();
    currentOverride() = Override{sessionAddress, systemAddress};
}

void useEnvironment()
{
    ++generation();
    currentOverride().reset();
}

} // namespace platform::DBusBuses

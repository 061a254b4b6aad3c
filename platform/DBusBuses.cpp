#include "platform/DBusBuses.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <sys/stat.h>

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

// The address syntax: bytes outside a small safe set are written %XX.
QString escapedForAddress(const QByteArray& path)
{
    QString escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("-_/.\\*", c))
            escaped += QLatin1Char(c);
        else
            escaped += QLatin1Char('%') + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

} // namespace

QString sessionBusAddress()
{
    const QByteArray given = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray socket = runtime + "/bus";
    struct stat info {};
    if (::stat(socket.constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    return QStringLiteral("unix:path=") + escapedForAddress(socket);
}

QDBusConnection sessionBus()
{
    if (const auto& installed = currentOverride())
        return connectTo(installed->session, "session");
    if (!qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return QDBusConnection::sessionBus();
    // Without the variable the bus library would autolaunch a daemon of its own.
    return connectTo(sessionBusAddress(), "session");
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

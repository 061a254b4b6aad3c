#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// The two message buses the program listens to: the desktop session's bus (the screen
// saver) and the machine's bus (logind). Production uses the buses of the environment;
// tests point them at a private daemon, or at no bus at all, before the monitors listen.
// An absent bus is an unconnected connection, which the monitors treat as "nothing to hear".
namespace DBusBuses {

QDBusConnection sessionBus();
QDBusConnection systemBus();

// Where the desktop session's bus is: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket
// in XDG_RUNTIME_DIR; empty when there is none. Never the autolaunch that the bus library
// falls back on, which would start a bus daemon that outlives the program.
QString sessionBusAddress();

// Connects both roles to the daemons at these addresses from now on; an empty address
// stands for "no bus". Connections made earlier keep the bus they had.
void useAddresses(const QString& sessionAddress, const QString& systemAddress);
// Back to the buses of the environment.
void useEnvironment();

} // namespace DBusBuses

} // namespace platform

/*
 * Gives the services their one system-backed answer, whether the network is connected, and leaves
 * every other service empty. The check first asks Qt's network-information backend for
 * reachability. It falls back to scanning the network interfaces when no backend can be loaded or
 * the backend answers Unknown.
 */
#include "shell/AppServices.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {

// Some interface other than the loopback that is up and has an address; the answer when the
// system's network service cannot tell.
bool anInterfaceIsUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        // An interface counts only if it is both up and running; an interface that is up but not
        // running is skipped too.
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool systemReportsNetwork()
{
    // A backend is loaded only while none exists, so later calls reuse it. If none can be loaded,
    // instance() stays null and the interface scan decides.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (const auto* information = QNetworkInformation::instance()) {
        switch (information->reachability()) {
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
        // Local reachability means no route beyond the local network, so it counts as not
        // connected.
        case QNetworkInformation::Reachability::Local:
            return false;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return anInterfaceIsUp();
}

} // namespace

AppServices AppServices::withSystemDefaults()
{
    AppServices services;
    // The function itself is stored, not its result, so each call checks the network again.
    services.networkConnected = systemReportsNetwork;
    return services;
}

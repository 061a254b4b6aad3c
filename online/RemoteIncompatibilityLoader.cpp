/*
 * Fetches the list with a blocking wait: the request sets busy, PageReceived stores the body and
 * clears busy, and the wait ends then or at its bound.
 */
#include "online/RemoteIncompatibilityLoader.h"

#include "core/OVException.h"
#include "online/ApplicationServer.h"
#include "online/OnlineHooks.h"

QString RemoteIncompatibilityLoader::incompatibilitySource(bool skipConnectionTest)
{
    if (!skipConnectionTest && !OnlineHooks::networkConnected())
        throw OVException(QStringLiteral("Not connected"));
    busy = true;
    Get(ApplicationServer::incompatibilitiesURL());
    waitForPage(300, [this] { return busy; });
    return myresult;
}

void RemoteIncompatibilityLoader::PageReceived(const QString&, int, const Headers&, const QString& body)
{
    myresult = body;
    busy = false;
}

#pragma once

#include "online/HTTPSocket.h"

// Fetches the incompatibility list from the application server, waiting at most 300 ticks.
class RemoteIncompatibilityLoader final : public HTTPSocket {
public:
    // The reply's body, or the empty text when none came within the bound. Raises
    // OVException "Not connected" when asked to test and there is no connection.
    QString incompatibilitySource(bool skipConnectionTest);

protected:
    void PageReceived(const QString& address, int status, const Headers& headers,
                      const QString& body) override;

private:
    bool busy = false;
    QString myresult;
};

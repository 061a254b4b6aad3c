#pragma once

#include "online/HTTPSocket.h"
#include "online/versionInfo.h"

#include <memory>

// One version request to the application server and the reading of its reply.
class VersionSocket final : public HTTPSocket {
public:
    // The newer version the server names, or nullptr when there is none; any failure (no
    // connection, no page within 300 ticks, a reply that is no XML document) raises an
    // OVError with the trouble text.
    std::shared_ptr<versionInfo> getVersionInfo(bool skipConnectionTest);

    static QString trouble();
    // Reads a reply; nullptr when it names no version. Raises on a malformed reply: one that
    // is no XML document, or names a version without a number or with one out of range.
    static std::shared_ptr<versionInfo> readReply(const QString& reply);

protected:
    void PageReceived(const QString& address, int status, const Headers& headers,
                      const QString& body) override;

private:
    bool busy = false;
    QString myResult;
};

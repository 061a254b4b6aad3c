#pragma once

#include "online/HttpReplyReader.h"

#include <QObject>
#include <QSslSocket>
#include <QUrl>
#include <functional>
#include <memory>

class HttpConnection;

// Closes a connection at once and frees it from the event loop, since its owner may drop it
// from inside the connection's own call.
struct HttpConnectionCloser {
    void operator()(HttpConnection* connection) const;
};
using HttpConnectionPtr = std::unique_ptr<HttpConnection, HttpConnectionCloser>;

// One GET over a connection of its own, encrypted when the address is "https", its reply
// read through an HttpReplyReader. The connection is closed the moment the reply is complete
// or fails, or its owner drops it: from then on nothing more is read off it, and the server
// sees it closed.
class HttpConnection final : public QObject {
public:
    // Connects and sends the request. `ended` is called once, from the event loop, after the
    // connection closed, whatever the outcome; an address that names no web server ends it as
    // a refused connection does. Dropping the connection closes it without a call.
    static HttpConnectionPtr start(const QUrl& address, HttpReplyReader::Bounds bounds, qint64 readAhead,
                                   std::function<void()> ended);
    ~HttpConnection() override;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    const QUrl& address() const { return m_address; }
    // Complete or failed once the connection ended; still reading when it was closed early.
    const HttpReplyReader& reply() const { return m_reply; }
    // The most bytes that waited in the socket at once before they were read.
    qint64 mostWaiting() const { return m_mostWaiting; }

private:
    friend struct HttpConnectionCloser;

    HttpConnection(const QUrl& address, HttpReplyReader::Bounds bounds, qint64 readAhead,
                   std::function<void()> ended);
    void connectToServer();
    void close();
    QByteArray request() const;
    void send();
    void bytesArrived();
    void connectionLost(QAbstractSocket::SocketError error);
    void end();

    QUrl m_address;
    HttpReplyReader m_reply;
    std::function<void()> m_ended;
    qint64 m_mostWaiting = 0;
    bool m_open = false;
    // Plain or encrypted: an unencrypted QSslSocket is a plain TCP socket.
    QSslSocket m_socket;
};

/*
 * Fetches one web page over a TCP or TLS socket of its own and feeds each byte that arrives to an
 * HttpReplyReader until the reader stops reading, the socket fails or the server closes. The
 * request goes out on connect for plain addresses, and after the handshake for https. end() is the
 * single exit: the m_open guard lets m_ended run at most once, after close() has detached the
 * socket's signals and aborted it. The closer closes first and then defers deletion, so an owner
 * can drop the connection from inside m_ended.
 */
#include "online/HttpConnection.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

namespace {

// The scheme "https" in any case picks TLS and port 443; every other scheme goes plain.
bool isEncrypted(const QUrl& address)
{
    return address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWebAddress(const QUrl& address)
{
    const bool web =
        isEncrypted(address) || address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    return address.isValid() && web && !address.host().isEmpty();
}

} // namespace

HttpConnection::HttpConnection(const QUrl& address, HttpReplyReader::Bounds bounds, qint64 readAhead,
                               std::function<void()> ended)
    : m_address(address), m_reply(bounds), m_ended(std::move(ended))
{
    // Unbounded, the socket reads as fast as the server sends, whether we take the bytes or
    // not; bounded, it stops reading until we took what it holds.
    m_socket.setReadBufferSize(readAhead);
    // For https, connected fires before the handshake, so sending here too would write before TLS
    // is ready; encrypted sends instead.
    connect(&m_socket, &QSslSocket::connected, this, [this] {
        if (!isEncrypted(m_address))
            send();
    });
    connect(&m_socket, &QSslSocket::encrypted, this, [this] { send(); });
    connect(&m_socket, &QSslSocket::readyRead, this, [this] { bytesArrived(); });
    connect(&m_socket, &QSslSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { connectionLost(error); });
    // A disconnect is handled as the server's close, so bytes still buffered are read before the
    // reply is judged.
    connect(&m_socket, &QSslSocket::disconnected, this,
            [this] { connectionLost(QAbstractSocket::RemoteHostClosedError); });
}

HttpConnection::~HttpConnection()
{
    // Detaching the socket's signals first keeps abort() from calling back into a half-destroyed
    // object.
    close();
}

HttpConnectionPtr HttpConnection::start(const QUrl& address, HttpReplyReader::Bounds bounds, qint64 readAhead,
                                        std::function<void()> ended)
{
    HttpConnectionPtr connection(new HttpConnection(address, bounds, readAhead, std::move(ended)));
    connection->connectToServer();
    return connection;
}

void HttpConnection::connectToServer()
{
    // Set before the address check so the queued end() passes its guard and calls m_ended; a drop
    // before the queue runs clears it and the call does nothing.
    m_open = true;
    if (!isWebAddress(m_address)) {
        // Queued, so m_ended never runs inside start() before the caller holds the pointer.
        QMetaObject::invokeMethod(
            this, [this] { end(); }, Qt::QueuedConnection);
        return;
    }
    if (isEncrypted(m_address))
        m_socket.connectToHostEncrypted(m_address.host(), static_cast<quint16>(m_address.port(443)));
    else
        m_socket.connectToHost(m_address.host(), static_cast<quint16>(m_address.port(80)));
}

void HttpConnection::close()
{
    m_open = false;
    // Removes every connection from the socket to this object, so abort's own signals reach no
    // lambda.
    m_socket.disconnect(this);
    m_socket.abort();
}

QByteArray HttpConnection::request() const
{
    QUrl target = m_address;
    QUrl::FormattingOptions form =
        QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        form |= QUrl::NormalizePathSegments;
    const QByteArray host = m_address.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1();
    // The reply is one page and the connection closes after it; a compressed page is
    // welcome, since it is inflated within the same bounds.
    return "GET " + target.toEncoded(form) + " HTTP/1.1\r\nHost: " + host +
           "\r\nUser-Agent: Mozilla/5.0\r\nAccept-Encoding: gzip, deflate\r\nConnection: close\r\n\r\n";
}

void HttpConnection::send()
{
    m_socket.write(request());
}

void HttpConnection::bytesArrived()
{
    // Measured before readAll() drains the buffer.
    m_mostWaiting = std::max(m_mostWaiting, m_socket.bytesAvailable());
    // Once the reply is complete or failed, the connection ends at once and later bytes stay
    // unread.
    if (m_reply.take(m_socket.readAll()) != HttpReplyReader::State::Reading)
        end();
}

void HttpConnection::connectionLost(QAbstractSocket::SocketError error)
{
    // The loop stops as soon as bytesArrived() ended the connection, and end() has then already
    // run.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // What came before the close is still to be read; the close then ends a body that
        // declared no length.
        while (m_open && m_socket.bytesAvailable() > 0 && m_reply.state() == HttpReplyReader::State::Reading)
            bytesArrived();
        if (!m_open)
            return;
        m_reply.closed();
    }
    end();
}

void HttpConnection::end()
{
    if (!std::exchange(m_open, false))
        return;
    close();
    m_ended();
}

// close() stops all callbacks at once, and deleteLater() waits because the owner may be inside one
// of this object's signal handlers.
void HttpConnectionCloser::operator()(HttpConnection* connection) const
{
    connection->close();
    connection->deleteLater();
}

/*
 * Serves canned HTTP replies on the loopback: listen hands each accepted socket to serve, which
 * gathers the request head, records its target, picks the reply by path and then answers, stalls,
 * aborts or passes to stream, which paces repeated pieces by the socket's unsent bytes. Stalled
 * sockets wait in m_stalled until answerStalled or their client's hang-up, and public counters
 * record hang-ups and streamed bytes. gzip wraps qCompress's output as a gzip member.
 */
#include "support/TestHttpServer.h"

#include <QSslServer>
#include <QTimer>
#include <memory>

namespace onlinetest {

TestHttpServer::TestHttpServer() : m_server(std::make_unique<QTcpServer>())
{
    listen();
}

TestHttpServer::TestHttpServer(const QSslConfiguration& tls) : m_tls(true)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    listen();
}

void TestHttpServer::listen()
{
    // Port 0 lets the system pick a free port; base reads it back.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("The test server cannot listen on the loopback");
    // Over TLS a connection is pending once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // Parented to the server, so sockets still open go with it; a closed one deletes
            // itself later.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Counts the socket once for each time it is in m_stalled; answerStalled empties
                // the list, so an answered stall that then closes counts nothing.
                for (const QPointer<QTcpSocket>& stalled : m_stalled)
                    hungUp += stalled == socket;
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

QString TestHttpServer::base() const
{
    // The certificate names the host, not its address.
    return m_tls ? QStringLiteral("https://localhost:%1").arg(m_server->serverPort())
                 : QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

QByteArray TestHttpServer::head(int status, qint64 length, const QByteArray& headers)
{
    // head(200, 5) gives the status line, the XML type, "Content-Length: 5", any extra lines and
    // "Connection: close"; a negative length leaves the length line out.
    const QByteArray declared =
        length < 0 ? QByteArray() : "Content-Length: " + QByteArray::number(length) + "\r\n";
    return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + " Canned\r\nContent-Type: text/xml\r\n" +
           declared + headers + "Connection: close\r\n\r\n";
}

void TestHttpServer::serve(QTcpSocket* socket)
{
    // Bytes arrive in pieces; they gather per socket until the blank line that ends the request
    // head.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_buffers.remove(socket);
    // The target is the request line's second word, or empty without one; "/feed?x=1" is looked up
    // as "/feed".
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requests.append(target);
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const Reply reply = m_replies.value(path, Reply{404, "<html><body>Not here</body></html>"});
    const qint64 length = reply.length.value_or(reply.body.size());
    switch (reply.mode) {
    case Mode::Answer:
        socket->write(head(reply.status, length, reply.headers) + reply.body);
        socket->disconnectFromHost();
        break;
    case Mode::Stall:
        m_stalled.emplace_back(socket);
        break;
    case Mode::CloseAtOnce:
        socket->abort();
        break;
    case Mode::StallAfterHeaders:
        socket->write(head(reply.status, length, reply.headers));
        socket->flush();
        m_stalled.emplace_back(socket);
        break;
    case Mode::PartialBody:
        // Declares twice the body's size, 20 for a 10-byte body, then closes after the 10 bytes:
        // the client sees a truncated body.
        socket->write(head(reply.status, reply.body.size() * 2) + reply.body);
        socket->disconnectFromHost();
        break;
    case Mode::Chunked:
    case Mode::ChunkedThenStall:
        streamChunks(socket, reply);
        break;
    case Mode::HeaderFlood:
        stream(socket, "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n", reply.body,
               reply.chunks, std::nullopt);
        break;
    case Mode::ContinueFlood:
        stream(socket, {}, "HTTP/1.1 100 Continue\r\n\r\n", reply.chunks, std::nullopt);
        break;
    }
    if (onRequest) {
        // On the next turn of the loop, so that the reply's bytes are out first.
        QTimer::singleShot(0, this, [this, target] {
            // Checked again, since the test may clear onRequest before this turn comes.
            if (onRequest)
                onRequest(target);
        });
    }
}

void TestHttpServer::streamChunks(QTcpSocket* socket, const Reply& reply)
{
    // One chunk in chunked framing: the size in hex, so 26 bytes give "1a", then the body.
    const QByteArray chunk = QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
    const std::optional<QByteArray> end =
        reply.mode == Mode::Chunked ? std::optional<QByteArray>("0\r\n\r\n") : std::nullopt;
    stream(socket, head(reply.status, -1, "Transfer-Encoding: chunked\r\n" + reply.headers), chunk,
           reply.chunks, end);
}

void TestHttpServer::stream(QTcpSocket* socket, const QByteArray& head, const QByteArray& piece, qint64 count,
                            const std::optional<QByteArray>& end)
{
    // Only a little is kept waiting in the socket, so the client's pace sets the server's as
    // it does on a real network: what was sent is then near what the client took.
    constexpr qint64 kQueued = 64 * 1024;
    // Shared with topUp and the hang-up handler, which outlive this call: the pieces still to
    // send, set to -1 once the end is written so later bytesWritten signals do not send it again.
    auto left = std::make_shared<qint64>(count);
    const auto topUp = [socket, piece, end, left] {
        while (*left > 0 && socket->bytesToWrite() < kQueued) {
            socket->write(piece);
            --*left;
        }
        if (*left == 0 && end) {
            *left = -1;
            socket->write(*end);
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, topUp](qint64 written) {
        streamedBytesSent += written;
        topUp();
    });
    // A stream without an end stays at 0 and so counts when its client closes; one that sent its
    // end sits at -1 and does not.
    connect(socket, &QTcpSocket::disconnected, this, [this, left] { streamsHungUp += *left >= 0; });
    socket->write(head);
    topUp();
}

void TestHttpServer::answerStalled(const QByteArray& body)
{
    // Each stalled socket still connected gets a 200 with the body and a close, whatever its own
    // reply said; deleted sockets read as null and are skipped.
    for (const QPointer<QTcpSocket>& socket : m_stalled) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(head(200, body.size()) + body);
            socket->disconnectFromHost();
        }
    }
    m_stalled.clear();
}

QByteArray gzip(const QByteArray& data)
{
    // qCompress gives a 4-byte size, then a zlib stream: a 2-byte header, the deflate data and
    // a 4-byte checksum. Gzip wants the same deflate data between its own header and trailer.
    const QByteArray zlib = qCompress(data);
    // Skips the 4-byte size and 2-byte header (6 bytes) and drops the 4-byte checksum: a 30-byte
    // result yields 20 bytes from offset 6.
    const QByteArray deflated = zlib.mid(6, zlib.size() - 10);
    quint32 crc = 0xFFFFFFFFu;
    // The CRC-32 over the uncompressed data that gzip's trailer carries, computed one bit at a
    // time.
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    QByteArray member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    member += deflated;
    const auto littleEndian = [&member](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            member += static_cast<char>((value >> shift) & 0xFF);
    };
    littleEndian(crc);
    littleEndian(static_cast<quint32>(data.size()));
    return member;
}

} // namespace onlinetest

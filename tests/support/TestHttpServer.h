#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace onlinetest {

// A loopback HTTP server that each test starts itself: canned replies by path, every request
// recorded, and on demand a server that never answers, closes at once, stops after the
// headers or sends part of the body, declares any length or none, adds headers of its own
// (a compressed body), or streams the body over and over in chunks, header lines or interim
// replies, as fast as the client takes them. Plain, or encrypted with a certificate of the
// test's. Runs on the test's own event loop.
class TestHttpServer final : public QObject {
public:
    // Chunked: the body is sent `chunks` times, one chunk each, with no length, then the last
    // chunk. ChunkedThenStall: the same without the last chunk, the connection held open.
    // HeaderFlood: a status line, then the body `chunks` times as the headers, and no end of
    // them. ContinueFlood: `chunks` interim "100 Continue" replies and no reply.
    // Both floods then hold the connection open.
    enum class Mode {
        Answer,
        Stall,
        CloseAtOnce,
        StallAfterHeaders,
        PartialBody,
        Chunked,
        ChunkedThenStall,
        HeaderFlood,
        ContinueFlood
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Answer;
        // The Content-Length sent: the body's own when unset, none at all when negative.
        std::optional<qint64> length = std::nullopt;
        // Further header lines, each ending in "\r\n".
        QByteArray headers = {};
        // How many times a chunked reply or a flood sends its piece.
        qint64 chunks = 1;
    };

    TestHttpServer();
    // Answers over TLS with the configuration's certificate and key.
    explicit TestHttpServer(const QSslConfiguration& tls);
    ~TestHttpServer() override;

    // "http://127.0.0.1:<port>", or "https://localhost:<port>" over TLS.
    QString base() const;
    // The reply for a path without its query; a path without one gets 404.
    void setReply(const QString& path, Reply reply) { m_replies.insert(path, std::move(reply)); }
    void setReply(const QString& path, const QByteArray& body, int status = 200)
    {
        setReply(path, Reply{status, body});
    }

    // The request targets (path and query) in arrival order.
    QStringList requests;
    // Stalled requests whose client hung up before the server answered.
    int hungUp = 0;
    // Bytes of chunked replies and floods handed to the system for sending, framing included:
    // what the client can have received at most.
    qint64 streamedBytesSent = 0;
    // Chunked replies and floods whose client hung up before they ended.
    int streamsHungUp = 0;
    // Called after each request was read and its reply (if any) sent; a test advances its
    // clock from here.
    std::function<void(const QString& target)> onRequest;

    // Answers every stalled request now, as a late server would.
    void answerStalled(const QByteArray& body);

private:
    void listen();
    void serve(QTcpSocket* socket);
    void streamChunks(QTcpSocket* socket, const Reply& reply);
    // Sends the head, then the piece `count` times as fast as the client takes them, then the
    // end and a close; with no end the connection is held open.
    void stream(QTcpSocket* socket, const QByteArray& head, const QByteArray& piece, qint64 count,
                const std::optional<QByteArray>& end);
    static QByteArray head(int status, qint64 length, const QByteArray& headers = {});

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::vector<QPointer<QTcpSocket>> m_stalled;
};

// The data as one gzip member, as a server sends it with "Content-Encoding: gzip".
QByteArray gzip(const QByteArray& data);

} // namespace onlinetest

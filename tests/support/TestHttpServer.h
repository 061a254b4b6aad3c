#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <vector>

namespace onlinetest {

// A loopback HTTP server that each test starts itself: canned replies by path, every request
// recorded, and on demand a server that never answers, closes at once, stops after the
// headers or sends part of the body, declares any length or none, adds headers of its own
// (a compressed body), or streams the body over and over in chunks, as fast as the client
// takes them. Runs on the test's own event loop.
class TestHttpServer final : public QObject {
public:
    // Chunked: the body is sent `chunks` times, one chunk each, with no length, then the last
    // chunk. ChunkedThenStall: the same without the last chunk, the connection held open.
    enum class Mode { Answer, Stall, CloseAtOnce, StallAfterHeaders, PartialBody, Chunked, ChunkedThenStall };
    struct Reply {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Answer;
        // The Content-Length sent: the body's own when unset, none at all when negative.
        std::optional<qint64> length = std::nullopt;
        // Further header lines, each ending in "\r\n".
        QByteArray headers = {};
        // How many times a chunked reply sends its body.
        qint64 chunks = 1;
    };

    TestHttpServer();
    ~TestHttpServer() override;

    // "http://127.0.0.1:<port>"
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
    // Bytes of chunked bodies handed to the system for sending, framing included: what the
    // client can have received at most.
    qint64 chunkedBytesSent = 0;
    // Chunked replies whose client hung up before the last chunk.
    int chunkedHungUp = 0;
    // Called after each request was read and its reply (if any) sent; a test advances its
    // clock from here.
    std::function<void(const QString& target)> onRequest;

    // Answers every stalled request now, as a late server would.
    void answerStalled(const QByteArray& body);

private:
    void serve(QTcpSocket* socket);
    void streamChunks(QTcpSocket* socket, const Reply& reply);
    static QByteArray head(int status, qint64 length, const QByteArray& headers = {});

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::vector<QPointer<QTcpSocket>> m_stalled;
};

// The data as one gzip member, as a server sends it with "Content-Encoding: gzip".
QByteArray gzip(const QByteArray& data);

} // namespace onlinetest

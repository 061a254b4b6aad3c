#pragma once

#include "online/BodyInflater.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <memory>

// Reads one HTTP/1.1 reply as its bytes come off the connection, and counts every one of
// them: the status lines and header lines of the reply and of any interim "100 Continue"
// before it, the chunk lines and trailers, and the body as it came and once inflated. A
// reply past a bound fails at the byte that crosses it, so a server that never ends its
// headers, its chunks or its body is cut off there, and nothing of it is held beyond that.
class HttpReplyReader final {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    enum class State { Reading, Complete, Failed };
    struct Bounds {
        // Everything that is not the body: status lines, headers, chunk lines, trailers.
        qint64 framing;
        // The body, as it came and once inflated, each.
        qint64 body;
    };

    explicit HttpReplyReader(Bounds bounds);
    ~HttpReplyReader();
    HttpReplyReader(const HttpReplyReader&) = delete;
    HttpReplyReader& operator=(const HttpReplyReader&) = delete;

    // Takes the next bytes of the connection; answers the state after them. Bytes after the
    // end of the reply are not looked at.
    State take(QByteArrayView bytes);
    // The server closed the connection: that ends a body that declared no length; any other
    // reply it cuts short fails.
    State closed();
    State state() const { return m_state; }

    // The final status and its headers, once they came.
    int status() const { return m_status; }
    const Headers& headers() const { return m_headers; }
    // The value of the first header of that name, compared without regard to case.
    QByteArray header(QByteArrayView name) const;
    // The body as far as it was taken, inflated; one byte past the bound once it was too big.
    const QByteArray& body() const { return m_body; }

private:
    enum class Part { StatusLine, HeaderLine, Body, ChunkLine, ChunkData, ChunkEnd, TrailerLine };

    qsizetype takeLine(QByteArrayView bytes);
    void lineRead(QByteArray line);
    void statusLineRead(const QByteArray& line);
    void headerLineRead(const QByteArray& line);
    void headersEnded();
    void chunkLineRead(const QByteArray& line);
    qsizetype takeBody(QByteArrayView bytes);
    void bodyPieceRead(QByteArrayView piece);
    void bodyEnded();
    void fail();

    Bounds m_bounds;
    State m_state = State::Reading;
    Part m_part = Part::StatusLine;
    qint64 m_framing = 0;
    qint64 m_bodyReceived = 0;
    // The bytes of the body still to come, or -1 when the close ends it.
    qint64 m_bodyLeft = -1;
    QByteArray m_line;
    int m_status = 0;
    Headers m_headers;
    QByteArray m_body;
    std::unique_ptr<BodyInflater> m_inflater;
};

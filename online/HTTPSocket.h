#pragma once

#include "online/HttpConnection.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QEventLoop;

// The HTTP client socket of the online services: one GET per socket, over a connection of its
// own that it closes when the page came or the request ends, following redirects as browsers
// do. A reply counts as a page whenever the server answered, whatever its status; a
// connection that failed or broke off gives no page, and so does a reply past its bounds.
class HTTPSocket : public QObject {
public:
    using Headers = HttpReplyReader::Headers;

    HTTPSocket();
    ~HTTPSocket() override;
    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    // Starts the request and returns at once; PageReceived follows from the event loop.
    void Get(const QString& address);
    // Blocks until the page is complete or the time-out has passed (user input waits
    // meanwhile) and answers the body; empty when no complete page arrived.
    QString Get(const QString& address, int timeoutSeconds);
    // Ends an unfinished request; nothing of it is delivered afterwards.
    void Close();

    // A tick is 1/60 s, the unit of the checks' bounds.
    static constexpr qint64 kTickMs = 1000 / 60;
    // The most a reply's body may hold, as received and once decompressed. Every page the program
    // asks for is a few kilobytes; anything near this is a broken or hostile server, and
    // taking it whole would hold the program's memory and windows hostage. A reply that
    // declares or sends more is ended at once and gives no page.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // The most a reply may hold besides its body: status lines, headers, chunk lines and
    // trailers, interim replies ("100 Continue") included. Real replies need a few hundred
    // bytes; a server that never ends its headers is cut off here.
    static constexpr qint64 kMaxFramingBytes = 64 * 1024;
    // The most the socket reads off the network ahead of us: what it may hold beyond the
    // reply read so far, however fast the server sends.
    static constexpr qint64 kReadAheadBytes = 64 * 1024;
    // How many redirects one request follows.
    static constexpr int kMaxRedirects = 10;

    // What the latest request took in: the bytes of the body read so far (one past the bound
    // once it was refused for its size), and the most that waited in the reply at once before
    // the socket read them.
    struct Intake {
        qint64 taken = 0;
        qint64 mostWaiting = 0;
    };
    const Intake& intake() const { return m_intake; }

protected:
    virtual void PageReceived(const QString& address, int status, const Headers& headers, const QString& body)
    {
        Q_UNUSED(address);
        Q_UNUSED(status);
        Q_UNUSED(headers);
        Q_UNUSED(body);
    }

    // Runs the event loop until stillWaiting answers false after a page, or until more than
    // `ticks` ticks have passed on the program's clock; then closes the socket if the page has
    // not come. Everything else of the program runs meanwhile unless userInput is false.
    void waitForPage(int ticks, const std::function<bool()>& stillWaiting, bool userInput = true);

private:
    void open(const QUrl& address);
    void connectionEnded();
    // Where the reply sends the request on, when it is a redirect.
    static std::optional<QUrl> redirection(const HttpConnection& connection);
    void deliver(const HttpConnection& connection);
    void endWait();

    HttpConnectionPtr m_connection;
    int m_redirects = 0;
    Intake m_intake;
    QEventLoop* m_wait = nullptr;
    // Set while the blocking Get waits: the page goes there instead of to PageReceived.
    struct Blocking {
        QString* body;
        bool* done;
    };
    std::optional<Blocking> m_blocking;
};

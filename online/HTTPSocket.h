#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QEventLoop;

// The HTTP client socket of the online services: one GET per socket, with whatever headers,
// redirects and proxy Qt gives by default. A reply counts as a page whenever the server
// answered, whatever its status; a connection that failed or broke off gives no page, and so
// does a reply larger than kMaxReplyBytes.
class HTTPSocket : public QObject {
public:
    using Headers = QList<QNetworkReply::RawHeaderPair>;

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
    // The most a reply may hold, as received and once decompressed. Every page the program
    // asks for is a few kilobytes; anything near this is a broken or hostile server, and
    // taking it whole would hold the program's memory and windows hostage. A reply that
    // declares or sends more is ended at once and gives no page.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // The most Qt reads off the network ahead of us: what the reply may hold beyond the body
    // taken so far, however fast the server sends.
    static constexpr qint64 kReadAheadBytes = 64 * 1024;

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
    void headersArrived(QNetworkReply* reply);
    void bytesArrived(QNetworkReply* reply);
    void progressed(QNetworkReply* reply, qint64 received);
    void finished(QNetworkReply* reply);
    // Takes what the reply holds into the body; false once the body is past the bound.
    bool takeBytes(QNetworkReply& reply);
    // Ends the request as one that gave no page.
    void refuse();
    void endWait();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    Intake m_intake;
    QEventLoop* m_wait = nullptr;
    // Set while the blocking Get waits: the page goes there instead of to PageReceived.
    struct Blocking {
        QString* body;
        bool* done;
    };
    std::optional<Blocking> m_blocking;
};

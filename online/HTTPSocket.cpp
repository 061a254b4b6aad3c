#include "online/HTTPSocket.h"

#include "platform/Timer.h"

#include <QEventLoop>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The server answered when a status line came and the reply was not cut off: an HTTP error
// status (4xx, 5xx) is still an answer whose body the caller reads.
bool serverAnswered(const QNetworkReply& reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const int error = reply.error();
    const bool contentError =
        error >= QNetworkReply::ContentAccessDenied && error < QNetworkReply::ProtocolUnknownError;
    const bool serverError = error >= QNetworkReply::InternalServerError;
    return error == QNetworkReply::NoError || contentError || serverError;
}

} // namespace

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket()
{
    Close();
}

void HTTPSocket::Get(const QString& address)
{
    Close();
    QNetworkRequest request{QUrl(address, QUrl::TolerantMode)};
    // Qt inflates compressed replies by itself; its own guard against inflation bombs then
    // starts at our bound instead of well past it.
    request.setDecompressedSafetyCheckThreshold(kMaxReplyBytes);
    QNetworkReply* reply = m_manager.get(request);
    m_reply = reply;
    m_intake = {};
    // Unbounded, Qt's network thread reads as fast as the server sends and holds back
    // readyRead while its bytes queue up for us: a fast reply that declares no length
    // (chunked) would be in memory whole, hundreds of megabytes, before the first of it was
    // counted. Bounded, it stops reading until we took what it holds.
    reply->setReadBufferSize(kReadAheadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { headersArrived(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { bytesArrived(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64) { progressed(reply, received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

QString HTTPSocket::Get(const QString& address, int timeoutSeconds)
{
    QString body;
    bool done = false;
    m_blocking = Blocking{&body, &done};
    Get(address);
    waitForPage(
        timeoutSeconds * 60, [&] { return !done; }, false);
    m_blocking.reset();
    return body;
}

void HTTPSocket::Close()
{
    m_body = QByteArray();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HTTPSocket::headersArrived(QNetworkReply* reply)
{
    if (reply != m_reply)
        return;
    // A length past the bound is refused before any of the body is read.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxReplyBytes)
        refuse();
}

void HTTPSocket::bytesArrived(QNetworkReply* reply)
{
    // Counted as they come, after Qt inflated them: a reply that declares no length, or a
    // small one that inflates to a huge one, is ended at the bound.
    if (reply == m_reply && !takeBytes(*reply))
        refuse();
}

void HTTPSocket::progressed(QNetworkReply* reply, qint64 received)
{
    // The bytes as they came off the network, before Qt inflated them; Qt tells them only
    // now and then, so this is the second guard, behind the count of what was read.
    if (reply == m_reply && received > kMaxReplyBytes)
        refuse();
}

bool HTTPSocket::takeBytes(QNetworkReply& reply)
{
    m_intake.mostWaiting = std::max(m_intake.mostWaiting, reply.bytesAvailable());
    // One byte past the bound is all it takes to know.
    const qint64 room = kMaxReplyBytes + 1 - m_body.size();
    m_body += reply.read(std::min(room, reply.bytesAvailable()));
    m_intake.taken = m_body.size();
    return m_body.size() <= kMaxReplyBytes;
}

void HTTPSocket::refuse()
{
    Close();
    endWait();
}

void HTTPSocket::endWait()
{
    if (m_blocking)
        *m_blocking->done = true;
    if (m_wait)
        m_wait->quit();
}

void HTTPSocket::finished(QNetworkReply* reply)
{
    // A reply that was closed is never read, even when its page was already on its way.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const bool whole = takeBytes(*reply);
    const QByteArray bytes = std::exchange(m_body, QByteArray());
    if (whole && serverAnswered(*reply)) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString body = QString::fromUtf8(bytes);
        if (m_blocking)
            *m_blocking->body = body;
        else
            PageReceived(reply->url().toString(), status, reply->rawHeaderPairs(), body);
    }
    endWait();
}

void HTTPSocket::waitForPage(int ticks, const std::function<bool()>& stillWaiting, bool userInput)
{
    QEventLoop loop;
    platform::Timer deadline([&loop] { loop.quit(); });
    // "More than" the bound: the first millisecond past it.
    deadline.setPeriod(static_cast<qint64>(ticks) * 1000 / 60 + 1);
    deadline.setMode(platform::Timer::Mode::Single);
    QEventLoop* outer = m_wait;
    m_wait = &loop;
    // The loop also ends when the application quits; the page then counts as not come.
    if (stillWaiting())
        loop.exec(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_wait = outer;
    if (stillWaiting())
        Close();
}

#include "online/HTTPSocket.h"

#include "platform/Timer.h"

#include <QEventLoop>
#include <algorithm>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A redirect stays on the web and never drops the encryption the request had.
bool mayRedirect(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme().toLower();
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    return web && !(from.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"));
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
    m_intake = {};
    m_redirects = 0;
    open(QUrl(address, QUrl::TolerantMode));
}

void HTTPSocket::open(const QUrl& address)
{
    m_connection = HttpConnection::start(address, {kMaxFramingBytes, kMaxReplyBytes}, kReadAheadBytes,
                                         [this] { connectionEnded(); });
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
    m_connection.reset();
}

void HTTPSocket::connectionEnded()
{
    // Freed from the event loop, since this runs inside the connection's own call.
    const HttpConnectionPtr connection = std::move(m_connection);
    const HttpReplyReader& reply = connection->reply();
    m_intake.taken = reply.body().size();
    m_intake.mostWaiting = std::max(m_intake.mostWaiting, connection->mostWaiting());
    if (reply.state() == HttpReplyReader::State::Complete) {
        if (const std::optional<QUrl> next = redirection(*connection)) {
            // A redirect that may not be followed gives no page: the page it names is not this one.
            if (++m_redirects <= kMaxRedirects && mayRedirect(connection->address(), *next)) {
                open(*next);
                return;
            }
        } else {
            deliver(*connection);
        }
    }
    endWait();
}

std::optional<QUrl> HTTPSocket::redirection(const HttpConnection& connection)
{
    const HttpReplyReader& reply = connection.reply();
    const QByteArray location = reply.header("Location");
    if (!isRedirect(reply.status()) || location.isEmpty())
        return std::nullopt;
    return connection.address().resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
}

void HTTPSocket::deliver(const HttpConnection& connection)
{
    const HttpReplyReader& reply = connection.reply();
    const QString body = QString::fromUtf8(reply.body());
    if (m_blocking)
        *m_blocking->body = body;
    else
        PageReceived(connection.address().toString(), reply.status(), reply.headers(), body);
}

void HTTPSocket::endWait()
{
    if (m_blocking)
        *m_blocking->done = true;
    if (m_wait)
        m_wait->quit();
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

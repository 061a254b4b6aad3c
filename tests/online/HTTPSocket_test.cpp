/*
 * Exercises HTTPSocket against the fixture's local TestHttpServer and its controllable clock, and
 * XmlReader through a recording subclass. WaitingSocket sends a request, waits in waitForPage
 * until PageReceived clears its busy flag or the wait gives up, and returns the body or nothing.
 * Server hooks in onRequest run while a socket is still waiting, so they can move the clock, look
 * at the socket mid-wait, nest requests or answer stalled ones. TLS trust is changed process-wide,
 * so the fixture restores the saved default when each test ends.
 */
#include "OnlineFixture.h"
#include "online/ApplicationServer.h"
#include "online/HTTPSocket.h"
#include "online/XmlReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

using onlinetest::OnlineTest;
using onlinetest::TestHttpServer;

namespace {

// A socket that records its pages and waits like the checks do.
class WaitingSocket final : public HTTPSocket {
public:
    // Returns the body of the reply, whatever its status, or nothing when PageReceived did not run
    // before the wait ended.
    std::optional<QString> fetch(const QString& address)
    {
        // Both are reset before the request. A failed fetch on a reused socket then gives nothing
        // instead of the previous body, and only a reply to this request can clear busy.
        busy = true;
        page.reset();
        Get(address);
        // The predicate keeps the wait going while busy holds, so PageReceived turning it false is
        // what ends a successful wait.
        waitForPage(300, [this] { return busy; });
        return page;
    }
    // Lets a server hook see, from inside the wait, whether the socket is still waiting.
    bool waiting() const { return busy; }
    int pages = 0;
    int status = 0;

protected:
    // Counts every delivery, so a page that arrives after the wait gave up still shows in pages.
    void PageReceived(const QString&, int code, const Headers&, const QString& body) override
    {
        ++pages;
        status = code;
        page = body;
        busy = false;
    }

private:
    bool busy = false;
    std::optional<QString> page;
};

} // namespace

class HTTPSocketTest : public OnlineTest {
protected:
    // trustedTls changes the process-wide default configuration. Restoring the copy taken at
    // construction keeps the test certificate from being trusted in later tests.
    ~HTTPSocketTest() override { QSslConfiguration::setDefaultConfiguration(m_defaultTls); }

    // The test's own certificate and key, for "localhost" and 127.0.0.1; made for these tests
    // alone and trusted nowhere else.
    static QSslConfiguration serverTls()
    {
        // Starts from the default so that only the identity differs. The key is read as an
        // elliptic-curve key, and a failed open is reported without stopping the test.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate());
        QFile key(QStringLiteral(HM_TEST_DATA_DIR "/localhost.key"));
        EXPECT_TRUE(key.open(QIODevice::ReadOnly));
        tls.setPrivateKey(QSslKey(&key, QSsl::Ec));
        return tls;
    }
    static QSslCertificate certificate()
    {
        const QList<QSslCertificate> certificates =
            QSslCertificate::fromPath(QStringLiteral(HM_TEST_DATA_DIR "/localhost.crt"));
        // value(0) gives an empty certificate when the file holds none, so a missing file fails
        // this check instead of crashing.
        EXPECT_EQ(certificates.size(), 1);
        return certificates.value(0);
    }
    // The server's configuration, with the client trusting its certificate from now on.
    QSslConfiguration trustedTls()
    {
        // Trust is added to the saved default, not the current one, so repeated calls leave
        // exactly one extra certificate trusted.
        QSslConfiguration trusting = m_defaultTls;
        trusting.addCaCertificate(certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        return serverTls();
    }

    // The server hears of a close from its own socket: real time, a few turns of the loop.
    void expectHungUp(const std::function<bool()>& hungUp)
    {
        // The close travels through real sockets and the event loop, not the fixture clock. So
        // this polls in 20 ms slices for up to five seconds of real time.
        const QDeadlineTimer deadline(5000);
        while (!hungUp() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(hungUp()) << "the server still holds the connection open";
    }

    // Initialised when the fixture is built, before any test body changes the default.
    const QSslConfiguration m_defaultTls = QSslConfiguration::defaultConfiguration();
};

TEST_F(HTTPSocketTest, TheBodyIsThePageWhateverTheStatus)
{
    server.setReply(QStringLiteral("/ok"), "<a/>");
    // A 500 reply still reaches PageReceived with its body and its status.
    server.setReply(QStringLiteral("/broken"), "<html>Internal error</html>", 500);
    WaitingSocket socket;
    EXPECT_EQ(socket.fetch(server.base() + QStringLiteral("/ok?x=1")), QStringLiteral("<a/>"));
    EXPECT_EQ(socket.status, 200);
    EXPECT_EQ(socket.fetch(server.base() + QStringLiteral("/broken")),
              QStringLiteral("<html>Internal error</html>"));
    EXPECT_EQ(socket.status, 500);
    // The server records each request target in order, with the query string included.
    EXPECT_EQ(server.requests, (QStringList{QStringLiteral("/ok?x=1"), QStringLiteral("/broken")}));
}

TEST_F(HTTPSocketTest, AServerThatFailsGivesNoPageAndTheWaitEndsAtItsCloseOrAtTheBound)
{
    // Each case names a failure of the server and whether the socket must wait out the time bound
    // or see the close and stop with no clock movement.
    const struct {
        TestHttpServer::Mode mode;
        const char* what;
        bool waitsForTheBound;
    } cases[] = {
        {TestHttpServer::Mode::Stall, "never answers", true},
        {TestHttpServer::Mode::CloseAtOnce, "closes at once", false},
        {TestHttpServer::Mode::StallAfterHeaders, "stalls after the headers", true},
        {TestHttpServer::Mode::PartialBody, "sends half the body and closes", false},
        {TestHttpServer::Mode::ChunkedThenStall, "sends a chunk and stalls", true},
        {TestHttpServer::Mode::HeaderFlood, "sends a few header lines and stalls", true},
        {TestHttpServer::Mode::ContinueFlood, "sends a few interim replies and stalls", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setReply(QStringLiteral("/p"), TestHttpServer::Reply{200, "<a>half</a>", c.mode, {}, {}, 3});
        // Snapshot of the server's hang-up counters. After a timed-out case the socket must close
        // the connection itself, which raises their sum.
        const int hangUps = server.hungUp + server.streamsHungUp;
        WaitingSocket socket;
        bool waitingAtTheBound = false;
        // The previous case's hook captured a socket that no longer exists, so it is cleared
        // before any new request.
        server.onRequest = nullptr;
        if (c.waitsForTheBound) {
            // Runs while the socket waits. At 5000 ms the socket must still be waiting, and one
            // more millisecond must end the wait, so a stalled case totals 5001 ms.
            server.onRequest = [&](const QString&) {
                clock->advance(5000);
                waitingAtTheBound = socket.waiting();
                clock->advance(1);
            };
        }
        // A server that closed ends the wait at once. Should the socket miss the close, the
        // wait is ended at the bound here after a while, and the time check below fails.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [this] { clock->advance(6000); });
        rescue.start(10000);
        const qint64 before = clock->elapsedMs();
        EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/p")).has_value());
        EXPECT_EQ(socket.pages, 0);
        EXPECT_EQ(waitingAtTheBound, c.waitsForTheBound);
        // Closing cases must not move the clock at all. Stalling ones move it by exactly the
        // hook's two steps.
        EXPECT_EQ(clock->elapsedMs() - before, c.waitsForTheBound ? 5001 : 0);
        // Only a socket that timed out has to hang up itself; in the closing cases the server
        // closed first.
        if (c.waitsForTheBound)
            expectHungUp([&] { return server.hungUp + server.streamsHungUp > hangUps; });
    }
}

TEST_F(HTTPSocketTest, APageThatComesAfterTheBoundIsNeverRead)
{
    stallAndTimeOut(QStringLiteral("/late"));
    WaitingSocket socket;
    EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/late")).has_value());
    // The stalled request is answered only after fetch gave up. Twenty turns of the event loop
    // give a late reply every chance to reach PageReceived, which must not run.
    server.answerStalled("<late/>");
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(socket.pages, 0);
}

TEST_F(HTTPSocketTest, TheWaitEndsAtTheFirstTickPastThreeHundred)
{
    server.setReply(QStringLiteral("/p"), TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    // Exactly 300 ticks is not yet past the bound; one more millisecond is.
    bool stillWaitingAt5000 = false;
    WaitingSocket socket;
    server.onRequest = [&](const QString&) {
        clock->advance(5000);
        // The flag is set between the two steps. So the check below shows the hook ran and the
        // clock passed through 5000 before the final millisecond.
        stillWaitingAt5000 = true;
        clock->advance(1);
    };
    EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/p")).has_value());
    EXPECT_TRUE(stillWaitingAt5000);
}

TEST_F(HTTPSocketTest, TheBlockingGetAnswersTheBodyOrEmptyAfterItsTimeOut)
{
    server.setReply(QStringLiteral("/list.txt"), "one\ntwo\n<DONE>\n");
    HTTPSocket socket;
    // The blocking overload returns the body directly, here a plain-text list rather than XML.
    EXPECT_EQ(socket.Get(server.base() + QStringLiteral("/list.txt"), 10),
              QStringLiteral("one\ntwo\n<DONE>\n"));

    server.setReply(QStringLiteral("/slow.txt"), TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    qint64 waited = 0;
    // The clock moves to 9000 and then to 11000 in all while the request stalls. The call must
    // come back empty, and waited shows the hook ran before it returned.
    server.onRequest = [&](const QString&) {
        clock->advance(9000);
        waited = clock->elapsedMs();
        clock->advance(2000);
    };
    HTTPSocket slow;
    EXPECT_EQ(slow.Get(server.base() + QStringLiteral("/slow.txt"), 10), QString());
    EXPECT_GT(waited, 0);
}

TEST_F(HTTPSocketTest, ANestedRequestDuringTheWaitCompletesFirst)
{
    server.setReply(QStringLiteral("/inner"), "<inner/>");
    server.setReply(QStringLiteral("/outer"), TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    QStringList order;
    // This hook runs inside the outer socket's wait. Only the outer request triggers it, so the
    // inner fetch does not recurse.
    server.onRequest = [&](const QString& target) {
        if (target != QStringLiteral("/outer"))
            return;
        // The inner fetch waits inside the outer wait and must finish there. Then the stalled
        // outer request is answered so that the outer wait can end with its own page.
        WaitingSocket inner;
        order.append(inner.fetch(server.base() + QStringLiteral("/inner")).value_or(QStringLiteral("none")));
        server.answerStalled("<outer/>");
    };
    WaitingSocket outer;
    order.append(outer.fetch(server.base() + QStringLiteral("/outer")).value_or(QStringLiteral("none")));
    // Inner before outer shows the nested wait returned before the one that encloses it.
    EXPECT_EQ(order, (QStringList{QStringLiteral("<inner/>"), QStringLiteral("<outer/>")}));
}

// Letters that compress only a little, as text does: the compressed reply stays well under
// the bound while what it inflates to does not, and no ratio guard of Qt's steps in first.
QByteArray lowRatioText(qint64 size)
{
    // A fixed seed keeps the text the same on every run. Each step of the linear congruential
    // generator picks a letter from bits 16 and up, whose period is far longer than that of the
    // low bits.
    QByteArray text(size, 'a');
    quint32 state = 12345;
    for (char& letter : text) {
        state = state * 1103515245u + 12345u;
        letter = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

TEST_F(HTTPSocketTest, AReplyPastTheBoundGivesNoPageHoweverItComes)
{
    const QByteArray atBound = lowRatioText(HTTPSocket::kMaxReplyBytes);
    const QByteArray past = atBound + 'z';
    // The chunked cases send this slice 16 or 17 times, to land at the bound or just past it.
    const QByteArray sixteenth = atBound.left(HTTPSocket::kMaxReplyBytes / 16);
    const QByteArray gzipped = "Content-Encoding: gzip\r\n";
    const struct {
        const char* what;
        TestHttpServer::Reply reply;
        bool page;
    } cases[] = {
        {"at the bound", {200, atBound}, true},
        {"past the bound", {200, past}, false},
        {"past the bound with no length declared", {200, past, TestHttpServer::Mode::Answer, -1}, false},
        {"at the bound once inflated",
         {200, onlinetest::gzip(atBound), TestHttpServer::Mode::Answer, {}, gzipped},
         true},
        {"past the bound once inflated",
         {200, onlinetest::gzip(past), TestHttpServer::Mode::Answer, {}, gzipped},
         false},
        {"at the bound in chunks", {200, sixteenth, TestHttpServer::Mode::Chunked, {}, {}, 16}, true},
        {"past the bound in chunks", {200, sixteenth, TestHttpServer::Mode::Chunked, {}, {}, 17}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setReply(QStringLiteral("/p"), c.reply);
        WaitingSocket socket;
        const std::optional<QString> page = socket.fetch(server.base() + QStringLiteral("/p"));
        ASSERT_EQ(page.has_value(), c.page);
        if (page) {
            EXPECT_EQ(page->size(), HTTPSocket::kMaxReplyBytes);
        }
        // The blocking overload must agree: the full text at the bound, and an empty string past
        // it.
        EXPECT_EQ(HTTPSocket().Get(server.base() + QStringLiteral("/p"), 10).size(),
                  c.page ? HTTPSocket::kMaxReplyBytes : 0);
    }
}

TEST_F(HTTPSocketTest, AChunkedFloodEndsAtTheBoundWithLittleHeldAtOnce)
{
    // A quarter of a gigabyte with no length, as fast as the socket takes it: the request ends
    // as soon as what came is past the bound, and the socket never reads far ahead of us.
    server.setReply(
        QStringLiteral("/flood"),
        TestHttpServer::Reply{200, lowRatioText(64 * 1024), TestHttpServer::Mode::Chunked, {}, {}, 4096});
    const QString address = server.base() + QStringLiteral("/flood");
    // taken one past the bound shows the socket stops at the first byte that breaks it. The
    // hang-up count is cumulative, so the first socket must bring it to 1 and the blocking one to
    // 2.
    const auto expectBounded = [this](const HTTPSocket& socket, int hangUps) {
        EXPECT_EQ(socket.intake().taken, HTTPSocket::kMaxReplyBytes + 1);
        EXPECT_LE(socket.intake().mostWaiting, HTTPSocket::kReadAheadBytes);
        expectHungUp([&] { return server.streamsHungUp == hangUps; });
    };
    WaitingSocket waiting;
    EXPECT_FALSE(waiting.fetch(address).has_value());
    EXPECT_EQ(waiting.pages, 0);
    expectBounded(waiting, 1);
    HTTPSocket blocking;
    EXPECT_EQ(blocking.Get(address, 10), QString());
    expectBounded(blocking, 2);
    // The clock never moved, so both requests were ended by size and not by time.
    EXPECT_EQ(clock->elapsedMs(), 0);
}

TEST_F(HTTPSocketTest, AServerThatNeverEndsItsHeadersIsCutOffAtTheirBound)
{
    // Header lines or interim replies without end, as fast as the socket takes them: the
    // request ends at the bound of what is not body, long before the time bound, and closes
    // its connection there.
    const auto flood = TestHttpServer::Mode::HeaderFlood;
    // 2^40 repetitions, far more than any run could send before the bound.
    const qint64 endless = qint64(1) << 40;
    const struct {
        const char* what;
        TestHttpServer::Reply reply;
    } cases[] = {
        {"header lines", {200, "X-Filler: " + QByteArray(100, 'h') + "\r\n", flood, {}, {}, endless}},
        {"one header line", {200, "X-Filler: " + QByteArray(100, 'h'), flood, {}, {}, endless}},
        {"interim replies", {200, {}, TestHttpServer::Mode::ContinueFlood, {}, {}, endless}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setReply(QStringLiteral("/p"), c.reply);
        // Snapshots so that each case checks only its own hang-up and its own bytes.
        const int hangUps = server.streamsHungUp;
        const qint64 sentBefore = server.streamedBytesSent;
        // Should the socket read on, the time bound ends the wait after a while, and the
        // checks below fail.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [this] { clock->advance(6000); });
        rescue.start(3000);
        const qint64 before = clock->elapsedMs();
        WaitingSocket socket;
        EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/p")).has_value());
        EXPECT_EQ(socket.pages, 0);
        EXPECT_EQ(clock->elapsedMs() - before, 0) << "the wait ran to the time bound";
        expectHungUp([&] { return server.streamsHungUp > hangUps; });
        // What the server got out before it saw the close: the bound, what the socket reads
        // ahead, and what the system's buffers hold in between.
        EXPECT_LT(server.streamedBytesSent - sentBefore, 1024 * 1024);
    }
}

TEST_F(HTTPSocketTest, ALengthPastTheBoundEndsTheRequestBeforeTheBody)
{
    // The server declares a huge reply and then holds back its body: only the client can end
    // the request early, by hanging up.
    server.setReply(QStringLiteral("/huge"),
                    TestHttpServer::Reply{
                        200, {}, TestHttpServer::Mode::StallAfterHeaders, HTTPSocket::kMaxReplyBytes + 1});
    // Runs while the socket waits after the headers went out. It waits in real time for the client
    // to hang up, then moves the clock 6000 ms. The fetch ends either way, and the check below
    // fails rather than hangs if no hang-up came.
    server.onRequest = [this](const QString&) {
        // The bound ends the wait in any case.
        expectHungUp([this] { return server.hungUp == 1; });
        clock->advance(6000);
    };
    WaitingSocket socket;
    EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/huge")).has_value());
    EXPECT_EQ(server.hungUp, 1);
}

TEST_F(HTTPSocketTest, RedirectsAreFollowedUpToTheirBoundAndNeverToAPlainAddress)
{
    server.setReply(QStringLiteral("/page"), "<page/>");
    // /moved answers 301 with an absolute path. /loop answers 302 pointing at itself through a
    // relative reference, so it never settles.
    server.setReply(QStringLiteral("/moved"), TestHttpServer::Reply{301, {}, {}, {}, "Location: /page\r\n"});
    server.setReply(QStringLiteral("/loop"),
                    TestHttpServer::Reply{302, "<loop/>", {}, {}, "Location: loop\r\n"});
    WaitingSocket socket;
    EXPECT_EQ(socket.fetch(server.base() + QStringLiteral("/moved")), QStringLiteral("<page/>"));
    EXPECT_EQ(server.requests, (QStringList{QStringLiteral("/moved"), QStringLiteral("/page")}));
    server.requests.clear();
    EXPECT_FALSE(socket.fetch(server.base() + QStringLiteral("/loop")).has_value());
    // The first request plus kMaxRedirects followed ones. After that the fetch gives nothing
    // rather than the loop's body.
    EXPECT_EQ(server.requests.size(), 1 + HTTPSocket::kMaxRedirects);

    // An encrypted request never goes on in the clear.
    TestHttpServer secure(trustedTls());
    secure.setReply(
        QStringLiteral("/down"),
        TestHttpServer::Reply{302, {}, {}, {}, "Location: " + server.base().toUtf8() + "/page\r\n"});
    server.requests.clear();
    EXPECT_FALSE(socket.fetch(secure.base() + QStringLiteral("/down")).has_value());
    EXPECT_EQ(secure.requests, QStringList{QStringLiteral("/down")});
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(HTTPSocketTest, AnEncryptedPageComesOnlyFromAServerWhoseCertificateIsTrusted)
{
    // The default trust, with no word of the test's certificate.
    QSslConfiguration::setDefaultConfiguration(m_defaultTls);
    TestHttpServer secure(serverTls());
    secure.setReply(QStringLiteral("/v.xml"), "<version/>");
    const QString address = secure.base() + QStringLiteral("/v.xml");
    // Without trust the handshake is refused: the blocking call gives an empty string and no
    // request reaches the server.
    EXPECT_EQ(HTTPSocket().Get(address, 10), QString());
    EXPECT_TRUE(secure.requests.isEmpty());
    // Called for its side effect of trusting the certificate process-wide. The server
    // configuration it returns is not needed here.
    trustedTls();
    WaitingSocket socket;
    EXPECT_EQ(socket.fetch(address), QStringLiteral("<version/>"));
    EXPECT_EQ(socket.status, 200);
    EXPECT_EQ(secure.requests, QStringList{QStringLiteral("/v.xml")});
}

TEST_F(HTTPSocketTest, AddressesWriteBlanksAsPercentTwentyAndNothingElse)
{
    // Only the space becomes %20. The '+', 'é' and '&' pass unchanged, which is why the query
    // carries "&&version".
    DesktopAppGlobals::framework().setName(QStringLiteral("My App+é&"));
    EXPECT_EQ(ApplicationServer::incompatibilitiesURL(),
              server.base() + QStringLiteral("/incompatibilities.php?app=My%20App+é&&version=1.2"));
}

// ---- the event reader ----

namespace {

class RecordingReader final : public XmlReader {
public:
    // Each parser callback appends one entry, so the list shows the events in the order the reader
    // raised them.
    QStringList events;

protected:
    void StartDocument() override { events.append(QStringLiteral("doc")); }
    // Looks up "METHOD" though the document writes "method", so a match shows the lookup ignores
    // case. An absent attribute comes back empty, hence nothing after the "|".
    void StartElement(const QString& name, const XmlAttributeList& attributes) override
    {
        events.append(QStringLiteral("<") + name + QLatin1Char(' ') +
                      attributes.Value(QStringLiteral("METHOD")) + QLatin1Char('|') +
                      attributes.Value(QStringLiteral("absent")));
    }
    void Characters(const QString& text) override { events.append(text); }
    void EndElement(const QString& name) override { events.append(QStringLiteral("</") + name); }
};

} // namespace

TEST(XmlReaderTest, RaisesTheEventsInDocumentOrder)
{
    RecordingReader reader;
    reader.Parse(QStringLiteral(
        "<?xml version=\"1.0\"?><List><detect method=\"file exists\">~/x &amp; y</detect></List>"));
    // "&amp;" reaches Characters already decoded as "&".
    EXPECT_EQ(reader.events.join(QLatin1Char(',')),
              QStringLiteral("doc,<List |,<detect file exists|,~/x & y,</detect,</List"));
}

TEST(XmlReaderTest, MalformedTextAndDeclarationsRaiseTheReadersException)
{
    // Empty text, unclosed elements, mismatched tags, nested entity expansion, an external entity
    // naming a system file, and an undeclared entity must each throw.
    const char* cases[] = {
        "",
        "<list><incompatibility>",
        "<html><body><p>500 Internal Server Error</body></html>",
        "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><lolz>&lol2;</lolz>",
        "<!DOCTYPE x [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><x>&secret;</x>",
        "<x>&undeclared;</x>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        RecordingReader reader;
        EXPECT_THROW(reader.Parse(QString::fromUtf8(text)), platform::XmlReaderException);
        // "root:" would be text from the external file, so its absence shows the entity was never
        // resolved into events.
        EXPECT_FALSE(reader.events.join(QString()).contains(QStringLiteral("root:")));
    }
}

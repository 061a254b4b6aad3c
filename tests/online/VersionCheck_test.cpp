/*
 * Tests the update check against a local HTTP server set up by the OnlineTest fixture. It covers
 * how the request address is built from the program's name, build stage and settings, and how
 * readReply turns a reply's XML into a version record, into null, or into an exception. It also
 * covers when an automatic check asks and stores its time, how failures are logged, how a quit
 * during a stalled request ends quietly, and what the new-version window shows and writes. Each
 * test arranges replies with setReply and calls VersionGlobals::check, with false for an automatic
 * check and true for a user's request. It then inspects server.requests, the settings, the log
 * sink, the message and alert lists, and versionWin::existing().
 */
#include "OnlineFixture.h"
#include "online/ApplicationServer.h"
#include "online/OnlineText.h"
#include "online/VersionSocket.h"
#include "platform/GuiTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <csignal>

using onlinetest::OnlineTest;
using onlinetest::TestHttpServer;

namespace {

// A reply offering version 1.3 beta 2 with two features. The second feature holds escaped angle
// brackets, which the window test expects to see as literal text.
const QByteArray kNewer =
    "<versions><version date=\"2026-04-01\" number=\"1.3\" beta=\"2\">"
    "<feature>Faster reports</feature><feature>Tags &lt;b&gt;in colour&lt;/b&gt;</feature>"
    "</version></versions>";
// A well-formed reply with no version element, which readReply turns into null: nothing newer.
const QByteArray kLatest = "<versions/>";

// A well-formed reply with a newer version, one byte longer than a reply may be.
QByteArray pastTheBound()
{
    const QByteArray head = "<r><version number=\"1.3\"/><feature>";
    const QByteArray tail = "</feature></r>";
    // The filler of 'f' characters makes the whole reply exactly one byte past kMaxReplyBytes. The
    // head is 35 characters and the tail 14, so with a bound of 1000 the filler would be 1001 - 35
    // - 14 = 952.
    return head + QByteArray(HTTPSocket::kMaxReplyBytes + 1 - head.size() - tail.size(), 'f') + tail;
}

} // namespace

// answer sets the /version.php reply, and versionRequests counts only the requests to that path,
// so requests for the incompatibility list do not disturb the counts.
class VersionCheckTest : public OnlineTest {
protected:
    void answer(const QByteArray& body, int status = 200)
    {
        // The status defaults to 200, so most tests pass only a body; the failure test passes 500
        // for its error page.
        server.setReply(QStringLiteral("/version.php"), body, status);
    }
    int versionRequests() const
    {
        int count = 0;
        // A prefix match, because each recorded request keeps its query string after the path.
        for (const QString& request : server.requests)
            count += request.startsWith(QStringLiteral("/version.php"));
        return count;
    }
};

// Each row sets the name, the stage and non-release number, AlertBetas and Option (Alt), then
// compares versionURL. A space in the name becomes %20. With AlertBetas on, beta is 0.5 for stage
// 3 and the non-release number for stage 2. Option with a stage-2 build reports version 1.0 and no
// beta.
TEST_F(VersionCheckTest, TheRequestAddress)
{
    const struct {
        const char* name;
        int stage;
        int nonRelease;
        bool alertBetas;
        bool option;
        const char* expected;
    } cases[] = {
        {"Hourmark", 3, 0, false, false, "/version.php?product=Hourmark&version=1.2"},
        {"My App", 3, 0, false, false, "/version.php?product=My%20App&version=1.2"},
        {"Hourmark", 3, 0, true, false, "/version.php?product=Hourmark&version=1.2&beta=0.5"},
        {"Hourmark", 2, 3, true, false, "/version.php?product=Hourmark&version=1.2&beta=3"},
        {"Hourmark", 2, 3, false, true, "/version.php?product=Hourmark&version=1.0"},
        // Only a pre-release sends 1.0 for Option.
        {"Hourmark", 3, 0, false, true, "/version.php?product=Hourmark&version=1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DesktopAppGlobals::framework().setName(QString::fromUtf8(c.name));
        // Only the first two fields, 1 and 2, appear in the address, as version=1.2.
        BuildSettings::setVersion(BuildSettings::Version{1, 2, 0, c.stage, c.nonRelease});
        prefs()->setOVValue(QStringLiteral("AlertBetas"), c.alertBetas);
        // The modifier state set for testing is read by versionURL as if the key were held, and it
        // stays set after the loop.
        platform::Keyboard::setModifiersForTesting(c.option ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_EQ(ApplicationServer::versionURL(), server.base() + QString::fromUtf8(c.expected));
    }
    answer(kLatest);
    server.requests.clear();
    // The loop's last row leaves the name, AlertBetas off and Option held. With this pre-release
    // build, the real request must therefore carry version=1.0.
    BuildSettings::setVersion(BuildSettings::Version{1, 2, 0, 2, 3});
    // Confirms that the address the server receives, query included, is the one versionURL builds.
    VersionGlobals::check(true);
    EXPECT_EQ(server.requests, QStringList{QStringLiteral("/version.php?product=Hourmark&version=1.0")});
}

TEST_F(VersionCheckTest, TheDownloadAddressIgnoresOption)
{
    DesktopAppGlobals::framework().setName(QStringLiteral("My App"));
    // Unlike versionURL, the download address keeps 1.2 although Option is held with a stage-2
    // build. Turning AlertBetas on adds the non-release number, 4, as beta.
    BuildSettings::setVersion(BuildSettings::Version{1, 2, 0, 2, 4});
    platform::Keyboard::setModifiersForTesting(Qt::AltModifier);
    EXPECT_EQ(VersionGlobals::downloadURL(),
              server.base() + QStringLiteral("/download.php?product=My%20App&oldversion=1.2"));
    prefs()->setOVValue(QStringLiteral("AlertBetas"), true);
    EXPECT_EQ(VersionGlobals::downloadURL(),
              server.base() + QStringLiteral("/download.php?product=My%20App&oldversion=1.2&beta=4"));
}

// readReply is called directly, without the server: a version gives a record, no version gives
// null, and malformed or out-of-range content throws.
TEST_F(VersionCheckTest, Replies)
{
    // A reply with 10000 features, which must all survive parsing.
    QString tenThousand = QStringLiteral("<v><version number=\"2\"/>");
    for (int i = 0; i < 10000; ++i)
        tenThousand += QStringLiteral("<feature>f%1</feature>").arg(i);
    tenThousand += QStringLiteral("</v>");
    const struct {
        QString reply;
        bool newer;
        double number;
        int beta;
        QString date;
        int features;
        QString firstFeature;
    } cases[] = {
        {QString::fromUtf8(kNewer), true, 1.3, 2, QStringLiteral("2026-04-01"), 2,
         QStringLiteral("Faster reports")},
        {QStringLiteral("<r/>"), false, 0, 0, {}, 0, {}},
        {QStringLiteral("<r><version number=\"1.3\"/></r>"), true, 1.3, 0, {}, 0, {}},
        // Only the first version counts; features anywhere are listed; one without text is left out.
        {QStringLiteral("<r><feature>outside</feature><version number=\"1.4\" beta=\"abc\"/>"
                        "<version number=\"9\"/><feature/><feature>x</feature></r>"),
         true,
         1.4,
         0,
         {},
         2,
         QStringLiteral("outside")},
        {QStringLiteral("<r><version number=\"1.2.3\" date=\"soon\"/></r>"),
         true,
         1.2,
         0,
         QStringLiteral("now"),
         0,
         {}},
        {tenThousand, true, 2.0, 0, {}, 10000, QStringLiteral("f0")},
        // The widest numbers that still fit.
        {QStringLiteral("<r><version number=\"2147483647\" beta=\"-2147483648\"/></r>"),
         true,
         2147483647.0,
         -2147483647 - 1,
         {},
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.left(80).toStdString());
        const auto info = VersionSocket::readReply(c.reply);
        // ASSERT, so that a wrong null-or-record result stops the test before the fields are read;
        // rows expecting null skip the field checks.
        ASSERT_EQ(info != nullptr, c.newer);
        if (!info)
            continue;
        EXPECT_DOUBLE_EQ(info->number, c.number);
        EXPECT_EQ(info->betanumber, c.beta);
        EXPECT_EQ(info->features.size(), c.features);
        if (c.features > 0) {
            EXPECT_EQ(info->features.first(), c.firstFeature);
        }
        // A row whose date reads "now" expects the virtual clock's current time, as for the reply
        // whose date attribute "soon" does not parse.
        if (c.date == QStringLiteral("now")) {
            EXPECT_EQ(info->date, clock->now());
        } else if (!c.date.isEmpty()) {
            EXPECT_EQ(info->date.date(), QDate::fromString(c.date, Qt::ISODate));
        }
    }
    // Each of these must throw rather than return a record. They are: empty text, an error page,
    // an unclosed element, and documents declaring entities, both an internal chain and an
    // external SYSTEM one. The rest carry a version or beta number that is missing, not a number,
    // zero or negative, or beyond what a 32-bit int holds.
    const char* malformed[] = {
        "",
        "<html><body>500</body>",
        "<r><version number=\"1\">",
        "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r><version "
        "number=\"1\"/><feature>&b;</feature></r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"file:///etc/passwd\">]><r><version "
        "number=\"1\"/><feature>&s;</feature></r>",
        // A version needs a number to offer, and no number is converted out of its range.
        "<r><version/></r>",
        "<r><version number=\"NaN\"/></r>",
        "<r><version number=\"0\"/></r>",
        "<r><version number=\"-1.3\"/></r>",
        "<r><version number=\"1e400\"/></r>",
        "<r><version number=\"2147483648\"/></r>",
        "<r><version number=\"1.3\" beta=\"1e400\"/></r>",
        "<r><version number=\"1.3\" beta=\"2147483648\"/></r>",
        "<r><version number=\"1.3\" beta=\"-1e20\"/></r>",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(VersionSocket::readReply(QString::fromUtf8(text)));
    }
}

TEST_F(VersionCheckTest, AnAutomaticCheckAsksOnlyWhenMoreThanADayHasPassed)
{
    answer(kLatest);
    // An automatic check asks only when LastVersionCheck is absent or more than 86400 seconds old,
    // and never while DontAnnounceNewVersions is on. At exactly 86400 seconds nothing is sent; at
    // 86401 one request goes out and the stored time becomes the current second.
    const struct {
        QVariant last;
        bool dontAnnounce;
        int requests;
    } cases[] = {
        {QVariant(), false, 1},
        {nowSeconds() - 86400, false, 0},
        {nowSeconds() - 86401, false, 1},
        {QVariant(), true, 0},
    };
    for (const auto& c : cases) {
        prefs()->setOVValue(QStringLiteral("LastVersionCheck"), c.last);
        prefs()->setOVValue(QStringLiteral("DontAnnounceNewVersions"), c.dontAnnounce);
        server.requests.clear();
        VersionGlobals::check(false);
        EXPECT_EQ(versionRequests(), c.requests) << c.last.toString().toStdString();
        if (c.requests) {
            EXPECT_DOUBLE_EQ(prefs()->OVValue(QStringLiteral("LastVersionCheck")).toDouble(), nowSeconds());
        }
    }
    // Automatic checks that found nothing newer show no message.
    EXPECT_TRUE(messages.isEmpty());
    // The user's own check asks in any case and says that nothing is newer.
    VersionGlobals::check(true);
    EXPECT_EQ(versionRequests(), 1);
    // Exactly one message, the confirmation; only its opening is compared.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("I checked with the Orvelle servers and confirmed that you have "
                       "the latest version of Hourmark.\r\rI check for you")));
}

TEST_F(VersionCheckTest, ANewerVersionIsAnnouncedUnlessThisOneIsSkipped)
{
    answer(kNewer);
    // Marks 1.3 as skipped under a key built from dontannounce and the version number. The
    // automatic check below opens no window but still stores its time.
    skips()->setOVValue(QStringLiteral("dontannounce1.3"), true);
    VersionGlobals::check(false);
    EXPECT_EQ(versionWin::existing(), nullptr);
    EXPECT_DOUBLE_EQ(prefs()->OVValue(QStringLiteral("LastVersionCheck")).toDouble(), nowSeconds());
    // Asked for, the version is announced all the same.
    VersionGlobals::check(true);
    ASSERT_NE(versionWin::existing(), nullptr);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("New Version Now Available")});
    // Unskipping and moving the clock 86401 seconds (given in milliseconds) makes the next
    // automatic check ask again, and it alerts this time.
    skips()->setOVValue(QStringLiteral("dontannounce1.3"), false);
    clock->advance(86401 * 1000LL);
    VersionGlobals::check(false);
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(VersionCheckTest, FailuresAreLoggedByWhoAskedAndLeaveTheLastCheck)
{
    // A starting value that every failure must leave untouched.
    prefs()->setOVValue(QStringLiteral("LastVersionCheck"), 5.0);
    // The log text a failed check writes; each case counts the entries carrying it at each level.
    const QString trouble = VersionSocket::trouble();
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no connection", [this] { online = false; }},
        {"an error page", [this] { answer("<html><body>Internal Server Error</body>", 500); }},
        {"no answer", [this] { stallAndTimeOut(QStringLiteral("/version.php")); }},
        {"20 MB of text", [this] { answer(QByteArray(20 * 1024 * 1024, 'x')); }},
        {"a newer version past the size bound", [this] { answer(pastTheBound()); }},
        {"a newer version past the size bound once inflated",
         [this] {
             // The same oversized reply, gzip-compressed with a Content-Encoding header. The bound
             // must apply to the inflated text, not to the bytes received.
             server.setReply(QStringLiteral("/version.php"),
                             TestHttpServer::Reply{200,
                                                   onlinetest::gzip(pastTheBound()),
                                                   TestHttpServer::Mode::Answer,
                                                   {},
                                                   "Content-Encoding: gzip\r\n"});
         }},
        {"a version numbered NaN", [this] { answer("<r><version number=\"NaN\"/></r>"); }},
        {"a beta number no Int32 holds",
         [this] { answer("<r><version number=\"1.3\" beta=\"1e400\"/></r>"); }},
    };
    // Each case resets the connection flag and the request hook, arranges one failure, then runs
    // an automatic and a user's check. The automatic check logs at Status and the user's at Error,
    // once each. Neither shows a message or a window, nor stores a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        online = true;
        server.onRequest = nullptr;
        c.arrange();
        sink->messages.clear();
        sink->levels.clear();
        VersionGlobals::check(false);
        VersionGlobals::check(true);
        EXPECT_EQ(logged(OVLogLevel::Status, trouble), 1);
        EXPECT_EQ(logged(OVLogLevel::Error, trouble), 1);
        EXPECT_EQ(prefs()->OVValue(QStringLiteral("LastVersionCheck")).toDouble(), 5.0);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(versionWin::existing(), nullptr);
    }
}

TEST_F(VersionCheckTest, ASecondCheckDuringTheWaitRunsToItsEndFirst)
{
    server.setReply(QStringLiteral("/version.php"),
                    TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    int requests = 0;
    // Only the first request, the stalled automatic one, starts the nested user's check; that
    // check's own request reaches this hook too and returns at once.
    server.onRequest = [&](const QString&) {
        if (++requests > 1)
            return;
        // The user asks again while the automatic check waits; the second request is answered.
        server.setReply(QStringLiteral("/version.php"), kNewer);
        VersionGlobals::check(true);
        EXPECT_NE(versionWin::existing(), nullptr);
        server.answerStalled(kLatest);
    };
    VersionGlobals::check(false);
    // The automatic check finishes only after the nested one. There are two requests and one
    // alert, from the user's check, and the automatic check, answered with nothing newer, shows no
    // message.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(sink->levels.count(OVLogLevel::Error) + sink->levels.count(OVLogLevel::Status), 0);
}

// The launch's checks, one after the other as the first turn after the window's paint runs them,
// while the server never answers one of them; the program quits during that wait, by a
// termination signal or by File > Quit from the wait's loop. The quit ended the wait, not the
// server: no failure is logged, and nothing more is asked of the server. A real failure is still
// logged (FailuresAreLoggedByWhoAskedAndLeaveTheLastCheck).
TEST_F(VersionCheckTest, AQuitDuringAStalledCheckLogsNoFailureAndAsksNothingMore)
{
    const struct {
        const char* what;
        const char* stalled;
        bool bySignal;
    } cases[] = {
        {"the version check stalls, a termination signal", "/version.php", true},
        {"the incompatibility check stalls, File > Quit", "/incompatibilities.php", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString stalled = QString::fromLatin1(c.stalled);
        answer(kLatest);
        server.setReply(QStringLiteral("/incompatibilities.php"), "<list/>");
        server.setReply(stalled, TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
        server.requests.clear();
        sink->messages.clear();
        sink->levels.clear();
        guitest::RecordingApplication app;
        // When the stalled path is asked for, the quit starts from inside that request's wait,
        // either through the termination-signal path or by a direct quit.
        server.onRequest = [&](const QString& target) {
            if (!target.startsWith(stalled))
                return;
            if (c.bySignal)
                app.onTerminationSignal(SIGTERM);
            else
                app.quit();
        };
        // The two checks the launch runs, version first. In the incompatibility case the version
        // reply is answered, so the incompatibility request is reached and stalls.
        app.whenOpened = [] {
            VersionGlobals::check(false);
            IncompatibilityInterface::showIncompatibilities(false);
        };
        EXPECT_EQ(app.run(), 0);

        // Paths without queries; the last must be the stalled one, so neither check asked anything
        // after the quit.
        QStringList asked;
        for (const QString& request : std::as_const(server.requests))
            asked << request.section(QLatin1Char('?'), 0, 0);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.constLast(), stalled) << "nothing asked after the quit";
        // Error, Warning and Status entries are all counted; on failure the sink's messages are
        // printed.
        EXPECT_EQ(sink->levels.count(OVLogLevel::Error) + sink->levels.count(OVLogLevel::Warning) +
                      sink->levels.count(OVLogLevel::Status),
                  0)
            << sink->messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(versionWin::existing(), nullptr);
        EXPECT_EQ(IncompatibilityWindow::existing(), nullptr);
        // Cleared because the hook captures this iteration's app and case, which end with the loop
        // body.
        server.onRequest = nullptr;
    }
}

// Always at least one decimal, as 2 becomes 2.0, and rounded to six significant digits, as
// 1.234567 becomes 1.23457.
TEST_F(VersionCheckTest, VersionStrings)
{
    EXPECT_EQ(VersionGlobals::versionString(1.3), QStringLiteral("1.3"));
    EXPECT_EQ(VersionGlobals::versionString(2), QStringLiteral("2.0"));
    EXPECT_EQ(VersionGlobals::versionString(1.234567), QStringLiteral("1.23457"));
}

// ---- the new-version window ----

TEST_F(VersionCheckTest, EscapeDismissesTheWindow)
{
    answer(kNewer);
    VersionGlobals::check(true);
    // A QPointer, because Escape may delete the window; the check passes whether it is gone or
    // only hidden.
    const QPointer<versionWin> window = versionWin::existing();
    ASSERT_NE(window, nullptr);
    guitest::activate(*window);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(VersionCheckTest, TheWindowShowsTheVersionAndItsFeaturesAsText)
{
    answer(kNewer);
    VersionGlobals::check(true);
    versionWin* window = versionWin::existing();
    ASSERT_NE(window, nullptr);
    // Beta 2 shows as b2 after the number.
    EXPECT_EQ(window->getit->text(), QStringLiteral("Go get version 1.3 b2"));
    EXPECT_EQ(window->featurelabel->text(), QStringLiteral("New features in version 1.3 b2:"));
    EXPECT_TRUE(window->announcelabel->text().startsWith(
        QStringLiteral("You have Hourmark version 1.2 installed now. Version 1.3 b2 was released on ")))
        << window->announcelabel->text().toStdString();
    // Features are separated by a blank line, and the escaped markup appears as literal angle
    // brackets.
    EXPECT_EQ(window->featurelist->toPlainText(), QStringLiteral("Faster reports\n\nTags <b>in colour</b>"));
    // Shown as it is, never as markup.
    EXPECT_EQ(window->announcelabel->toPlainText(), window->announcelabel->text());
    EXPECT_FALSE(window->CheckBox1->isChecked());

    // A final release shows the plain number, in the same window.
    answer("<r><version number=\"1.3\" beta=\"0\"/></r>");
    // A second check reuses the open window. Beta 0 drops the b suffix, and a reply with no
    // features empties the list.
    VersionGlobals::check(true);
    EXPECT_EQ(versionWin::existing(), window);
    EXPECT_EQ(window->getit->text(), QStringLiteral("Go get version 1.3"));
    EXPECT_EQ(window->featurelist->toPlainText(), QString());

    window->getit->click();
    // The fixture records in opened the address the button opens.
    EXPECT_EQ(opened, QStringList{VersionGlobals::downloadURL()});

    // A feature list longer than any real one is cut, so that the window lays it out at once.
    answer("<r><version number=\"1.3\"/><feature>" + QByteArray(50000, 'f') + "</feature></r>");
    // A 50000-character feature is cut to kWindowTextLimit characters, the last being an ellipsis
    // (U+2026).
    VersionGlobals::check(true);
    const QString shown = window->featurelist->toPlainText();
    EXPECT_EQ(shown.size(), OnlineText::kWindowTextLimit);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST_F(VersionCheckTest, TheCheckBoxesAreWrittenToTheSettingsFiles)
{
    answer(kNewer);
    VersionGlobals::check(true);
    versionWin* window = versionWin::existing();
    ASSERT_NE(window, nullptr);
    window->CheckBox1->click();
    // Each click is written at once: the key, a newline, then true or false.
    EXPECT_TRUE(testsupport::readFile(skipsFile).contains("dontannounce1.3\ntrue\n"));
    window->CheckBox1->click();
    EXPECT_TRUE(testsupport::readFile(skipsFile).contains("dontannounce1.3\nfalse\n"));
    // This box is written to the display settings file, not the skips file.
    window->DontAnnounceNewVersions->click();
    EXPECT_TRUE(testsupport::readFile(displayFile).contains("DontAnnounceNewVersions\ntrue\n"));
    // Automatic checks stop asking.
    server.requests.clear();
    // The stored time is cleared, so only DontAnnounceNewVersions can be what keeps the automatic
    // check from asking.
    prefs()->setOVValue(QStringLiteral("LastVersionCheck"), QVariant());
    VersionGlobals::check(false);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(VersionCheckTest, ALongAnnouncementGrowsTheWindowAndMovesTheControlsBelow)
{
    answer(kNewer);
    VersionGlobals::check(true);
    versionWin* window = versionWin::existing();
    ASSERT_NE(window, nullptr);
    const int height = window->height();
    const int labelHeight = window->announcelabel->height();
    const int buttonTop = window->getit->y();
    // The announcement text contains the program's name, so repeating a long name 12 times forces
    // extra lines.
    DesktopAppGlobals::framework().setName(
        QString(QStringLiteral("A very long application name ")).repeated(12));
    VersionGlobals::check(true);
    EXPECT_GT(window->height(), height);
    // The window grows by what the announcement needs, and the controls below move with it.
    EXPECT_EQ(window->height() - height, window->announcelabel->height() - labelHeight);
    EXPECT_EQ(window->getit->y() - buttonTop, window->height() - height);
}

TEST_F(VersionCheckTest, AWindowClosedDuringTheWaitIsMadeAnew)
{
    answer(kNewer);
    VersionGlobals::check(true);
    ASSERT_NE(versionWin::existing(), nullptr);
    server.setReply(QStringLiteral("/version.php"),
                    TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    // The hook closes the window and flushes deferred deletes so that it is really destroyed, then
    // answers with 1.4. The check must make a new window rather than reach the deleted one.
    server.onRequest = [&](const QString&) {
        versionWin::existing()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.answerStalled("<r><version number=\"1.4\"/></r>");
    };
    VersionGlobals::check(true);
    ASSERT_NE(versionWin::existing(), nullptr);
    EXPECT_EQ(versionWin::existing()->getit->text(), QStringLiteral("Go get version 1.4"));
}

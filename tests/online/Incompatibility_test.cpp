/*
 * Tests the incompatibility check end to end: record summaries and detection, parsing the server's
 * XML into records, the request and its failures, when a check asks the server, opens the window
 * or shows a message, and how the window lays out its texts. Each test points HOME at a scratch
 * folder holding Library/Fonts and reports system version 12.1, so path and version detection have
 * fixed answers. Replies are set on the fixture's test server through answer(). Results are read
 * back from the recorded requests, the stored lastIncompatibilityCheck preference, the recorded
 * log, alerts and messages, and whichever IncompatibilityWindow exists.
 */
#include "OnlineFixture.h"
#include "controls/URLCanvas.h"
#include "online/HTTPSocket.h"
#include "online/IncompatibilityList.h"
#include "online/IncompatibilityParser.h"
#include "online/OnlineText.h"
#include "online/RemoteIncompatibility.h"
#include "platform/DateText.h"
#include "platform/GuiTestSupport.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidgetItem>
#include <QWheelEvent>

using onlinetest::OnlineTest;
using onlinetest::TestHttpServer;

namespace {

// Opens the protected tests of the record to the table below.
class Probe final : public SoftwareIncompatibility {
public:
    using SoftwareIncompatibility::testForUnixPath;
};

QByteArray entry(const char* name, const char* date, const char* method = "", const char* param = "")
{
    return QByteArray("<incompatibility><name>") + name + "</name><description>" + name +
           " breaks</description><url>https://example.invalid/" + name + "</url><url-label>More on " + name +
           "</url-label>" + (date ? QByteArray("<added-on>") + date + "</added-on>" : QByteArray()) +
           "<detect method=\"" + method + "\">" + param + "</detect></incompatibility>";
}

// join() with no separator concatenates the entries, so an empty list gives "<list></list>".
QByteArray list(const QList<QByteArray>& entries)
{
    return "<list>" + entries.join() + "</list>";
}

} // namespace

// Adds a scratch home and a fixed system version on top of OnlineTest, plus helpers that read the
// list requests and the open window.
class IncompatibilityTest : public OnlineTest {
protected:
    // HOME is replaced before any code under test runs, so every "~" path resolves inside the
    // scratch folder, where only Library/Fonts exists.
    IncompatibilityTest()
    {
        home = testsupport::makeScratchFolder(QStringLiteral("home"));
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        QDir(home).mkpath(QStringLiteral("Library/Fonts"));
        // The reported version 12.1 is what the "exact os version" cases compare against.
        DesktopAppGlobals::framework().setSystemFactsReader([] {
            return platform::SystemVersion::Facts{QStringLiteral("Test"), {}, {12, 1}};
        });
    }
    // Restores HOME and removes the injected facts reader, so later tests do not inherit either.
    ~IncompatibilityTest() override
    {
        qputenv("HOME", oldHome);
        DesktopAppGlobals::framework().setSystemFactsReader(nullptr);
    }

    // Replaces only the list path's reply; the status defaults to 200.
    void answer(const QByteArray& body, int status = 200)
    {
        server.setReply(QStringLiteral("/incompatibilities.php"), body, status);
    }
    // Uses startsWith so requests are counted whatever their query string; requests to other
    // paths, such as version.php, are not counted.
    int listRequests() const
    {
        int count = 0;
        for (const QString& request : server.requests)
            count += request.startsWith(QStringLiteral("/incompatibilities.php"));
        return count;
    }
    IncompatibilityWindow* window() const { return IncompatibilityWindow::existing(); }
    // A bold row marks an entry dated after the stored check time, as NewnessAndTheWindow shows.
    bool rowBold(int row) const { return window()->iList->topLevelItem(row)->font(0).bold(); }

    QString home;
    // The HOME value from before the test, put back by the destructor.
    QByteArray oldHome;
};

// A summary adds one labelled paragraph per non-empty field, in the order description, symptoms,
// solution, with blank lines between them; when all three are empty the summary is empty.
TEST_F(IncompatibilityTest, Summaries)
{
    const struct {
        const char* description;
        const char* symptoms;
        const char* instructions;
        const char* summary;
    } cases[] = {
        {"", "", "", ""},
        {"", "", "Update it", "Solution: Update it"},
        {"It breaks", "", "Update it", "Description: It breaks\n\nSolution: Update it"},
        {"It breaks", "Crashes", "Update it",
         "Description: It breaks\n\nSymptoms: Crashes\n\nSolution: Update it"},
        {"", "Crashes", "", "Symptoms: Crashes"},
    };
    for (const auto& c : cases) {
        RemoteIncompatibility record;
        record.setDescription(QString::fromUtf8(c.description));
        record.setSymptoms(QString::fromUtf8(c.symptoms));
        record.setInstructions(QString::fromUtf8(c.instructions));
        EXPECT_EQ(record.summary(), QString::fromUtf8(c.summary));
    }
    // The base record, with no detection method, is neither detected nor fixable.
    SoftwareIncompatibility plain;
    EXPECT_FALSE(plain.isDetected());
    EXPECT_FALSE(plain.isFixable());
}

// "~" expands to the scratch home; repeated and trailing slashes are tolerated, and ".."
// components are followed, so "~/../.." names an existing folder.
TEST_F(IncompatibilityTest, ThePathWalk)
{
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"~", true},
        {"~/Library/Fonts", true},
        {"~//Library///Fonts/", true},
        {"~/Library/Missing/Fonts", false},
        {"~/Nothing", false},
        {"/", true},
        {"/proc/self/status", true},
        {"~/../..", true},
        {"/no-such-folder-here/x", false},
    };
    Probe probe;
    for (const auto& c : cases)
        EXPECT_EQ(probe.testForUnixPath(QString::fromUtf8(c.path)), c.exists) << c.path;
    // A single 10240-character component cannot exist, and the walk must answer false for it
    // rather than fail.
    EXPECT_FALSE(probe.testForUnixPath(QStringLiteral("~/") + QString(10240, QLatin1Char('a'))));
}

// Method names match regardless of case, and a blank or whitespace-only path is never detected.
// Against version 12.1, "12.10" matches while "12.2" and "twelve" do not, so the comparison is not
// a plain string compare. An empty or unknown method counts as detected, and no case is fixable.
TEST_F(IncompatibilityTest, DetectionMethods)
{
    const struct {
        const char* method;
        const char* param;
        bool detected;
    } cases[] = {
        {"file exists", "~/Library/Fonts", true},
        {"FILE Exists", "~/Library/Fonts", true},
        {"file exists", "~/Library/Gone", false},
        {"file exists", "", false},
        {"file exists", "  ", false},
        {"exact os version", "12.1", true},
        {"exact os version", "12.10", true},
        {"exact os version", "12.2", false},
        {"exact os version", "twelve", false},
        {"has file vault", "", false},
        {"", "", true},
        {"phase of the moon", "full", true},
    };
    for (const auto& c : cases) {
        RemoteIncompatibility record;
        record.method = QString::fromUtf8(c.method);
        record.method_param = QString::fromUtf8(c.param);
        EXPECT_EQ(record.isDetected(), c.detected) << c.method << " " << c.param;
        EXPECT_FALSE(record.isFixable());
    }
}

// Element names match regardless of case, and unknown elements such as <other> are skipped. Stray
// text inside an entry joins the name before trimming, so "lead " and "  Font Tool  " become "lead
// Font Tool".
TEST_F(IncompatibilityTest, ParsingTheList)
{
    const QByteArray full =
        "<List>\n  <Incompatibility>\n    lead <NAME>  Font Tool  </NAME>\n"
        "    <description>d</description><symptoms>s</symptoms><instructions>i</instructions>\n"
        "    <URL>file:///etc/passwd</URL><url-label>Read more</url-label>\n"
        "    <added-on>2026-02-01</added-on><version start=\"1.0\" end=\"1.2.3\"/>\n"
        "    <detect method=\"file exists\"> ~/Library/Fonts </detect>\n  </Incompatibility>\n"
        "  <other>x</other>\n" +
        entry("Second", "") +
        "<incompatibility><name>Third</name><url>javascript:alert(1)</url></incompatibility>" + "</List>";
    IncompatibilityParser parser{QString::fromUtf8(full)};
    const auto& records = parser.remoteIncompatibilities();
    ASSERT_EQ(records.size(), 3u);
    const auto& first = *records[0];
    EXPECT_EQ(first.softwareName(), QStringLiteral("lead   Font Tool"));
    EXPECT_EQ(first.theDescription(), QStringLiteral("d"));
    EXPECT_EQ(first.symptoms(), QStringLiteral("s"));
    EXPECT_EQ(first.repairInstructions(), QStringLiteral("i"));
    // Only web addresses are kept; the label stays.
    EXPECT_EQ(first.url(), QString());
    EXPECT_EQ(first.urlLabel(), QStringLiteral("Read more"));
    EXPECT_EQ(first.date()->date(), QDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(first.startVersion, 1.0);
    // Only the first two parts of "1.2.3" are read, giving 1.2.
    EXPECT_DOUBLE_EQ(first.endVersion, 1.2);
    EXPECT_EQ(first.method, QStringLiteral("file exists"));
    EXPECT_EQ(first.method_param, QStringLiteral("~/Library/Fonts"));
    EXPECT_EQ(records[1]->url(), QStringLiteral("https://example.invalid/Second"));
    // An empty added-on element dates the entry at the clock's current time, whereas a missing one
    // leaves it undated.
    EXPECT_EQ(records[1]->date(), clock->now());
    EXPECT_FALSE(records[2]->date().has_value());
    EXPECT_EQ(records[2]->url(), QString());
    // Each dropped address, whether javascript: or file:, is logged once at Status level.
    EXPECT_EQ(logged(OVLogLevel::Status, QStringLiteral("javascript:alert(1)")), 1);
    EXPECT_EQ(logged(OVLogLevel::Status, QStringLiteral("file:///etc/passwd")), 1);

    // An empty list yields no records, and an unreadable date such as "2026-01-01x" falls back to
    // the current time.
    EXPECT_TRUE(IncompatibilityParser(QStringLiteral("<list/>")).remoteIncompatibilities().empty());
    EXPECT_EQ(IncompatibilityParser(QStringLiteral("<list>") + QString::fromUtf8(entry("A", "2026-01-01x")) +
                                    QStringLiteral("</list>"))
                  .remoteIncompatibilities()[0]
                  ->date(),
              clock->now());
}

// A reply that is not a well-formed list, including one that defines internal or external
// entities, throws the parser's problem message at Warning level. A list with a field or a detect
// element outside any entry throws a different message that says so. Every error carries the
// parser's constructor in its stack.
TEST_F(IncompatibilityTest, ListsThatFail)
{
    const struct {
        const char* what;
        QByteArray reply;
        bool problem;
    } cases[] = {
        {"empty", "", true},
        {"HTML error page", "<html><body><p>500</body></html>", true},
        {"truncated", "<list><incompatibility><name>A</name>", true},
        {"billion laughs",
         "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<list><incompatibility><name>&b;</name></incompatibility></list>",
         true},
        {"external entity",
         "<!DOCTYPE l [<!ENTITY s SYSTEM \"file:///etc/passwd\">]><list><incompatibility><name>&s;</name>"
         "</incompatibility></list>",
         true},
        {"child before the first entry", "<list><name>A</name><incompatibility/></list>", false},
        {"detect before the first entry", "<list><detect method=\"x\"/></list>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            IncompatibilityParser parser{QString::fromUtf8(c.reply)};
            // Reached only when the constructor returns normally, which no case may do.
            ADD_FAILURE() << "no exception";
        } catch (const OVException& error) {
            // A reply that is no list is the network problem; a list with a field outside an
            // entry says so.
            if (c.problem)
                EXPECT_EQ(error.message(), IncompatibilityParser::problem());
            else
                EXPECT_TRUE(error.FullMessage().contains(QStringLiteral("outside an entry")))
                    << error.FullMessage().toStdString();
            EXPECT_TRUE(error.stack.contains(QStringLiteral("IncompatibilityParser.Constructor")));
            if (c.problem) {
                EXPECT_EQ(error.level(), OVLogLevel::Warning);
            }
        }
    }
}

// The query carries the percent-encoded app name and a version of 1.2, taken from the fixture's
// build version 1.2.0.3.0.
TEST_F(IncompatibilityTest, TheRequestAndItsFailures)
{
    DesktopAppGlobals::framework().setName(QStringLiteral("My App"));
    answer(list({}));
    IncompatibilityParser parser;
    EXPECT_EQ(server.requests,
              QStringList{QStringLiteral("/incompatibilities.php?app=My%20App&version=1.2")});

    // With the network test reporting offline, constructing the parser throws.
    online = false;
    EXPECT_THROW(IncompatibilityParser{}, OVException);
    online = true;
    // The stall, together with the 6-second clock advance, ends in the same problem message as an
    // unreadable reply.
    stallAndTimeOut(QStringLiteral("/incompatibilities.php"));
    try {
        IncompatibilityParser late;
        ADD_FAILURE() << "no exception";
    } catch (const OVException& error) {
        EXPECT_EQ(error.message(), IncompatibilityParser::problem());
    }
    // An error status with a list is read like any reply.
    server.onRequest = nullptr;
    // A 503 status with a valid body still yields its one entry.
    answer(list({entry("A", "2026-01-01")}), 503);
    EXPECT_EQ(IncompatibilityParser{}.remoteIncompatibilities().size(), 1u);
}

// An automatic check asks the server only when no time is stored or more than 86400 seconds have
// passed; an explicit check always asks. A window opens when something is detected, and for an
// automatic check only if it is also newer than the stored time. An explicit check that detects
// nothing shows one message. Every case that asks the server stores the current time.
TEST_F(IncompatibilityTest, CheckOutcomes)
{
    const QDateTime published = clock->now().addSecs(-3600);
    const QByteArray detected = list(
        {entry("Old", "2026-01-01", "file exists", "~/Library"),
         entry("Fresh", qPrintable(platform::DateText::sqlDateTime(published)), "file exists", "~/Library"),
         entry("Elsewhere", "2026-02-27", "file exists", "~/Gone")});
    // Storing exactly Fresh's publication time makes the explicit case find nothing new, yet it
    // still opens the window.
    const double fresh = platform::DateText::totalSeconds(published);
    const struct {
        const char* what;
        bool explicitly;
        QVariant last;
        QByteArray reply;
        int requests;
        bool window;
        int messages;
        bool timeStored;
    } cases[] = {
        {"automatic, not due", false, nowSeconds() - 86400, detected, 0, false, 0, false},
        {"automatic, due, new entry", false, nowSeconds() - 86401, detected, 1, true, 0, true},
        {"automatic, first run", false, QVariant(), detected, 1, true, 0, true},
        {"automatic, nothing new", false, nowSeconds() - 86401, list({entry("Old", "2026-01-01", "", "")}), 1,
         false, 0, true},
        {"explicit, nothing new", true, fresh, detected, 1, true, 0, true},
        {"explicit, nothing detected", true, QVariant(),
         list({entry("Elsewhere", "2026-02-27", "file exists", "~/Gone")}), 1, false, 1, true},
        {"automatic, nothing detected", false, QVariant(), list({}), 1, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the previous case's window and flushing its deferred deletion lets window()
        // report only this case's outcome.
        if (auto* open = window())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        answer(c.reply);
        prefs()->setOVValue(QStringLiteral("lastIncompatibilityCheck"), c.last);
        server.requests.clear();
        messages.clear();
        IncompatibilityInterface::showIncompatibilities(c.explicitly);
        EXPECT_EQ(listRequests(), c.requests);
        EXPECT_EQ(window() != nullptr, c.window);
        EXPECT_EQ(messages.size(), c.messages);
        const double stored = prefs()->OVValue(QStringLiteral("lastIncompatibilityCheck")).toDouble();
        // Exact equality holds because the virtual clock does not move during the check.
        EXPECT_EQ(stored == nowSeconds(), c.timeStored);
    }
}

// An entry dated exactly at the stored time is not new; only a strictly later one is bold. Both
// entries named Fresh are listed, so duplicate names are kept as separate rows.
TEST_F(IncompatibilityTest, NewnessAndTheWindow)
{
    answer(list({entry("Old", "2026-01-01 00:00:00", "", ""), entry("Fresh", "2026-03-01 00:00:00", "", ""),
                 entry("Fresh", "2026-03-01 12:00:00", "", "")}));
    // Stored exactly at the second entry's date: that one is not new, the third is.
    prefs()->setOVValue(QStringLiteral("lastIncompatibilityCheck"),
                        platform::DateText::totalSeconds(QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    IncompatibilityInterface::showIncompatibilities(false);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Software Incompatibilities")});
    EXPECT_EQ(window()->iList->listCount(), 3);
    EXPECT_FALSE(rowBold(0));
    EXPECT_FALSE(rowBold(1));
    EXPECT_TRUE(rowBold(2));
    EXPECT_EQ(window()->iList->cell(1, 0), QStringLiteral("Fresh"));
    EXPECT_EQ(window()->StaticText1->text(),
              QStringLiteral("I detected some software installed on your computer "
                             "that may be incompatible with Hourmark."));
    // The first row is selected and shown at once.
    EXPECT_EQ(window()->iList->listIndex(), 0);
    EXPECT_EQ(window()->details->text(), QStringLiteral("Description: Old breaks"));
    EXPECT_EQ(window()->helpURL->label, QStringLiteral("More on Old"));
    EXPECT_EQ(window()->helpURL->url, QStringLiteral("https://example.invalid/Old"));

    const int height = window()->height();
    const int linkTop = window()->helpURL->y();
    // Deselecting shows the click prompt, clears the link and grows the window. The link moves
    // down by exactly the growth, so it keeps its distance from the bottom edge.
    window()->iList->setListIndex(-1);
    EXPECT_EQ(window()->details->text(), IncompatibilityWindow::kClickAnItem());
    EXPECT_EQ(window()->helpURL->label, QString());
    EXPECT_EQ(window()->helpURL->url, QString());
    EXPECT_GT(window()->height(), height);
    EXPECT_EQ(window()->helpURL->y() - linkTop, window()->height() - height);
}

// The same failing reply is logged at Status level when the check is automatic and at Error level
// when it was asked for. The stored time 7.0 is kept, and no window opens.
TEST_F(IncompatibilityTest, FailuresKeepTheStoredTimeAndAreLoggedByWhoAsked)
{
    prefs()->setOVValue(QStringLiteral("lastIncompatibilityCheck"), 7.0);
    answer("<html><body>Server Error</html>", 500);
    IncompatibilityInterface::showIncompatibilities(false);
    IncompatibilityInterface::showIncompatibilities(true);
    EXPECT_EQ(logged(OVLogLevel::Status, IncompatibilityInterface::kProblem()), 1);
    EXPECT_EQ(logged(OVLogLevel::Error, IncompatibilityInterface::kProblem()), 1);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("lastIncompatibilityCheck")).toDouble(), 7.0);
    EXPECT_EQ(window(), nullptr);

    // An entry without a date fails after the new time was stored.
    answer(list({entry("Undated", nullptr)}));
    IncompatibilityInterface::showIncompatibilities(true);
    EXPECT_EQ(logged(OVLogLevel::Error, IncompatibilityInterface::kProblem()), 2);
    EXPECT_DOUBLE_EQ(prefs()->OVValue(QStringLiteral("lastIncompatibilityCheck")).toDouble(), nowSeconds());
}

// The first request stalls. Its hook sets a new reply, asks for an explicit check, and then
// answers the stall with an empty list. The queued check must run only once the first one
// finishes, making a second request whose one entry fills the window.
TEST_F(IncompatibilityTest, ACheckAskedForDuringTheWaitRunsRightAfterIt)
{
    server.setReply(QStringLiteral("/incompatibilities.php"),
                    TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    int requests = 0;
    server.onRequest = [&](const QString&) {
        // Stops the second request from queueing yet another check.
        if (++requests > 1)
            return;
        answer(list({entry("Old", "2026-01-01", "", "")}));
        IncompatibilityInterface::showIncompatibilities(true);
        // Not run inside the wait: the first request is still the only one.
        EXPECT_EQ(requests, 1);
        server.answerStalled(list({}));
    };
    IncompatibilityInterface::showIncompatibilities(false);
    EXPECT_EQ(requests, 2);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->iList->listCount(), 1);
}

TEST_F(IncompatibilityTest, EscapeDismissesTheWindow)
{
    answer(list({entry("Old", "2026-01-01", "", "")}));
    IncompatibilityInterface::showIncompatibilities(true);
    // QPointer becomes null if the window is deleted, so the final check passes whether Escape hid
    // the window or destroyed it.
    const QPointer<IncompatibilityWindow> shown = window();
    ASSERT_NE(shown, nullptr);
    guitest::activate(*shown);
    QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_FALSE(shown && shown->isVisible());
}

// The window is closed and deleted while the second request waits. The reply must then open a
// fresh window showing New instead of updating the deleted one.
TEST_F(IncompatibilityTest, AClosedWindowDuringTheWaitIsNeverReached)
{
    answer(list({entry("Old", "2026-01-01", "", "")}));
    IncompatibilityInterface::showIncompatibilities(true);
    ASSERT_NE(window(), nullptr);
    server.setReply(QStringLiteral("/incompatibilities.php"),
                    TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    server.onRequest = [&](const QString&) {
        window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.answerStalled(list({entry("New", "2026-01-01", "", "")}));
    };
    IncompatibilityInterface::showIncompatibilities(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->iList->cell(0, 0), QStringLiteral("New"));
}

// Starts both schedules and advances the clock an hour at a time. After 25 hours each path has
// been requested once, and after 50 hours twice, because checks within a day of the stored time do
// not reach the server.
TEST_F(IncompatibilityTest, BothSchedulesRunTheirChecksHourly)
{
    answer(list({}));
    server.setReply(QStringLiteral("/version.php"), "<r/>");
    VersionGlobals::startSchedule();
    IncompatibilityInterface::startSchedule();
    // Every hour each schedule runs its check; only a day later does a check ask the server.
    for (int hour = 0; hour < 25; ++hour)
        clock->advance(3600 * 1000LL);
    QStringList paths;
    for (const QString& request : server.requests)
        paths.append(request.section(QLatin1Char('?'), 0, 0));
    EXPECT_EQ(paths.count(QStringLiteral("/version.php")), 1);
    EXPECT_EQ(paths.count(QStringLiteral("/incompatibilities.php")), 1);
    for (int hour = 0; hour < 25; ++hour)
        clock->advance(3600 * 1000LL);
    paths.clear();
    for (const QString& request : server.requests)
        paths.append(request.section(QLatin1Char('?'), 0, 0));
    EXPECT_EQ(paths.count(QStringLiteral("/version.php")), 2);
    EXPECT_EQ(paths.count(QStringLiteral("/incompatibilities.php")), 2);
}

// Without a link label no link is shown, even though an address is present; its width shrinks to
// at most one pixel.
TEST_F(IncompatibilityTest, AnEntryWithoutALinkLabelShowsNoLink)
{
    answer("<list><incompatibility><name>Bare</name><symptoms>s</symptoms><url>https://example.invalid/</url>"
           "<added-on>2026-01-01</added-on></incompatibility></list>");
    IncompatibilityInterface::showIncompatibilities(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->details->text(), QStringLiteral("Symptoms: s"));
    EXPECT_EQ(window()->helpURL->label, QString());
    EXPECT_LE(window()->helpURL->width(), 1);
}

// A detected-nothing automatic check must show nothing, not even the error window, although a
// dropped file: address is logged at Status level.
TEST_F(IncompatibilityTest, AnAutomaticCheckThatFindsNothingOpensNoWindowAtAll)
{
    // The error window as the program installs it, at its usual level.
    const auto popper = std::make_shared<OVErrorWindowPopper>();
    OVLog::AddHandler(popper);
    answer(list({entry("Elsewhere", "2026-02-27", "file exists", "~/Gone"),
                 "<incompatibility><name>Odd link</name><url>file:///etc/passwd</url><added-on>2026-02-27"
                 "</added-on><detect method=\"file exists\">~/Gone</detect></incompatibility>"}));
    IncompatibilityInterface::showIncompatibilities(false);
    const bool errorWindow = OVErrorWindow::existing() != nullptr;
    // The handler is removed and any error window deleted before the expectations, so a failure
    // leaves neither behind for later tests.
    OVLog::RemoveHandler(popper->name());
    if (OVErrorWindow* shown = OVErrorWindow::existing())
        delete shown;
    EXPECT_EQ(listRequests(), 1);
    EXPECT_FALSE(errorWindow);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // The dropped address is still in the log.
    EXPECT_EQ(logged(OVLogLevel::Status, QStringLiteral("file:///etc/passwd")), 1);
}

// Each 50000-character text is cut to kWindowTextLimit for the window. The description's cut
// counts its "Description: " label, so the text still begins with it.
TEST_F(IncompatibilityTest, ServerTextsAreCutForTheWindowAndAListPastTheBoundIsAFailure)
{
    const QByteArray longName(50000, 'n');
    answer(list({"<incompatibility><name>" + longName + "</name><description>" + QByteArray(50000, 'd') +
                 "</description><url-label>" + QByteArray(50000, 'l') +
                 "</url-label><url>https://example.invalid/</url><added-on>2026-01-01</added-on></"
                 "incompatibility>"}));
    IncompatibilityInterface::showIncompatibilities(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->iList->cell(0, 0).size(), OnlineText::kWindowTextLimit);
    EXPECT_EQ(window()->details->text().size(), OnlineText::kWindowTextLimit);
    EXPECT_TRUE(window()->details->text().startsWith(QStringLiteral("Description: ddd")));
    EXPECT_EQ(window()->helpURL->label.size(), OnlineText::kWindowTextLimit);
    window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same list grown one byte past what a reply may hold is no list at all.
    const QByteArray entryText =
        "<incompatibility><name>Big</name><added-on>2026-01-01</added-on></incompatibility>";
    // The 13 bytes are the 6 of "<list>" plus the 7 of "</list>", so the whole reply comes to
    // kMaxReplyBytes + 1 bytes.
    const QByteArray padding(HTTPSocket::kMaxReplyBytes + 1 - entryText.size() - 13, ' ');
    answer("<list>" + entryText + padding + "</list>");
    IncompatibilityInterface::showIncompatibilities(true);
    // An oversize reply opens no window and is logged at Error level as a failed check.
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(logged(OVLogLevel::Error, IncompatibilityInterface::kProblem()), 1);
}

// A description of many short lines, as much as a reply may hold: the window opens within the
// usable part of the screen with all its controls inside it, and the description scrolls.
TEST_F(IncompatibilityTest, ALongDescriptionScrollsInAWindowThatFitsTheScreen)
{
    // Panels above and below: the offscreen platform keeps a frame off the screen's very edge.
    const QRect area(0, 30, 1280, 740);
    // The usable area leaves 30 pixels at the top and bottom of the 1280 by 800 screen.
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), area}});
    QByteArray description;
    // Each line is 5 bytes, so 600000 lines make a 3000000-byte description.
    for (int line = 0; line < 600000; ++line)
        description += "line\n";
    answer(list({"<incompatibility><name>Long</name><description>" + description +
                 "</description><url>https://example.invalid/</url><url-label>More on Long</url-label>"
                 "<added-on>2026-01-01</added-on></incompatibility>"}));
    IncompatibilityInterface::showIncompatibilities(true);
    ASSERT_NE(window(), nullptr);
    QCoreApplication::processEvents();
    IncompatibilityWindow& shown = *window();
    // The whole window frame must lie inside the usable area, not just inside the screen.
    EXPECT_TRUE(area.contains(shown.geometry()))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{shown.iList, shown.details, shown.helpURL}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(shown.rect().contains(control->geometry()));
    }
    // The description's bottom must not reach past the top of the link.
    EXPECT_LE(shown.details->geometry().bottom(), shown.helpURL->y()) << "the text stops above the link";

    QScrollBar* bar = shown.details->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    const QPointF middle = QRectF(shown.details->rect()).center();
    // An angle delta of -120 is one wheel notch downward. It is sent to the viewport, which is
    // where the scroll area receives wheel input.
    QWheelEvent wheel(middle, shown.details->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shown.details->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0) << "the wheel scrolls the text";
    // At the maximum scroll value, the end of the document must fall inside the viewport, proving
    // the text is not cut off.
    bar->setValue(bar->maximum());
    QTextCursor end(shown.details->document());
    end.movePosition(QTextCursor::End);
    EXPECT_TRUE(shown.details->viewport()->rect().contains(shown.details->cursorRect(end).center()))
        << "the whole text can be scrolled to";
}

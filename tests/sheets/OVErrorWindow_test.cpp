/*
 * Tests the error window and the log handler that feeds it. ErrorWindowTest hands entries straight
 * to the window's single instance through addError, skipping the log's handlers, and checks the
 * title, badge, arrows and history, the time's offset, Escape, the message text, the height, the
 * stored place, skip marks, the report mail and the clipboard. SinkTest registers an
 * OVErrorWindowPopper with the log and beeping turned on. It then checks which log entries reach
 * the window, how a failure on the way is handled, and where the window opens over the main
 * window.
 */
#include "SheetsFixture.h"
#include "controls/IconCanvas.h"
#include "core/OVException.h"
#include "core/OVOSVersion.h"
#include "editors/OVStaticText.h"
#include "records/OVFlatFileIO.h"
#include "sheets/ErrorOptions.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "shell/BuildSettings.h"
#include "support/LocalZone.h"
#include "support/TestHome.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

namespace sheetstest {
namespace {

// Entries added here never pass through OVLog handlers, so only the window's own behaviour is
// under test.
class ErrorWindowTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        // The expected mailto in the report-mail test starts with this address; the empty-address
        // test clears it again.
        OVLog::setBugReportAddress(QStringLiteral("bugs@hourmark.invalid"));
    }

    // The report flag is set only when given, so by default the entry keeps its own setting. The
    // window is returned so a test can chain a call such as title().
    OVErrorWindow& add(const QString& message, int level, std::optional<bool> reportFlag = {})
    {
        OVLogEntry entry(message, level);
        if (reportFlag)
            entry.setReport(*reportFlag);
        OVErrorWindow& window = OVErrorWindow::instance();
        window.addError(entry);
        return window;
    }

    // The first line of the clipboard text: the name, the long version, the OS name and a colon.
    static QString header()
    {
        return QStringLiteral("Error from Hourmark v ") + BuildSettings::version().longVersion() +
               QLatin1Char(' ') + OVOSVersion().Name() + QLatin1Char(':');
    }
};

// With one entry the title has no count and the arrows are hidden. With three it reads "3 of 3",
// and the badge's error flag follows the shown entry's level (3 gives false, 4 gives true).
TEST_F(ErrorWindowTest, TheTitleBadgeAndArrowsFollowTheHistory)
{
    OVErrorWindow& window = add(QStringLiteral("A warning"), 3);
    EXPECT_EQ(window.title(), QStringLiteral("Hourmark Warning"));
    EXPECT_EQ(window.badge()->error(), std::optional<bool>(false));
    EXPECT_TRUE(window.goback()->isHidden());
    EXPECT_TRUE(window.goforward()->isHidden());
    EXPECT_TRUE(window.isVisible());

    add(QStringLiteral("Second"), 4);
    add(QStringLiteral("Third"), 4);
    // Further entries join the open window rather than opening another.
    EXPECT_EQ(&window, &OVErrorWindow::instance());
    EXPECT_EQ(window.title(), QStringLiteral("Hourmark Error 3 of 3"));
    EXPECT_EQ(window.badge()->error(), std::optional<bool>(true));
    EXPECT_TRUE(window.goback()->isEnabled());
    EXPECT_FALSE(window.goforward()->isEnabled());

    // Two steps back from index 2 reach index 0, the level-3 first entry, so the title says
    // Warning again and only forward is enabled.
    QTest::mouseClick(window.goback(), Qt::LeftButton);
    QTest::mouseClick(window.goback(), Qt::LeftButton);
    EXPECT_EQ(window.title(), QStringLiteral("Hourmark Warning 1 of 3"));
    EXPECT_EQ(window.errortext()->text(), QStringLiteral("A warning"));
    EXPECT_FALSE(window.goback()->isEnabled());
    EXPECT_TRUE(window.goforward()->isEnabled());

    // Outside the history: a beep and nothing else.
    const int before = beeps;
    // Both indexes lie outside 0..2: each only beeps and currentError stays at 0.
    window.goToError(7);
    window.goToError(-1);
    EXPECT_EQ(beeps, before + 2);
    EXPECT_EQ(window.currentError, 0);

    // Closing discards the history; the next entry starts a new window.
    window.close();
    guitest::settle();
    EXPECT_EQ(OVErrorWindow::existing(), nullptr);
    // A single entry in a fresh window again shows no count.
    EXPECT_EQ(add(QStringLiteral("Again"), 4).title(), QStringLiteral("Hourmark Error"));
}

// The time shown is the entry's own, with the offset of its own pass where the clocks show an
// hour twice: whether summer time ends there or the zone moves its offset outright.
TEST_F(ErrorWindowTest, TheTimeShownCarriesTheOffsetOfTheEntrysPass)
{
    // firstPass is in UTC, and adding 3600 seconds gives the second pass of the same wall-clock
    // time.
    struct Case {
        const char* zone;
        // The first pass of the repeated wall time, in UTC; the second comes an hour later.
        QDateTime firstPass;
        QString firstOffset;
        QString secondOffset;
    };
    // One zone leaves summer time; the other changes its standard offset, so its offsets show as
    // plain UTC offsets rather than abbreviations.
    const QList<Case> cases = {
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), QStringLiteral("CEST"),
         QStringLiteral("CET")},
        {"Asia/Almaty", QDateTime(QDate(2024, 2, 29), QTime(17, 30), Qt::UTC), QStringLiteral("UTC+06:00"),
         QStringLiteral("UTC+05:00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const testsupport::LocalZone zone(c.zone);
        for (const bool second : {false, true}) {
            clock->setWallClock(c.firstPass.addSecs(second ? 3600 : 0));
            const QString shown = add(QStringLiteral("At a repeated time"), 4).errorTime()->text();
            // The text must carry its own pass's offset and not the other pass's, so a repeated
            // hour cannot be read ambiguously.
            EXPECT_TRUE(shown.contains(second ? c.secondOffset : c.firstOffset)) << shown.toStdString();
            EXPECT_FALSE(shown.contains(second ? c.firstOffset : c.secondOffset)) << shown.toStdString();
        }
        // Closing drops the history, so the next zone's case starts a new window.
        OVErrorWindow::instance().close();
        guitest::settle();
    }
}

// On Linux Escape puts a message away, with or without a window manager: the error window as
// its Close button does, and the options sheet over it as its Done button does.
TEST_F(ErrorWindowTest, EscapePutsTheWindowAndItsOptionsAway)
{
    OVErrorWindow& window = add(QStringLiteral("The disk is full."), 4);
    guitest::activate(window);
    // Shown without waiting so the test can go on. QPointer is used because the sheet may be
    // deleted on Escape, and the check below accepts either deleted or hidden.
    const QPointer<ErrorOptions> options = ErrorOptions::showWithinWithoutWaiting(&window);
    guitest::activate(*options);
    QTest::keyClick(options->windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_TRUE(options.isNull() || !options->isVisible());
    // Escape on the sheet must not also close the error window beneath it.
    ASSERT_NE(OVErrorWindow::existing(), nullptr) << "only the sheet went";

    guitest::activate(window);
    // Focus sits on the checkbox, so Escape closes the window even when a control other than a
    // button has the keyboard.
    window.dontShow()->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_EQ(OVErrorWindow::existing(), nullptr);
}

// The whole message shows: the path and the cause of a failure may stand anywhere in it.
TEST_F(ErrorWindowTest, LongMessagesShowWholeAndAskForAReport)
{
    // The cause stands after 300 characters, so any cut of the text would lose it.
    const QString message = QString(300, QLatin1Char('m')) + QStringLiteral(": the cause");
    OVErrorWindow& window = add(message, 4, true);
    // A report flag of true appends the please-report text after a space and shows the report
    // button; false shows the message alone and hides the button.
    EXPECT_EQ(window.errortext()->text(), message + QLatin1Char(' ') + OVErrorWindow::pleasereport());
    EXPECT_FALSE(window.reportButton()->isHidden());
    add(message, 4, false);
    EXPECT_EQ(window.errortext()->text(), message);
    EXPECT_TRUE(window.reportButton()->isHidden());
}

TEST_F(ErrorWindowTest, ALongerMessageMakesTheWindowTallerAndAShortOneShortAgain)
{
    OVErrorWindow& window = add(QStringLiteral("One line"), 4);
    const int shortHeight = window.height();
    // Distance from the bottom edge to the Close button; it must stay the same as the window
    // grows, keeping the buttons pinned to the bottom.
    const int buttonGap = window.height() - window.closeButton()->mapTo(&window, QPoint()).y();
    add(QStringLiteral("many words in a row ").repeated(20), 4);
    EXPECT_GT(window.height(), shortHeight);
    EXPECT_EQ(window.height() - window.closeButton()->mapTo(&window, QPoint()).y(), buttonGap);
    add(QStringLiteral("One line"), 4);
    // Going back to a one-line message restores the first height exactly.
    EXPECT_EQ(window.height(), shortHeight);
}

TEST_F(ErrorWindowTest, ItsPlaceComesBackFromTheSettingsFileAndGoesBackInTheSameForm)
{
    const QString path =
        testsupport::makeScratchFolder(QStringLiteral("error-place")) + QStringLiteral("/Display.xpref");
    // Each call replaces the in-memory model with a new one reading the same file, so stored
    // values can only come back through the file.
    const auto reopenPrefs = [&] {
        prefs = std::make_shared<OVModel>();
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), prefs);
        prefs->setIo(std::make_shared<OVFlatFileIO>(path));
    };
    reopenPrefs();
    // Stored as "x,y,width,height".
    prefs->setOVValue(QStringLiteral("OVErrorWindow"), QStringLiteral("130,120,409,300"));
    reopenPrefs();

    OVErrorWindow& window = add(QStringLiteral("Placed"), 4);
    EXPECT_EQ(window.geometry().topLeft(), QPoint(130, 120));
    // Only the top-left is applied; the height follows the message instead of the stored 300.
    EXPECT_NE(window.height(), 300) << "the place comes back, the size does not";
    window.setGeometry(QRect(QPoint(150, 160), window.size()));
    const int height = window.height();
    window.close();
    guitest::settle();

    reopenPrefs();
    // Closing writes back the same four-number form with the moved place and the current height.
    EXPECT_EQ(prefs->OVValue(QStringLiteral("OVErrorWindow")).toString(),
              QStringLiteral("150,160,409,%1").arg(height));
}

TEST_F(ErrorWindowTest, OnlyTheUsersClickMarksAMessage)
{
    const QString message = QString(300, QLatin1Char('s'));
    OVErrorWindow& window = add(message, 4);
    add(QStringLiteral("Other"), 4);
    // Adding and showing entries leaves the skip store empty; only the click below may write to
    // it.
    EXPECT_TRUE(skips->data().isEmpty()) << "showing entries writes nothing";
    window.goToError(0);
    // Clicked at (5,10) on the checkbox itself, as a user would.
    QTest::mouseClick(window.dontShow(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(OVLogInterfaceGlobals::isSkipped(message));
    // The checkbox state is per entry: unchecked on entry 1, checked again on entry 0, and only
    // one skip is stored.
    window.goToError(1);
    EXPECT_FALSE(window.dontShow()->isChecked());
    window.goToError(0);
    EXPECT_TRUE(window.dontShow()->isChecked());
    EXPECT_EQ(skips->data().count(), 1);
}

TEST_F(ErrorWindowTest, TheReportMailAndTheClipboardTextAreExact)
{
    // 6000 characters, so the log text runs past the 5120 characters the mail body keeps.
    const QString activity = QString(6000, QLatin1Char('L'));
    OVLogEntry older(QStringLiteral("Disk full & more? a=b #5 100%\nsecond line"), 4);
    older.setReport(true);
    // Appended to the log's entries directly, so no handler sees it and it only adds recent
    // activity to the log text.
    OVLog::log().entries.append(std::make_shared<OVLogEntry>(activity, 2));
    OVErrorWindow& window = OVErrorWindow::instance();
    window.addError(older);
    const QString recorded = OVLog::log().text();
    add(QStringLiteral("Later"), 4);
    window.goToError(0);

    const QString name = QStringLiteral("Hourmark");
    const QString version = BuildSettings::version().longVersion();
    const QString message = older.message();
    // Body parts are joined with CRLF; recent activity is cut to the first 5120 characters of the
    // log text.
    const QString body =
        QStringLiteral(
            "IMPORTANT: You will NOT receive a response to this email. If you need a reply, please send "
            "this email and then submit a Help Request at ") +
        BuildSettings::applicationServer() + QStringLiteral("/support.php?product=Hourmark\r\n\r\n") +
        QStringLiteral(
            "Please include information about what Hourmark was doing when the error occurred. \r\n\r\n") +
        QStringLiteral("Received this error in Hourmark ") + version + QStringLiteral("\r\n\r\n") + message +
        QStringLiteral("\r\n\r\n") + OVOSVersion().Name() +
        QStringLiteral("\r\n\r\nRecent activity:\r\n\r\n") + recorded.left(5120);
    // Subject and body are each percent-encoded whole.
    const QString expected = QStringLiteral("mailto:bugs@hourmark.invalid?subject=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(name + QLatin1Char(' ') + version +
                                                                         QStringLiteral(": ") + message)) +
                             QStringLiteral("&Body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    EXPECT_EQ(window.reportMailText(), expected);
    // Reserved characters in the message are encoded, e.g. & as %26, ? as %3F, # as %23, % as %25
    // and the newline as %0A.
    EXPECT_TRUE(window.reportMailText().contains(
        QStringLiteral("Disk%20full%20%26%20more%3F%20a%3Db%20%235%20100%25%0Asecond")));

    // The button opens exactly one URL, matching the expected text in fully encoded form.
    QTest::mouseClick(window.reportButton(), Qt::LeftButton);
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls.front().toString(QUrl::FullyEncoded), expected);

    // The entry asked for a report, so the please-report text follows the message after a space.
    EXPECT_EQ(window.MessageForClipboard(),
              header() + QLatin1Char('\n') + message + QLatin1Char(' ') + OVErrorWindow::pleasereport());
    EXPECT_EQ(window.contextualMenuItems(), QStringList{QStringLiteral("Copy to clipboard")});
    EXPECT_TRUE(window.contextualMenuAction(QStringLiteral("Copy to clipboard")));
    EXPECT_EQ(QApplication::clipboard()->text(), window.MessageForClipboard());
    QApplication::clipboard()->clear();
    // The EditCopy menu command copies the same text as the context menu item.
    EXPECT_TRUE(window.handleMenuCommand(QStringLiteral("EditCopy")));
    EXPECT_EQ(QApplication::clipboard()->text(), window.MessageForClipboard());
}

TEST_F(ErrorWindowTest, AnEmptyLogEndsTheBodyWithTheHeadingAndAnEmptyAddressRaises)
{
    OVErrorWindow& window = add(QStringLiteral("Short"), 4);
    // With nothing in the log the body ends at the heading and its two CRLFs, encoded as
    // %0D%0A%0D%0A.
    EXPECT_TRUE(window.reportMailText().endsWith(QStringLiteral("Recent%20activity%3A%0D%0A%0D%0A")));
    OVLog::setBugReportAddress(QString());
    try {
        // With an empty address, report() throws an OVException of level 5 and opens no URL.
        window.report();
        FAIL() << "no address, no mail";
    } catch (const OVException& error) {
        EXPECT_EQ(error.level(), 5);
        EXPECT_EQ(error.message(),
                  QStringLiteral("Developer: assign an email address to app.framework.bugReportAddress."));
    }
    EXPECT_TRUE(openedUrls.isEmpty());
}

class SinkTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        // Beeping is on so the tests can count beeps and make the beep handler fail.
        prefs->setOVValue(QStringLiteral("BeepOnError"), true);
        sink = std::make_shared<OVErrorWindowPopper>();
        OVLog::AddHandler(sink);
    }
    void TearDown() override
    {
        sink.reset();
        SheetsTest::TearDown();
    }

    // Zero when no window exists, otherwise the number of entries it holds.
    int shownEntries() const
    {
        const OVErrorWindow* window = OVErrorWindow::existing();
        return window ? window->count() : 0;
    }

    std::shared_ptr<OVErrorWindowPopper> sink;
};

TEST_F(SinkTest, LevelDebugModeAndSkipsDecideWhatReachesTheWindow)
{
    EXPECT_EQ(sink->level(), 3) << "unset level starts at 3";
    // The popper is registered under the name "ErrorWindowPopper".
    EXPECT_EQ(OVLog::handler(QStringLiteral("ErrorWindowPopper")), sink);
    for (const int sinkLevel : {3, 4}) {
        for (const bool debug : {false, true}) {
            for (const bool skipped : {false, true}) {
                sink->setLevel(sinkLevel);
                OVLog::setDebugMode(debug);
                for (int level = 2; level <= 6; ++level) {
                    SCOPED_TRACE(testing::Message() << "sink " << sinkLevel << " debug " << debug
                                                    << " skipped " << skipped << " entry " << level);
                    const QString message = QStringLiteral("Entry of level %1").arg(level);
                    OVLogInterfaceGlobals::setSkipped(message, skipped);
                    const int before = shownEntries();
                    OVLog::AddLogEntry(message, level);
                    // An entry is shown when not skipped, at or above the sink level, and below 5
                    // unless debug mode is on. E.g. sink 4, entry 5: shown only with debug on.
                    const bool expected = !skipped && level >= sinkLevel && (level < 5 || debug);
                    EXPECT_EQ(shownEntries() - before, expected ? 1 : 0);
                }
                // Deleted so each combination starts without a window.
                if (OVErrorWindow* window = OVErrorWindow::existing())
                    delete window;
            }
        }
    }
    // setLevel stores its value in the ErrorWindowLevel preference; the last loop left it at 4.
    EXPECT_EQ(prefs->OVValue(QStringLiteral("ErrorWindowLevel")).toInt(), 4);
    sink->setLevel(0);
    EXPECT_EQ(prefs->OVValue(QStringLiteral("ErrorWindowLevel")).toInt(), 0);
    OVLog::setDebugMode(false);
    OVLog::AddLogEntry(QStringLiteral("A status line"), 2);
    // At level 0 a level-2 status entry reaches the window; the count is 1 because the loop
    // deleted the last window.
    EXPECT_EQ(shownEntries(), 1);
}

TEST_F(SinkTest, AFailureOnTheWayToTheWindowIsLoggedOnce)
{
    OVLog::setDebugMode(true);
    int failures = 0;
    // The beep handler throws on every call, so the failure happens on the way to the window.
    platform::Attention::setBeepHandler([&] {
        ++failures;
        throw std::runtime_error("no sound today");
    });
    OVLog::AddLogEntry(QStringLiteral("First"), 4);
    EXPECT_EQ(failures, 1);
    // The beep handler ran once and the window holds one entry, so the logged failure was not
    // shown again and did not beep again.
    EXPECT_EQ(shownEntries(), 1) << "the failure did not come back to the window";
    bool logged = false;
    for (const auto& entry : recorder->entries)
        logged = logged || entry.second.contains(QStringLiteral("no sound today"));
    EXPECT_TRUE(logged);
}

TEST_F(SinkTest, ThreeErrorsOpenTheWindowOverTheMainWindow)
{
    QStringList log;
    auto* main = new guitest::ProbeWindow(log, QStringLiteral("Hourmark"));
    main->show();
    for (int i = 1; i <= 3; ++i) {
        clock->advance(1000);
        OVLog::AddLogEntry(QStringLiteral("Error number %1").arg(i), 4);
    }
    OVErrorWindow* window = OVErrorWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Hourmark Error 3 of 3"));
    // The error window is first in front-to-back order, above the main window.
    EXPECT_EQ(platform::WindowList::frontToBack().value(0), window);
    EXPECT_TRUE(window->goback()->isEnabled());
    // Three errors in a row give a single beep.
    EXPECT_EQ(beeps, 1);
    // When the variable names a path, a picture of the window is saved there.
    if (!qEnvironmentVariableIsEmpty("HM_SHEETS_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("HM_SHEETS_SCREENSHOT"));
}

} // namespace
} // namespace sheetstest

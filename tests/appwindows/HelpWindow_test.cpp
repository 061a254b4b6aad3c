/*
 * Drives help requests through HelpRunner and checks where each page ends up: with the desktop, in
 * a single HelpWindow, or in a message to the user. The fixture writes two linked pages and an
 * index that names the second page "Second". The tests then read the fixture's opened and messages
 * lists to see which URLs the desktop was asked to open and what the user was told. TearDown
 * deletes whatever help window a test leaves behind. Two tests replace the desktop's opener with
 * xdg-open scripts, and read the QProcess children of the application to wait for them.
 */
#include "AppWindowsFixture.h"
#include "appwindows/HelpWindow.h"
#include "platform/Application.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/VirtualClock.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"
#include "shell/WindowMenuItem.h"
#include "support/NamedPipe.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <optional>
#include <sys/stat.h>

namespace {

// Help on a desktop that opens nothing: pages with links to each other and to the web.
class HelpWindowTest : public appwindowstest::HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // The basic menu bar gives windowMenuCaptions a WindowMenu to search. The window title the
        // tests expect, "Hourmark Help", carries the framework name set on the next line.
        app.setMenuBar(OVBasicMenuBar::instance());
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        // With the opener refusing, the tests expect each request to ask the desktop first and
        // then fall back to the help window.
        openerAccepts = false;
        // The index line ties the title "Second" to index-second.html, which is how
        // OpenHelpPage("Second") reaches that page.
        writeIndex("index-second.html = Second\n");
        writeHelp(QStringLiteral("index.html"),
                  "<html><body><h1>Main</h1><p><a href=\"index-second.html\">Second page</a></p>"
                  "<p><a href=\"https://example.com/more\">On the web</a></p></body></html>");
        writeHelp(QStringLiteral("index-second.html"),
                  "<html><body><h1>Second</h1><p><a href=\"index.html\">Back to main</a></p></body></html>");
    }
    void TearDown() override
    {
        // Deleting, rather than closing, removes the window at once so that existing() is null
        // afterwards; settling and updating the menus then drop its Window menu item.
        delete HelpWindow::existing();
        guitest::settle();
        app.updateMenus();
        // The framework is global, so its name is put back for the tests that follow.
        DesktopAppGlobals::framework().setName(QStringLiteral("Unknown Application"));
        HelpFixture::TearDown();
    }

    // Local-file URL of a page in the help folder, the form that the browser's source() is
    // compared against.
    QUrl page(const QString& name) const { return QUrl::fromLocalFile(helpFolder + QLatin1Char('/') + name); }
    // Counts only visible HelpWindows among the top-level widgets, so a closed window that has not
    // yet been deleted does not count.
    static int helpWindows()
    {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<HelpWindow*>(window) && window->isVisible() ? 1 : 0;
        return count;
    }
    // A click in the middle of the link's text, as the user makes it.
    static void clickLink(QTextBrowser& browser, const QString& text)
    {
        QTextCursor found = browser.document()->find(text);
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // own next check.
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        // Moves the cursor from the found selection to its middle; for example, a selection over
        // positions 10 to 21 gives 15, so the click lands inside the link and not on its edge.
        found.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(found).center());
        // Lets the browser handle the click, following the link or handing it off, before the
        // caller looks at source().
        QApplication::processEvents();
    }
    static QStringList windowMenuCaptions()
    {
        QStringList captions;
        const auto menu = platform::Application::instance()->menuBar()->find(QStringLiteral("WindowMenu"));
        // A menu bar without a WindowMenu leaves the loop unentered and the list empty.
        for (int i = 0; menu && i < menu->count(); ++i)
            captions << menu->item(i)->caption();
        return captions;
    }

    // The application for these tests: the menu bar is set on it, and its updateMenus refreshes
    // the Window menu.
    guitest::RecordingApplication app;
};

TEST_F(HelpWindowTest, APageTheDesktopCannotOpenShowsInOneHelpWindowListedInTheWindowMenu)
{
    // An empty file name asks for the help index, index.html.
    HelpRunner::openHelpFile(QString());
    EXPECT_EQ(opened, QList<QUrl>{page(QStringLiteral("index.html"))}) << "the desktop was asked first";
    HelpWindow* window = HelpWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->browser()->source(), page(QStringLiteral("index.html")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_EQ(window->title(), QStringLiteral("Hourmark Help"));
    EXPECT_TRUE(messages.isEmpty()) << "the page is shown: there is nothing to tell";

    // A page asked for by title comes to the same window.
    HelpRunner::OpenHelpPage(QStringLiteral("Second"));
    EXPECT_EQ(HelpWindow::existing(), window);
    EXPECT_EQ(window->browser()->source(), page(QStringLiteral("index-second.html")));
    EXPECT_EQ(helpWindows(), 1);

    // The help window's own menu item must be a window-list item, which is what puts its title in
    // the Window menu once the menus are updated.
    ASSERT_NE(window->myMenuItem(), nullptr);
    EXPECT_TRUE(window->myMenuItem()->isWindowListItem());
    app.updateMenus();
    EXPECT_TRUE(windowMenuCaptions().contains(QStringLiteral("Hourmark Help")));

    // Closed, it leaves the menu; the next request opens it anew.
    window->close();
    guitest::settle();
    app.updateMenus();
    EXPECT_FALSE(windowMenuCaptions().contains(QStringLiteral("Hourmark Help")));
    // After closing, a request by file name makes a new window, and only one is visible.
    HelpRunner::openHelpFile(QStringLiteral("index-second.html"));
    ASSERT_NE(HelpWindow::existing(), nullptr);
    EXPECT_EQ(helpWindows(), 1);
}

// A page in the help folder that is a pipe would hang the help window, a link to a device would
// read without end: the window shows nothing for it, and the user hears which file and why.
TEST_F(HelpWindowTest, APageThatIsNoFileIsToldAndTheWindowGoesOn)
{
    // The page that OpenHelpPage("Second") resolves to, replaced in turn by a pipe and by a device
    // link.
    const QString second = helpFolder + QStringLiteral("/index-second.html");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a link to a device");
        // Each pass starts without a window, so the check below sees the window opened by this
        // pass's request.
        delete HelpWindow::existing();
        QFile::remove(second);
        // The optional keeps the pipe alive until the end of this pass, while the request reads
        // the path; on the link pass it stays empty.
        std::optional<testsupport::NamedPipe> inPlace;
        if (pipe)
            inPlace.emplace(second);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), second));
        // Emptying the log lets newEntries() hold only the entry this pass writes.
        OVLog::log().entries.clear();

        HelpRunner::OpenHelpPage(QStringLiteral("Second"));

        ASSERT_NE(HelpWindow::existing(), nullptr);
        // The window still opens, with an empty page instead of a hang on the read.
        EXPECT_TRUE(HelpWindow::existing()->browser()->toPlainText().isEmpty());
        EXPECT_EQ(newEntries(),
                  QStringList{QStringLiteral("3 Sorry, there was a problem locating the help file "
                                             "you requested. Could not open \"%1\": %2.")
                                  .arg(second, pipe ? QStringLiteral("it is a named pipe")
                                                    : QStringLiteral("it is a link to a device"))});
    }
}

TEST_F(HelpWindowTest, LinksToPagesAreFollowedInsideAndTheWebGoesToTheSystem)
{
    HelpRunner::openHelpFile(QString());
    HelpWindow* window = HelpWindow::existing();
    ASSERT_NE(window, nullptr);
    QTextBrowser& browser = *window->browser();

    // Links to help pages are followed inside the same browser.
    clickLink(browser, QStringLiteral("Second page"));
    EXPECT_EQ(browser.source(), page(QStringLiteral("index-second.html")));
    clickLink(browser, QStringLiteral("Back to main"));
    EXPECT_EQ(browser.source(), page(QStringLiteral("index.html")));
    // backward and forward walk the browser's history; forward returns to index.html, where the
    // web link is.
    browser.backward();
    EXPECT_EQ(browser.source(), page(QStringLiteral("index-second.html")));
    browser.forward();

    // The web is the system's; where it has no browser the user hears which page and why.
    opened.clear();
    clickLink(browser, QStringLiteral("On the web"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/more"))});
    // The external link leaves the page as it was: it goes to the desktop, which the fixture's
    // opener refuses, so the user is told instead.
    EXPECT_EQ(browser.source(), page(QStringLiteral("index.html")));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Could not open \"https://example.com/more\": no web browser "
                                         "or other program for it was found.")});
    EXPECT_EQ(helpWindows(), 1);
}

TEST_F(HelpWindowTest, WhileTheDesktopsOpenerRunsTheCursorIsBusyAndWhenItFailsTheHelpWindowShows)
{
    // With no URL opener set, the request runs the xdg-open script placed in the opener folder as
    // a QProcess, which is found below among the application's children.
    platform::DesktopServices::setUrlOpener(nullptr);
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("opener"));
    const QString opener = folder + QStringLiteral("/xdg-open");
    // The wait shows as Qt::BusyCursor on the override cursor; having no override cursor counts as
    // not busy.
    const auto busy = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BusyCursor;
    };
    // Each script ends the opener without opening the page, either through an exit code or through
    // an interpreter that cannot start; every case must end in the help window.
    const struct {
        const char* what;
        QByteArray script;
    } cases[] = {
        {"finds no browser", "#!/bin/sh\nexit 3\n"},
        {"fails", "#!/bin/sh\nexit 4\n"},
        {"cannot start", "#!/nonexistent/interpreter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the last case's window lets the null check after the request see this case
        // only.
        delete HelpWindow::existing();
        testsupport::writeFile(opener, c.script);
        // Owner execute permission lets the script run as a program.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::DesktopServices::setOpenerFolders(QStringList{folder});
        HelpRunner::openHelpFile(QString());
        // Right after the request the cursor is busy and no window shows, because the request
        // returns without waiting for the script.
        EXPECT_TRUE(busy());
        EXPECT_EQ(HelpWindow::existing(), nullptr) << "the opener is not waited for";
        // Waiting up to 20 seconds for each run, then processing events, delivers the finish that
        // makes the window show and restores the cursor.
        for (QProcess* run : QApplication::instance()->findChildren<QProcess*>())
            run->waitForFinished(20000);
        QApplication::processEvents();
        ASSERT_NE(HelpWindow::existing(), nullptr);
        EXPECT_EQ(HelpWindow::existing()->browser()->source(), page(QStringLiteral("index.html")));
        EXPECT_FALSE(busy());
    }
    // No case told the user anything: a failed opener falls back to the help window without a
    // message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpWindowTest, AnOpenerThatFailsLateKeepsTheCursorBusyUntilTheHelpWindowShows)
{
    // The virtual clock replaces the program's clock, and the guard uninstalls it on every way out
    // of the test, including a failed ASSERT.
    const auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::install(clock);
    const auto noClock = qScopeGuard([] { platform::Clock::install(nullptr); });
    platform::DesktopServices::setUrlOpener(nullptr);
    // The opener gives up when the test tells it to, however long the program's clock ran.
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("opener"));
    const QString answer = folder + QStringLiteral("/answer");
    // The script blocks reading this FIFO, so it ends only once the test writes a line, whatever
    // the clock shows.
    ASSERT_EQ(mkfifo(QFile::encodeName(answer).constData(), 0600), 0);
    const QString opener = folder + QStringLiteral("/xdg-open");
    testsupport::writeFile(opener, "#!/bin/sh\nread line < \"$(dirname \"$0\")/answer\"\nexit 3\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::DesktopServices::setOpenerFolders(QStringList{folder});
    const auto busy = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BusyCursor;
    };

    HelpRunner::openHelpFile(QString());
    const QList<QProcess*> runs = QApplication::instance()->findChildren<QProcess*>();
    // Exactly one process runs, the opener; waiting for it to start makes sure it is the script
    // that is blocked on the FIFO.
    ASSERT_EQ(runs.size(), 1);
    ASSERT_TRUE(runs[0]->waitForStarted(20000));
    // Advancing the clock by 11,400 ms and running events shows that the program does not give up
    // on the opener by its clock: the cursor stays busy and no window shows.
    clock->advance(11'400);
    QApplication::processEvents();
    EXPECT_TRUE(busy()) << "the opener has not answered, and no help shows";
    EXPECT_EQ(HelpWindow::existing(), nullptr);

    QFile tell(answer);
    // Opening the FIFO for writing meets the script's read, and the line written lets the script
    // exit.
    ASSERT_TRUE(tell.open(QIODevice::WriteOnly));
    tell.write("no browser\n");
    tell.close();
    // waitForFinished delivers the finish itself, so the window is made and shown before the event
    // loop runs again.
    ASSERT_TRUE(runs[0]->waitForFinished(20000));
    // The answer was heard as the opener ended; the event loop has not run since.
    ASSERT_NE(HelpWindow::existing(), nullptr);
    EXPECT_TRUE(HelpWindow::existing()->isVisible());
    EXPECT_TRUE(busy()) << "the cursor is busy until the help window shows";
    // Only once events run after the window shows does the busy cursor come off.
    QApplication::processEvents();
    EXPECT_FALSE(busy());
    // A null override cursor means every override the request pushed was popped, not merely that
    // the top one changed shape.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(HelpWindow::existing()->browser()->source(), page(QStringLiteral("index.html")));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpWindowTest, APageTheDesktopOpensLeavesTheHelpWindowShut)
{
    // With the opener accepting, the desktop shows the page and no help window is made.
    openerAccepts = true;
    HelpRunner::openHelpFile(QString());
    EXPECT_EQ(opened, QList<QUrl>{page(QStringLiteral("index.html"))});
    EXPECT_EQ(HelpWindow::existing(), nullptr);
}

} // namespace

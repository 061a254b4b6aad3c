/*
 * Tests HelpRunner: how pageForTitle picks a page from the index text, how OpenHelpPage and
 * openHelpFile turn titles and page names into addresses for the browser or into errors and log
 * warnings, and how HelpButton follows registration and its window's handlers. Index matching is
 * tested as plain text first, then the fixture's scratch help folder holds real files, with opened
 * addresses, message boxes and log entries read back from HelpFixture. Failures split in two: an
 * unknown title throws an OVError, while an unreadable index, a missing page or folder, or missing
 * registration only logs a level-3 warning.
 */
#include "AppWindowsFixture.h"
#include "appwindows/HelpButton.h"
#include "core/OVException.h"
#include "support/NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>

using appwindowstest::HelpFixture;

namespace {

// Near misses for the cases below: a repeated title, a .htm page, a dotted file name, a name not
// starting with "index", a second blank after "=", pattern characters, an "=" inside a title and
// an empty title.
const QByteArray kIndex = "index-a.html = Reports\n"
                          "index-b.htm = Getting Started - Main Window\n"
                          "index-c.html = Reports and More\n"
                          "index.d.html = Dotted\n"
                          "helpe.html = Not Index\n"
                          "index-f.html =  Two Blanks\n"
                          "index-g.html = A.B\n"
                          "index-h.html = (x|y)*\n"
                          "index-i.html = Reports\n"
                          "index-j.html = Size = 5\n"
                          "index-k.html = \n";

struct TitleCase {
    const char* title;
    const char* page; // nullptr: no line carries the title
};

TEST(HelpIndex, FindsTheFirstLineWhoseWholeTitleIsTheTitle)
{
    const QString index = QString::fromUtf8(kIndex);
    // Titles are compared whole and as plain text after the one blank following "=", so pattern
    // characters, "=" and a second leading blank all belong to the title.
    const TitleCase cases[] = {
        {"Reports", "index-a.html"},                      // first of two lines wins
        {"Getting Started - Main Window", "index-b.htm"}, // ".htm" ending
        {"Reports and", nullptr},                         // only the beginning of a title
        {"Dotted", nullptr},                              // full stop before the ending
        {"Not Index", nullptr},                           // file name not "index..."
        {"Two Blanks", nullptr},                          // the blank after "=" belongs to the title
        {" Two Blanks", "index-f.html"},
        {"A.B", "index-g.html"},
        {"AxB", nullptr},           // "." is a full stop, not any character
        {"(x|y)*", "index-h.html"}, // pattern characters are plain text
        {"x", nullptr},
        {"Size = 5", "index-j.html"},
        {"", "index-k.html"}, // the empty title's own line
        {"reports", nullptr}, // letter case counts
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::optional<QString> page = HelpRunner::pageForTitle(index, QString::fromUtf8(c.title));
        // A null page means no line carries the title, so nullopt is expected.
        if (c.page)
            EXPECT_EQ(page, QString::fromUtf8(c.page));
        else
            EXPECT_EQ(page, std::nullopt);
    }
}

TEST(HelpIndex, ReadsCrLfLinesAndAnEmptyTitleNeedsItsOwnLine)
{
    // CRLF lines: the carriage return must not end up in the title.
    const QString index = QStringLiteral("index-a.html = Reports\r\nindex-b.html = Preferences\r\n");
    EXPECT_EQ(HelpRunner::pageForTitle(index, QStringLiteral("Reports")), QStringLiteral("index-a.html"));
    EXPECT_EQ(HelpRunner::pageForTitle(index, QStringLiteral("Preferences")), QStringLiteral("index-b.html"));
    // No line has an empty title here, so the empty title finds nothing, and an empty index finds
    // nothing either.
    EXPECT_EQ(HelpRunner::pageForTitle(index, QString()), std::nullopt);
    EXPECT_EQ(HelpRunner::pageForTitle(QString(), QString()), std::nullopt);
}

TEST_F(HelpFixture, OpenHelpPageOpensTheFiledPageInTheBrowser)
{
    // A byte-order mark, CRLF line ends and a megabyte of other lines before the entry.
    QByteArray index = "\xEF\xBB\xBFindex-prefs.html = Preferences\r\n";
    // Filler grows the index past a megabyte, so the last entry is found only if the whole file is
    // read.
    while (index.size() < 1024 * 1024)
        index += "index-filler.html = Some other page about things\r\n";
    // Parentheses and a bar in a title are matched as plain text through the file too.
    index += "index-last.html = Last (of all) | pages\r\n";
    writeIndex(index);
    writeHelp(QStringLiteral("index-prefs.html"));
    writeHelp(QStringLiteral("index-last.html"));

    HelpRunner::OpenHelpPage(QStringLiteral("Preferences"));
    HelpRunner::OpenHelpPage(QStringLiteral("Last (of all) | pages"));

    EXPECT_EQ(openedUrls(), (QStringList{pageUrl(QStringLiteral("index-prefs.html")),
                                         pageUrl(QStringLiteral("index-last.html"))}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpFixture, AnUnknownTitleRaisesThePageNotFoundErrorWithTheWholeTitle)
{
    writeIndex("index-a.html = Reports\n");
    // A title with a bar and the empty title both give the error with the title quoted whole.
    for (const QString& title : {QStringLiteral("Nowhere | else"), QString()}) {
        try {
            HelpRunner::OpenHelpPage(title);
            ADD_FAILURE() << "no error for " << title.toStdString();
        } catch (const OVError& error) {
            // Level 4 with report() true, above the level-3 warnings the later failures log.
            EXPECT_EQ(error.level(), 4);
            EXPECT_TRUE(error.report());
            EXPECT_EQ(error.message(), QStringLiteral("Sorry, couldn't find the Help page titled \"") +
                                           title +
                                           QStringLiteral("\". You may be able to fix this by redownloading "
                                                          "this program. If the problem persists, please "
                                                          "report it."));
        }
    }
    EXPECT_TRUE(opened.isEmpty());
}

// An index that cannot be read (missing, a pipe that would make help wait, a device that reads
// without end, a folder) is told as a page that cannot be found is: a warning naming the file
// and why, and no page opens.
TEST_F(HelpFixture, AnIndexThatCannotBeReadIsAWarningNamingItAndWhy)
{
    const QString index = helpFolder + QStringLiteral("/Context-Sensitive Help.txt");
    const struct {
        const char* cause;
        std::function<void()> make;
    } cases[] = {
        {"No such file or directory", [] {}},
        {"it is a named pipe", nullptr},
        {"it is a link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), index)); }},
        {"it is a folder", [&] { ASSERT_TRUE(QDir().mkpath(index)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        std::optional<testsupport::NamedPipe> pipe;
        if (c.make)
            c.make();
        else
            pipe.emplace(index);
        // Cleared after the obstacle is made, so only the help call's own entries are compared.
        OVLog::log().entries.clear();

        // No exception, unlike an unknown title: an unreadable index is only logged.
        EXPECT_NO_THROW(HelpRunner::OpenHelpPage(QStringLiteral("Reports")));

        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(newEntries(),
                  QStringList{QStringLiteral("3 Sorry, there was a problem locating the help file "
                                             "you requested. Could not open \"%1\": %2.")
                                  .arg(index, QLatin1String(c.cause))});
        // The pipe, a file or link, and a folder are each removed, so the next case starts on an
        // empty path.
        pipe.reset();
        QFile::remove(index);
        QDir(index).removeRecursively();
    }
}

TEST_F(HelpFixture, AnEmptyPageNameOpensTheMainPage)
{
    writeHelp(QStringLiteral("index.html"));
    // An empty page name opens index.html.
    HelpRunner::openHelpFile(QString());
    EXPECT_EQ(openedUrls(), QStringList{pageUrl(QStringLiteral("index.html"))});
}

TEST_F(HelpFixture, AMissingPageIsLoggedAsAWarningWithoutAMessageBox)
{
    HelpRunner::openHelpFile(QStringLiteral("index-gone.html"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // The warning ends with the page name, and no message box is shown.
    EXPECT_EQ(newEntries(),
              QStringList{QStringLiteral("3 Sorry, there was a problem locating the help file you "
                                         "requested. index-gone.html.")});
}

TEST_F(HelpFixture, BeforeRegistrationHelpOnlyWarns)
{
    // Registration is undone after SetUp, so both calls only log kNoHelp even with the index and
    // page present.
    HelpRunner::forgetRegistration();
    writeIndex("index.html = Main\n");
    writeHelp(QStringLiteral("index.html"));
    HelpRunner::openHelpFile(QString());
    HelpRunner::OpenHelpPage(QStringLiteral("Main"));
    EXPECT_TRUE(opened.isEmpty());
    const QString warning = QStringLiteral("3 ") + HelpRunner::kNoHelp();
    EXPECT_EQ(newEntries(), (QStringList{warning, warning}));
}

TEST_F(HelpFixture, AMissingHelpFolderIsAWarningToo)
{
    HelpRunner::setHelpFolder(helpFolder + QStringLiteral("/missing"));
    HelpRunner::openHelpFile(QStringLiteral("index.html"));
    EXPECT_TRUE(opened.isEmpty());
    // Only one warning, with no page opened.
    EXPECT_EQ(newEntries().size(), 1);
}

TEST_F(HelpFixture, TheShippedIndexCoversEveryTitleTheProgramAsksFor)
{
    // The shipped folder must hold an existing page for each title; no log entries show none fell
    // back to a warning.
    HelpRunner::setHelpFolder(appwindowstest::shippedHelpFolder());
    for (const char* title :
         {"Getting Started - Main Window", "Reports", "Preferences", "Contact Tech Support", "Guided Tour"}) {
        SCOPED_TRACE(title);
        opened.clear();
        HelpRunner::OpenHelpPage(QString::fromUtf8(title));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
    }
    EXPECT_TRUE(newEntries().isEmpty());
}

// ---- the help button ----

TEST_F(HelpFixture, HelpButtonTakesItsLookAndFollowsRegistration)
{
    writeHelp(QStringLiteral("index.html"));
    // The look is the same both ways; only the enabled state follows registration.
    for (const bool registered : {true, false}) {
        if (!registered)
            HelpRunner::forgetRegistration();
        QWidget window;
        auto* button = new HelpButton(&window);
        button->resize(25, 25);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(button->text(), QStringLiteral("?"));
        // Resized to 25, yet the button keeps a width of 23.
        EXPECT_EQ(button->width(), 23);
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pointSize(), 14);
        EXPECT_EQ(button->isEnabled(), registered);
    }
}

TEST_F(HelpFixture, HelpButtonOpensItsPageUnlessTheWindowHandlesIt)
{
    writeHelp(QStringLiteral("index.html"));
    writeHelp(QStringLiteral("index-x.html"));
    QWidget window;
    auto* plain = new HelpButton(&window);
    auto* named = new HelpButton(&window);
    named->helpPage = QStringLiteral("index-x.html");
    named->move(30, 0);
    auto* handled = new HelpButton(&window);
    handled->move(60, 0);
    handled->setText(QStringLiteral("Help"));
    bool handledClick = false;
    // An Open handler returning true marks the window as handling the button, so it keeps its text
    // and stays enabled while help is unregistered.
    handled->handlers.Open = [] { return true; };
    handled->handlers.Action = [&handledClick] { return handledClick = true; };
    // Registration is forgotten only while the window is first shown, so plain buttons come up
    // disabled and stay so after registering again; the test enables them by hand.
    HelpRunner::forgetRegistration();
    window.show();
    QApplication::processEvents();
    HelpRunner::RegisterHelpFiles(false);

    // The button whose window handled Open keeps its layout's look and its enabled state.
    EXPECT_EQ(handled->text(), QStringLiteral("Help"));
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(plain->isEnabled());

    plain->setEnabled(true);
    named->setEnabled(true);
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(named, Qt::LeftButton);
    // The handled button's click goes to its Action and opens no page, so only two addresses are
    // recorded.
    QTest::mouseClick(handled, Qt::LeftButton);
    EXPECT_TRUE(handledClick);
    EXPECT_EQ(openedUrls(),
              (QStringList{pageUrl(QStringLiteral("index.html")), pageUrl(QStringLiteral("index-x.html"))}));
}

} // namespace

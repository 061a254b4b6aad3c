/*
 * Checks how mail addresses are built and handed to a replaceable URL opener, and how a local page
 * is passed to an opener program that is looked for only in folders the test names. OpenerTest's
 * SetUp empties that search path and routes every message box to a lambda that records the text
 * and takes the first button, so nothing waits on a user. TearDown kills every QProcess still a
 * child of the application, then restores the answerer, the search path and the clock. Each opener
 * is a shell script that writes the address it got to a file named given beside itself and exits
 * with a chosen code. Tests read back both the argument and how the reported outcome follows from
 * the exit code.
 */
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DesktopServicesTest, MailAddressCarriesSubjectAndBodyExactly)
{
    // Characters that carry meaning in a query (%, &, ?, #, =) and spaces check that the subject
    // is encoded and not read as URL structure.
    const QString subject = QStringLiteral("Hourmark 1.3b1: 100% broken & more? #7 = bad");
    // The body holds text shaped like extra cc and bcc fields, CR LF and LF line ends and a
    // non-ASCII letter. It must decode back unchanged, and the count of two query items below
    // shows the injected fields stayed inside the body value.
    const QString body = QStringLiteral("Line one\nLine two &cc=intruder@example.com&bcc=x\r\nüber + plus");
    const QUrl url = DesktopServices::mailUrl(QStringLiteral("support@example.com"), subject, body);

    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@example.com"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << "no field of the text becomes a header";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    // Spaces must be percent-encoded in the encoded form, because a raw space is not valid in a
    // URL handed to another program.
    EXPECT_FALSE(url.toEncoded().contains(' '));
}

TEST(DesktopServicesTest, AddressesGoToTheOpenerAndNeverToABrowserOffscreen)
{
    // With no opener installed, openUrl reports false here instead of launching anything.
    EXPECT_FALSE(
        DesktopServices::openUrl(QUrl(QStringLiteral("https://example.com/main.php?product=Hourmark"))));
    QList<QUrl> opened;
    // The installed opener replaces the desktop call: it records each address and reports success.
    // It is removed before the asserts, so a failing ASSERT that returns early cannot leave it
    // installed for later tests.
    DesktopServices::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(DesktopServices::openMail(QStringLiteral("a@example.com"), QStringLiteral("Hi"), QString()));
    DesktopServices::setUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    // An empty body adds no body field, so the address carries only the subject.
    EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:a@example.com?subject=Hi"));
}

} // namespace

namespace {

// The desktop's opener is looked for only in a folder of the test's own, where a script may
// stand in for it: it keeps the address it was given and ends with the test's exit code.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own scratch folder to hold the opener script and the given file it
        // writes.
        folder = testsupport::makeScratchFolder(QStringLiteral("opener"));
        // An empty folder list means no opener can be found until installOpenerScript names the
        // scratch folder; TearDown passes std::nullopt to undo this override.
        DesktopServices::setOpenerFolders(QStringList{});
        // Answers every message with its first button and an unchecked box, and keeps the text so
        // tests can compare what the user would have read.
        Dialogs::setMessageAnswerer([this](const MessageRequest& request) {
            messages << request.message;
            return MessageAnswer{request.buttons.value(0), false};
        });
    }
    void TearDown() override
    {
        // An opener still running is ended unheard, as at quit.
        for (QProcess* run : QCoreApplication::instance()->findChildren<QProcess*>()) {
            // Disconnecting first keeps the killed run's finish signal from reaching a callback
            // whose captured test locals are already gone.
            run->disconnect();
            run->kill();
            run->waitForFinished(20000);
            // Deleting the run here keeps the next test's findChildren from seeing it.
            delete run;
        }
        Dialogs::setMessageAnswerer(nullptr);
        DesktopServices::setOpenerFolders(std::nullopt);
        // Clears any VirtualClock a test installed, so later tests use the real clock.
        Clock::install(nullptr);
    }

    void installOpener(int exitCode)
    {
        // printf '%s' writes the first argument without adding a newline, so given() reads exactly
        // the address; the script then exits with exitCode.
        installOpenerScript("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/given\"\nexit " +
                            QByteArray::number(exitCode) + "\n");
    }
    void installOpenerScript(const QByteArray& script)
    {
        const QString path = folder + QStringLiteral("/xdg-open");
        testsupport::writeFile(path, script);
        // Owner-only read, write and execute; without the execute bit the script could not be
        // started as the opener.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Naming the folder is what makes the opener findable. Each call writes the same path, so
        // a later call replaces the script from an earlier one.
        DesktopServices::setOpenerFolders(QStringList{folder});
    }
    static bool busyCursor()
    {
        // The busy cursor is an application override cursor, so it is checked there and not on any
        // widget.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BusyCursor;
    }
    // Every opener started has answered, and its answer has been heard.
    static void waitForOpeners()
    {
        // Waits for each QProcess child, then processes events so the handler of the finished
        // signal runs and calls the callback.
        for (QProcess* run : QCoreApplication::instance()->findChildren<QProcess*>())
            run->waitForFinished(20000);
        QCoreApplication::processEvents();
    }
    QString given() const
    {
        return QString::fromUtf8(testsupport::readFile(folder + QStringLiteral("/given")));
    }

    QString folder;
    QStringList messages;
    // A local page whose path contains a space, which the opener must receive percent-encoded as a
    // file URL.
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/help folder/index.html"));
};

TEST_F(OpenerTest, WithoutAnOpenerTheCallerHearsAtOnceWhatWasMissing)
{
    QStringList missing;
    // With an empty search path no opener is found, and the callback is called before open
    // returns, with kNoOpener as its only entry.
    DesktopServices::open(page, [&missing](const QString& what) { missing << what; });
    EXPECT_EQ(missing, QStringList{DesktopServices::kNoOpener()});

    // Told to the user, the message names the page and what was missing, and nothing else.
    DesktopServices::openOrTell(QUrl(QStringLiteral("https://example.com/author.php?author=other")));
    // openOrTell is given only the address, so the failure is shown as a message through the
    // answerer set in SetUp and lands in messages.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Could not open \"https://example.com/author.php?author=other\": "
                                         "the desktop's opener \"xdg-open\" is not installed (package "
                                         "xdg-utils).")});
    // The message is built from "Could not open", the address in quotes, a colon, the reason and a
    // full stop. A local file shows as its path, not as a file URL.
    EXPECT_EQ(DesktopServices::cannotOpenMessage(page, QStringLiteral("x")),
              QStringLiteral("Could not open \"/help folder/index.html\": x."));
}

TEST_F(OpenerTest, TheOpenersAnswerComesFromTheEventLoop)
{
    struct Case {
        int exitCode;
        QStringList missing;
    };
    // Exit code 0 counts as success and reports nothing, 3 maps to kNoProgram, and 4 is reported
    // as the opener failing, with its name and the code.
    const Case cases[] = {
        {0, {}},
        {3, {DesktopServices::kNoProgram()}},
        {4, {QStringLiteral("\"xdg-open\" could not open it (code 4)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // Rewrites the script for this case's exit code; each run overwrites the given file.
        installOpener(c.exitCode);
        QStringList missing;
        DesktopServices::open(page, [&missing](const QString& what) { missing << what; });
        // open returns while the script may still be running, so the callback cannot have been
        // called yet.
        EXPECT_TRUE(missing.isEmpty()) << "nothing is waited for";
        waitForOpeners();
        EXPECT_EQ(missing, c.missing);
        // The path reaches the opener as a file URL, with the space written as %20.
        EXPECT_EQ(given(), QStringLiteral("file:///help%20folder/index.html"));
    }
    // Failures go only to the callback; none of them becomes a message to the user.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OpenerTest, ABusyCursorShowsUntilTheOpenerAnswersOrAnotherWindowTakesTheFocus)
{
    installOpener(3);
    QStringList missing;
    DesktopServices::open(page, [&missing](const QString& what) {
        // The cursor is still busy while the callback runs, so it is restored only after the
        // callback returns.
        EXPECT_TRUE(busyCursor()) << "while the caller shows what it shows instead";
        missing << what;
    });
    // The cursor is set as soon as open starts the opener.
    EXPECT_TRUE(busyCursor());
    waitForOpeners();
    EXPECT_EQ(missing, QStringList{DesktopServices::kNoProgram()});
    EXPECT_FALSE(busyCursor()) << "the answer ends it";

    // An opener that stays with the browser it started: the browser's window takes the focus,
    // or after a minute the cursor goes anyway.
    auto clock = std::make_shared<VirtualClock>();
    Clock::install(clock);
    // exec makes sleep replace the shell, so the opener does not answer within the test; only the
    // timeout or a focus change can end the busy cursor, and TearDown kills the process.
    installOpenerScript("#!/bin/sh\nexec sleep 60\n");
    DesktopServices::open(page, [&missing](const QString& what) { missing << what; });
    // With the VirtualClock installed, the limit is 60000 ms: at 59999 the cursor is still busy,
    // and one more millisecond ends it.
    clock->advance(59999);
    EXPECT_TRUE(busyCursor());
    clock->advance(1);
    EXPECT_FALSE(busyCursor());
    // The override was pushed once and popped once, so no override cursor is left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "set once, restored once";

    DesktopServices::open(page, [&missing](const QString& what) { missing << what; });
    EXPECT_TRUE(busyCursor());
    // Becoming inactive stands for another window taking the focus, and the cursor goes at once.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(busyCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Returning to active and then letting the minute run out must not restore the cursor a second
    // time.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    clock->advance(60000);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored once";
    // Only the exit-3 run called the callback; the timeout and the focus loss end the cursor
    // without reporting anything.
    EXPECT_EQ(missing.size(), 1) << "it has not failed";
}

} // namespace

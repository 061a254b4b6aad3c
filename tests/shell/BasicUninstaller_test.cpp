/*
 * Covers the uninstaller's flow: a confirmation question, then moving the settings folder into the
 * Trash with a Read Me, a completion message, and a quit signalled by QuittingNow. The first
 * fixture answers messages from a queue and records every request, so each test lists its answers
 * in order and inspects what was shown. The second fixture runs the whole program, letting each
 * message appear as a real message box in its own event loop and clicking OK from a modal
 * answerer. completeMessage builds the expected last text from the folder name the Trash gave and
 * the running executable's path.
 */
#include "AppFixture.h"
#include "core/OVFolders.h"
#include "core/QuittingNow.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Trash.h"
#include "shell/BasicUninstaller.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "shell/WindowMenuWindow.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class BasicUninstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            shown.append(request);
            // Answers are taken front first; once the queue is empty every further message gets an
            // empty answer, as a dismissed question would.
            return platform::MessageAnswer{answers.isEmpty() ? QString() : answers.takeFirst(), false};
        });
    }
    void TearDown() override { platform::Dialogs::setMessageAnswerer(nullptr); }

    QList<platform::MessageRequest> shown;
    QStringList answers;
};

// The default is the folder name the Trash keeps when it holds no earlier folder of that name; the
// numbered-name test passes the name it found instead.
QString completeMessage(const QString& folder = QStringLiteral("Old Hourmark Settings"))
{
    return QStringLiteral("Hourmark has been uninstalled and will now quit.\n\nYour settings and data have "
                          "been moved to the Trash, in the folder \"") +
           folder +
           QStringLiteral("\" with a Read Me that tells how to put them back. The program itself is still "
                          "installed at ") +
           QCoreApplication::applicationFilePath() +
           QStringLiteral(": to finish uninstalling, remove it the way you installed it, with your package "
                          "manager for example. Or start Hourmark again to begin with new settings.");
}

TEST_F(BasicUninstallerTest, CancellingTheQuestionChangesNothing)
{
    const auto settings = OVFolders::prefFolder();
    answers = {QStringLiteral("Cancel")};
    BasicUninstaller uninstaller;
    // A cancelled uninstall returns false instead of throwing, and the settings folder stays in
    // place.
    EXPECT_FALSE(uninstaller.uninstall());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Uninstall?"));
    EXPECT_EQ(shown[0].message, QStringLiteral("Are you sure you want to uninstall Hourmark?"));
    EXPECT_EQ(shown[0].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(shown[0].cancelButton, 1);
    EXPECT_TRUE(settings.exists());
}

TEST_F(BasicUninstallerTest, ConfirmingMovesTheSettingsAwayTellsTheUserAndQuits)
{
    bool helpRemoved = false;
    answers = {QStringLiteral("OK"), QStringLiteral("OK")};
    // The callback given to the constructor must run during a confirmed uninstall; the test only
    // records that it was called.
    BasicUninstaller uninstaller([&] { helpRemoved = true; });
    const auto settings = OVFolders::prefFolder();
    // Two "OK" answers: one for the confirmation, one for the completion message that comes before
    // the quit.
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);
    EXPECT_FALSE(settings.exists());
    EXPECT_TRUE(helpRemoved);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].message, completeMessage());
}

// From the second uninstall on, the Trash numbers the folder's name: the message names the
// folder the files are in.
TEST_F(BasicUninstallerTest, TheCompletionMessageNamesTheFolderAsTheTrashHoldsIt)
{
    const QDir trash(platform::Trash::filesFolder().path());
    const QString earlier = QStringLiteral("Old Hourmark Settings");
    // A folder already holding the plain name forces the Trash to give this uninstall's folder
    // another name.
    ASSERT_TRUE(QDir().mkpath(trash.filePath(earlier)));
    answers = {QStringLiteral("OK"), QStringLiteral("OK")};
    BasicUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    QStringList added = trash.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Taking out the earlier folder leaves only what this uninstall added, which must be exactly
    // one folder holding the Read Me.
    added.removeOne(earlier);
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(trash.filePath(added.first() + QStringLiteral("/Read Me.txt"))));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].message, completeMessage(added.first()));
}

TEST_F(BasicUninstallerTest, TheReadMeBeginsWithThreeLinesThatNameTheProgram)
{
    BasicUninstaller uninstaller;
    const QStringList lines = uninstaller.readMeData().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("If you want to restore these settings, here's what you should do:"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Make sure Hourmark is not running."));
    EXPECT_EQ(lines[3], QString()) << "then the base's own instructions";
}

// The program as its user runs it: the main window open, closing the last document window
// quitting, and each message a real message box with its own event loop, answered from inside
// that loop as a person would answer it.
class UninstallInTheRunningProgramTest : public shelltest::AppTest {
protected:
    void TearDown() override
    {
        // Only this fixture installs a modal answerer, so it clears that one itself before the
        // base fixture's own cleanup.
        platform::Dialogs::setModalAnswerer(nullptr);
        shelltest::AppTest::TearDown();
        // The launch attached the program's uninstaller; the tests after this one start without.
        DesktopAppGlobals::framework().setUninstaller(nullptr);
    }
};

TEST_F(UninstallInTheRunningProgramTest, TheCompletionMessageShowsBeforeTheProgramQuits)
{
    start();
    QPointer<WindowMenuWindow> main;
    // The test builds the main window itself so it can hold a QPointer to it; the pointer goes
    // null if the window is deleted, so the checks on `main` stay valid after it closes.
    app->services().showMainWindow = [&] {
        main = new WindowMenuWindow(platform::Window::Kind::Document);
        main->show();
    };
    app->launch();
    ASSERT_TRUE(main && main->isOpen());

    // With the message answerer removed, each message shows as a real message box, which reaches
    // the modal answerer below.
    platform::Dialogs::setMessageAnswerer(nullptr);
    QStringList shown;
    // Runs for each modal window; any window that is not a message box is left alone. For a box it
    // records the text and clicks the button labelled OK.
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        auto* box = dynamic_cast<platform::MessageBox*>(&window);
        if (!box)
            return;
        // The tags record the program's state at each box: the confirmation carries "[main window
        // open]", while the completion message carries no tag, showing it came after the main
        // window closed but before quitting began.
        shown << box->text() + (app->isQuitting() ? QStringLiteral(" [quitting]") : QString()) +
                     (main && main->isOpen() ? QStringLiteral(" [main window open]") : QString());
        for (QPushButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("OK"))
                button->click();
        }
    });
    // The QuittingNow that ends the flow leaves the event loop unhandled; this object collects it
    // so the test can check its message instead of failing on it.
    const testsupport::ExpectedUnhandledExceptions expected;
    // Queued so that choosing the menu item runs inside the event loop started by exec, as a
    // user's click would.
    QMetaObject::invokeMethod(
        app.get(), [this] { item(QStringLiteral("FileUninstallMenu"))->choose(); }, Qt::QueuedConnection);
    // exec returns once the program quits, with the exit code checked below.
    const int exitCode = QApplication::exec();

    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Are you sure you want to uninstall Hourmark? [main window open]"),
                           completeMessage()}));
    EXPECT_EQ(expected.messages(), QStringList{"QuittingNow: "}) << "the flow ends in the program's quit";
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(exitCode, 0);
    // The settings keep their inner folder layout inside the Trash folder, so finding one data
    // file at its nested path shows the move happened.
    EXPECT_TRUE(QFile::exists(
        platform::Trash::filesFolder().path() +
        QStringLiteral("/Old Hourmark Settings/In OV Folder in Library/Hourmark/Hourmark.xdb")));
}

} // namespace

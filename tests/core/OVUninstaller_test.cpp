#include "CoreTestSupport.h"
#include "core/OVFolders.h"
#include "core/OVUninstaller.h"
#include "core/QuittingNow.h"
#include "platform/SpecialFolder.h"
#include "platform/Trash.h"
#include "core/AppIdentity.h"
#include "support/TestHome.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::FolderItem;
namespace SpecialFolder = platform::SpecialFolder;

namespace {

const QString kComplete = QStringLiteral("Hourmark has been uninstalled and will now quit.");

// The application's texts, and a record of what the uninstaller asked of the program.
class TestUninstaller final : public OVUninstaller {
public:
    explicit TestUninstaller(bool confirm = true)
    {
        setServices({
            [this, confirm](const QString& title, const QString& message) {
                calls << QStringLiteral("ask ") + title + u' ' + message;
                return confirm;
            },
            [this](const QString& message) { calls << QStringLiteral("tell ") + message; },
            [this] {
                calls << QStringLiteral("close windows");
                if (failClosing)
                    throw std::runtime_error("closing failed");
                return !windowStaysOpen;
            },
            [this] { calls << QStringLiteral("uninstall help"); },
        });
    }

    QStringList calls;
    bool removesSettingsItself = false;
    bool failClosing = false;
    bool windowStaysOpen = false;

protected:
    QString ConfirmUninstallMessage() override { return QStringLiteral("Uninstall Hourmark?"); }
    void DoUninstall() override { calls << QStringLiteral("own work"); }
    QString ReadMeHeaderText() override { return QStringLiteral("Hourmark's settings"); }
    bool RemovePrefFiles() override { return removesSettingsItself; }
    QString UninstallCompleteMessage() override { return kComplete; }
};

class OVUninstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppIdentity::ofProcess().setName(QStringLiteral("Hourmark"));
        write(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")), "key\nvalue\n");
        write(OVFolders::appSupportFolder().child(QStringLiteral("support.txt")), "support");
        write(OVFolders::dataFolder().child(QStringLiteral("Hourmark.xdb")), "database");
        write(OVFolders::logFile(), "log line\n");
        // Another program of the same publisher keeps its preferences; a folder holding
        // only what a Mac leaves behind counts as empty.
        QDir().mkpath(publisherFolder(SpecialFolder::preferences()).child(QStringLiteral("Other")).path());
        write(publisherFolder(SpecialFolder::library()).child(QStringLiteral(".DS_Store")), "x");
    }

    static void write(const FolderItem& file, const QByteArray& content)
    {
        testsupport::writeFile(file.path(), content);
    }
    static FolderItem publisherFolder(const FolderItem& root)
    {
        return root.child(QStringLiteral("Orvelle Media"));
    }
    static FolderItem trashed(const QString& relative)
    {
        return FolderItem(platform::Trash::filesFolder().path() + QStringLiteral("/Old Hourmark Settings/") +
                          relative);
    }

    coretest::LogFixture logFixture;
};

TEST_F(OVUninstallerTest, DecliningChangesNothing)
{
    TestUninstaller uninstaller(false);
    EXPECT_FALSE(uninstaller.uninstall());
    EXPECT_EQ(uninstaller.calls, QStringList{QStringLiteral("ask Uninstall? Uninstall Hourmark?")});
    EXPECT_TRUE(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).exists());
    EXPECT_TRUE(OVFolders::logFile().exists());
    EXPECT_FALSE(platform::Trash::filesFolder().child(QStringLiteral("Old Hourmark Settings")).exists());
}

// A window's own question answered Cancel keeps it open, and it would go on writing into the
// files once they lay in the Trash: the uninstall stops there, and says so.
TEST_F(OVUninstallerTest, AWindowThatStaysOpenStopsTheUninstallBeforeAnythingMoves)
{
    TestUninstaller uninstaller;
    uninstaller.windowStaysOpen = true;
    bool answer = true;
    EXPECT_NO_THROW(answer = uninstaller.uninstall());

    EXPECT_FALSE(answer);
    EXPECT_EQ(
        uninstaller.calls,
        (QStringList{QStringLiteral("ask Uninstall? Uninstall Hourmark?"), QStringLiteral("close windows"),
                     QStringLiteral("tell Hourmark was not uninstalled, because a window stayed open. "
                                    "Nothing was removed.")}));
    EXPECT_EQ(testsupport::readFile(OVFolders::dataFolder().child(QStringLiteral("Hourmark.xdb")).path()),
              "database");
    EXPECT_TRUE(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).exists());
    EXPECT_TRUE(OVFolders::logFile().exists());
    EXPECT_FALSE(trashed(QString()).exists());
    EXPECT_FALSE(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).exists());
    EXPECT_TRUE(logFixture.quitCodes.isEmpty());
}

TEST_F(OVUninstallerTest, SettingsGoToTheTrashWithAReadMeAndTheProgramQuits)
{
    write(OVFolders::logFolder().child(QStringLiteral("Old Logs/Hourmark/2026-03-01 09-00-00.log")), "older");
    TestUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_EQ(uninstaller.calls,
              (QStringList{QStringLiteral("ask Uninstall? Uninstall Hourmark?"),
                           QStringLiteral("close windows"), QStringLiteral("own work"),
                           QStringLiteral("tell ") + kComplete, QStringLiteral("uninstall help")}));
    EXPECT_EQ(testsupport::readFile(
                  trashed(QStringLiteral("In OV Folder in Prefs/Hourmark/Settings.xpref")).path()),
              "key\nvalue\n");
    EXPECT_TRUE(trashed(QStringLiteral("In OV Folder in App Support/Hourmark/support.txt")).exists());
    EXPECT_EQ(testsupport::readFile(
                  trashed(QStringLiteral("In OV Folder in Library/Hourmark/Hourmark.xdb")).path()),
              "database");
    const QByteArray readMe = testsupport::readFile(trashed(QStringLiteral("Read Me.txt")).path());
    const QByteArray expected = "Hourmark's settings\n\nHere's where to move the folder contents.\n\n"
                                "Contents of \"In OV Folder in Prefs\"\n-> " +
                                QFile::encodeName(SpecialFolder::preferences().path()) +
                                "/Orvelle Media/\n\nContents of \"In OV Folder in App Support\"\n-> " +
                                QFile::encodeName(SpecialFolder::applicationSupport().path()) +
                                "/Orvelle Media/\n\nContents of \"In OV Folder in Library\"\n-> " +
                                QFile::encodeName(SpecialFolder::library().path()) + "/Orvelle Media/\n";
    EXPECT_EQ(readMe, expected);
    EXPECT_FALSE(readMe.contains('\r'));
    EXPECT_FALSE(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).exists());

    EXPECT_FALSE(OVFolders::logFile().exists());
    EXPECT_TRUE(OVFolders::logFolder().child(QStringLiteral("Old Logs")).exists()) << "rotated logs stay";
    EXPECT_TRUE(publisherFolder(SpecialFolder::preferences()).child(QStringLiteral("Other")).exists());
    EXPECT_FALSE(publisherFolder(SpecialFolder::library()).exists());
    EXPECT_FALSE(publisherFolder(SpecialFolder::applicationSupport()).exists());
}

TEST_F(OVUninstallerTest, NamesAlreadyTakenAreNumbered)
{
    QDir().mkpath(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).path());
    QDir().mkpath(platform::Trash::filesFolder().child(QStringLiteral("Old Hourmark Settings")).path());
    TestUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_TRUE(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).exists())
        << "the folder that was there stays";
    EXPECT_FALSE(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings copy")).exists());
    const QStringList inTrash =
        QDir(platform::Trash::filesFolder().path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(inTrash.size(), 2) << inTrash.join(u',').toStdString();
    EXPECT_TRUE(inTrash.filter(QStringLiteral("Old Hourmark Settings")).size() == 2);
    EXPECT_TRUE(uninstaller.calls.contains(QStringLiteral("tell ") + kComplete));
}

TEST_F(OVUninstallerTest, SubclassThatRemovesTheSettingsItselfKeepsThemWhereTheyAre)
{
    TestUninstaller uninstaller;
    uninstaller.removesSettingsItself = true;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_TRUE(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).exists());
    EXPECT_FALSE(trashed(QString()).exists());
    // Asking OVFolders for the log file would make its folder again.
    EXPECT_FALSE(publisherFolder(SpecialFolder::logs()).exists()) << "the log folder was left empty";
}

TEST_F(OVUninstallerTest, FailedStepsAreReportedInsteadOfSuccess)
{
    // A plain file where the Trash belongs: nothing can be trashed.
    const FolderItem trash = SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
    QDir(trash.path()).removeRecursively();
    write(trash, "not a folder");
    TestUninstaller uninstaller;
    uninstaller.failClosing = true;

    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_FALSE(uninstaller.calls.contains(QStringLiteral("tell ") + kComplete));
    EXPECT_TRUE(uninstaller.calls.contains(QStringLiteral(
        "tell Hourmark could not be uninstalled completely. These steps failed: closing the windows, "
        "moving the settings to the Trash. Hourmark will now quit.")))
        << uninstaller.calls.join(u'\n').toStdString();
    EXPECT_EQ(uninstaller.calls.last(), QStringLiteral("uninstall help"));
    EXPECT_TRUE(uninstaller.calls.contains(QStringLiteral("own work")))
        << "a failing step stops none after it";
    // Nothing is lost: what could not go to the Trash waits in the preferences folder.
    EXPECT_EQ(testsupport::readFile(
                  SpecialFolder::preferences().path() +
                  QStringLiteral("/Old Hourmark Settings/In OV Folder in Library/Hourmark/Hourmark.xdb")),
              "database");
    EXPECT_FALSE(OVFolders::logFile().exists());
}

// The holder is made where only this user writes, private to the user, and nothing that
// stands under its name in the shared temporary folder is touched.
TEST_F(OVUninstallerTest, TheHolderIsPrivateAndTheSharedTemporaryFolderIsLeftAlone)
{
    // A temporary folder of this test's own, standing in for the machine's shared one.
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(testsupport::makeScratchFolder(QStringLiteral("shared tmp"))));
    const FolderItem shared = SpecialFolder::temporary().child(QStringLiteral("Old Hourmark Settings"));
    QDir().mkpath(shared.path());
    write(shared.child(QStringLiteral("someone else's.txt")), "theirs");
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    TestUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_EQ(testsupport::readFile(shared.child(QStringLiteral("someone else's.txt")).path()), "theirs");
    const FolderItem holder = trashed(QStringLiteral("Read Me.txt")).parent().value();
    EXPECT_EQ(QFile::permissions(holder.path()) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    if (savedTemporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
}

} // namespace

#include "CoreTestSupport.h"
#include "core/AppIdentity.h"
#include "core/OVFolders.h"
#include "core/OVUninstaller.h"
#include "core/QuittingNow.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileHandle.h"
#include "platform/SpecialFolder.h"
#include "platform/Trash.h"
#include "support/AnotherUser.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A step that fails puts back what it moved, so the next launch finds everything where it
// was, and the message names the step, the path and the cause.
struct FailingStep {
    const char* name;
    // Breaks the step; answers what the user is told of it, after "moving the settings to the
    // Trash (" and before ")".
    std::function<QString(const QString& holder)> breakIt;
    // The folders that are to stay in place; the others are in the Trash.
    QStringList staying;
    // Only a user whom permissions stop can be refused this way.
    bool needsUser = false;
};

void PrintTo(const FailingStep& c, std::ostream* os)
{
    *os << c.name;
}

class FailingUninstall : public OVUninstallerTest, public ::testing::WithParamInterface<FailingStep> {
protected:
    void TearDown() override { platform::SafeFile::setFaultHook(nullptr); }
};

const QStringList kEveryFolder{QStringLiteral("prefs"), QStringLiteral("support"), QStringLiteral("data")};

QString allBack()
{
    return QStringLiteral("what it had moved is back where it was");
}

TEST_P(FailingUninstall, PutsBackWhatItMovedAndSaysWhereAndWhy)
{
    const FailingStep& c = GetParam();
    if (c.needsUser && ::geteuid() == 0)
        return testsupport::runThisTestAsAnotherUser(); // permissions do not stop root
    const QString holder = SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).path();
    // Each folder, its subfolder in the holder, and the file it holds.
    struct Folder {
        FolderItem folder;
        QString subfolder;
        QString file;
    };
    const QMap<QString, Folder> folders{
        {QStringLiteral("prefs"),
         {OVFolders::prefFolder(), QStringLiteral("In OV Folder in Prefs"),
          QStringLiteral("Settings.xpref")}},
        {QStringLiteral("support"),
         {OVFolders::appSupportFolder(), QStringLiteral("In OV Folder in App Support"),
          QStringLiteral("support.txt")}},
        {QStringLiteral("data"),
         {OVFolders::dataFolder(), QStringLiteral("In OV Folder in Library"),
          QStringLiteral("Hourmark.xdb")}}};
    QMap<QString, QByteArray> before;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        before[it.key()] = testsupport::readFile(it->folder.child(it->file).path());
    const QString told = c.breakIt(holder);
    TestUninstaller uninstaller;
    uninstaller.failClosing = true;

    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_EQ(uninstaller.calls.value(3),
              QStringLiteral("tell Hourmark could not be uninstalled completely. These steps failed: closing "
                             "the windows (closing failed), moving the settings to the Trash (%1). Hourmark "
                             "will now quit.")
                  .arg(told));
    EXPECT_EQ(uninstaller.calls.last(), QStringLiteral("uninstall help"));
    EXPECT_TRUE(uninstaller.calls.contains(QStringLiteral("own work")))
        << "a failing step stops none after it";
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString kept = c.staying.contains(it.key())
                                 ? it->folder.child(it->file).path()
                                 : QStringLiteral("%1/%2/Hourmark/%3").arg(holder, it->subfolder, it->file);
        EXPECT_EQ(testsupport::readFile(kept), before[it.key()]);
    }
    if (c.staying == kEveryFolder) {
        EXPECT_FALSE(QFileInfo::exists(holder)) << "nothing is left in a folder no launch looks in";
        EXPECT_FALSE(trashed(QString()).exists());
    }
    EXPECT_FALSE(OVFolders::logFile().exists());
}

FolderItem trashInfo()
{
    return SpecialFolder::xdgDataHome().child(QStringLiteral("Trash/info"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingUninstall,
    ::testing::Values(
        // A plain file where the Trash belongs: nothing can be trashed.
        FailingStep{"the_trash",
                    [](const QString& holder) {
                        const FolderItem trash = SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
                        QDir(trash.path()).removeRecursively();
                        testsupport::writeFile(trash.path(), "not a folder");
                        return QStringLiteral(
                                   "could not move %1 to the Trash: its folder %2 could not be made: "
                                   "%3; %4")
                            .arg(holder, trash.path(), qt_error_string(EEXIST), allBack());
                    },
                    kEveryFolder},
        // A Trash whose info folder takes no new file: no name would do, so none is tried twice.
        FailingStep{"the_trash_info_folder",
                    [](const QString& holder) {
                        QDir().mkpath(trashInfo().path());
                        QFile::setPermissions(trashInfo().path(), QFile::ReadOwner | QFile::ExeOwner);
                        return QStringLiteral("could not move %1 to the Trash: its info file %2/Old Hourmark "
                                              "Settings.trashinfo could not be written: %3; %4")
                            .arg(holder, trashInfo().path(), qt_error_string(EACCES), allBack());
                    },
                    kEveryFolder, true},
        // A Trash that holds every name the holder may take ends the search there.
        FailingStep{
            "the_trash_names",
            [](const QString& holder) {
                QDir().mkpath(trashInfo().path());
                for (int copy = 0; copy < platform::Trash::kMostNames; ++copy)
                    testsupport::writeFile(
                        trashInfo()
                            .child(FolderItem::copyName(QStringLiteral("Old Hourmark Settings"), copy) +
                                   QStringLiteral(".trashinfo"))
                            .path(),
                        "[Trash Info]\n");
                return QStringLiteral("could not move %1 to the Trash: the Trash holds %2 items of its "
                                      "name already; %3")
                    .arg(holder)
                    .arg(platform::Trash::kMostNames)
                    .arg(allBack());
            },
            kEveryFolder},
        FailingStep{
            "the_read_me",
            [](const QString& holder) {
                platform::SafeFile::setFaultHook([](platform::SafeFile::Step step, const QString& path) {
                    return step == platform::SafeFile::Step::Write && path.endsWith("/Read Me.txt");
                });
                return QStringLiteral("could not write %1/Read Me.txt: could not write a temporary file "
                                      "in %1: injected fault; %2")
                    .arg(holder, allBack());
            },
            kEveryFolder},
        // While the Read Me is written, something makes the settings folder anew and puts a
        // file in it: the moved one is never put over it, and the message says where it is.
        FailingStep{
            "a_put_back",
            [](const QString& holder) {
                const QString settings = OVFolders::prefFolder().path();
                platform::SafeFile::setFaultHook([settings](platform::SafeFile::Step step, const QString&) {
                    if (step != platform::SafeFile::Step::Write)
                        return false;
                    testsupport::writeFile(settings + QStringLiteral("/Settings.xpref"), "newer");
                    return true;
                });
                return QStringLiteral("could not write %1/Read Me.txt: could not write a temporary file "
                                      "in %1: injected fault; %2 could not be put back (%3) and is in "
                                      "%1/In OV Folder in Prefs/Hourmark")
                    .arg(holder, settings, qt_error_string(EEXIST));
            },
            {QStringLiteral("support"), QStringLiteral("data")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot move (here one on another file system that holds what cannot be
// copied, a named pipe) stays where it was, whole, and so do the others, which it had moved
// before it: the next launch finds the settings beside the data file. The message names the
// folder and the cause.
TEST_F(OVUninstallerTest, AFolderThatCannotMoveKeepsEveryFolderInPlaceAndTheMessageSaysWhy)
{
    const FolderItem data = OVFolders::dataFolder();
    struct stat here {
    }, there{};
    if (::stat("/dev/shm", &there) != 0 || ::stat(QFile::encodeName(data.path()).constData(), &here) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    QTemporaryDir otherSide(QStringLiteral("/dev/shm/hourmark-uninstall-XXXXXX"));
    ASSERT_TRUE(otherSide.isValid());
    const QString publisher = data.parent()->path();
    ASSERT_TRUE(QDir(publisher).removeRecursively());
    ASSERT_TRUE(QFile::link(otherSide.path(), publisher));
    write(data.child(QStringLiteral("Hourmark.xdb")), "database");
    ASSERT_EQ(::mkfifo(QFile::encodeName(data.child(QStringLiteral("pipe")).path()).constData(), 0600), 0);
    TestUninstaller uninstaller;

    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    const QString holder = SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).path();
    EXPECT_TRUE(uninstaller.calls.contains(
        QStringLiteral(
            "tell Hourmark could not be uninstalled completely. These steps failed: moving the "
            "settings to the Trash (could not move %1 into %2/In OV Folder in Library: %3; %4). Hourmark "
            "will now quit.")
            .arg(data.path(), holder, qt_error_string(ENOTSUP), allBack())))
        << uninstaller.calls.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::readFile(data.child(QStringLiteral("Hourmark.xdb")).path()), "database");
    EXPECT_EQ(testsupport::readFile(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).path()),
              "key\nvalue\n");
    EXPECT_EQ(
        testsupport::readFile(OVFolders::appSupportFolder().child(QStringLiteral("support.txt")).path()),
        "support");
    EXPECT_FALSE(QFileInfo::exists(holder));
    EXPECT_FALSE(trashed(QString()).exists());
}

// A step after the Trash took the settings fails (the log file cannot be deleted): the settings
// come back out of the Trash, so the program the user keeps after the failure still has them.
TEST_F(OVUninstallerTest, ALaterStepThatFailsTakesTheSettingsBackOutOfTheTrash)
{
    const FolderItem log = OVFolders::logFile();
    ASSERT_TRUE(log.remove());
    write(log.child(QStringLiteral("inside")), "not a log file");
    TestUninstaller uninstaller;

    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_TRUE(uninstaller.calls.contains(
        QStringLiteral(
            "tell Hourmark could not be uninstalled completely. These steps failed: deleting the log "
            "file (could not delete %1: %2; %3). Hourmark will now quit.")
            .arg(log.path(), qt_error_string(ENOTEMPTY), allBack())))
        << uninstaller.calls.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::readFile(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).path()),
              "key\nvalue\n");
    EXPECT_EQ(testsupport::readFile(OVFolders::dataFolder().child(QStringLiteral("Hourmark.xdb")).path()),
              "database");
    EXPECT_FALSE(SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).exists());
    EXPECT_TRUE(QDir(platform::Trash::filesFolder().path()).isEmpty());
    EXPECT_TRUE(QDir(trashInfo().path()).isEmpty()) << "the desktop shows no entry without its file";
}

// A kill between the first folder's move into the holder and the holder's move into the Trash
// leaves the user's folders where no launch looks. The next launch puts them back, as a failed
// step would have, and says so; once.
class KilledUninstall : public OVUninstallerTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Uninstalls in a child process killed as it writes the file whose path ends so.
    static void killedWriting(const QString& pathEnd)
    {
        GTEST_FLAG_SET(death_test_style, "fast");
        EXPECT_EXIT(
            {
                platform::SafeFile::setFaultHook([pathEnd](platform::SafeFile::Step, const QString& path) {
                    if (path.endsWith(pathEnd))
                        ::kill(::getpid(), SIGKILL);
                    return false;
                });
                TestUninstaller().uninstall();
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
    static FolderItem holder()
    {
        return SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings"));
    }
};

const QString kPutBackAtLaunch = QStringLiteral(
    "Hourmark was not uninstalled: its uninstall was interrupted before it ended, and what it had moved is "
    "back where it was.");

TEST_P(KilledUninstall, TheNextLaunchPutsBackWhatItHadMoved)
{
    killedWriting(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(holder().child(QStringLiteral("In OV Folder in Library/Hourmark/Hourmark.xdb")).exists())
        << "the kill left the data file in the holder";

    EXPECT_EQ(OVUninstaller::putBackUnfinished(), kPutBackAtLaunch);

    EXPECT_EQ(testsupport::readFile(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).path()),
              "key\nvalue\n");
    EXPECT_EQ(
        testsupport::readFile(OVFolders::appSupportFolder().child(QStringLiteral("support.txt")).path()),
        "support");
    EXPECT_EQ(testsupport::readFile(OVFolders::dataFolder().child(QStringLiteral("Hourmark.xdb")).path()),
              "database");
    EXPECT_FALSE(holder().exists());
    EXPECT_FALSE(trashed(QString()).exists());
    EXPECT_EQ(OVUninstaller::putBackUnfinished(), QString()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledUninstall,
                         ::testing::Values("/Read Me.txt", "/Old Hourmark Settings.trashinfo"),
                         [](const auto& info) {
                             return std::string(QByteArray(info.param).endsWith("trashinfo") ? "trashing"
                                                                                             : "read_me");
                         });

// A place taken since (here the settings folder, made anew with a file in it) is never
// written over: what cannot go back goes to the Trash with the holder, so it is never left
// where nobody looks, and the user is told where.
TEST_F(KilledUninstall, WhatCannotGoBackGoesToTheTrash)
{
    killedWriting(QStringLiteral("/Read Me.txt"));
    write(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")), "newer");

    EXPECT_EQ(
        OVUninstaller::putBackUnfinished(),
        QStringLiteral("Hourmark was not uninstalled: its uninstall was interrupted before it ended. What it "
                       "had moved is back where it was, except %1 (%2), which could not be put back and "
                       "is in the Trash, in %3.")
            .arg(OVFolders::prefFolder().path(), qt_error_string(EEXIST), trashed(QString()).path()));

    EXPECT_EQ(testsupport::readFile(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).path()),
              "newer");
    EXPECT_EQ(testsupport::readFile(
                  trashed(QStringLiteral("In OV Folder in Prefs/Hourmark/Settings.xpref")).path()),
              "key\nvalue\n");
    EXPECT_EQ(testsupport::readFile(OVFolders::dataFolder().child(QStringLiteral("Hourmark.xdb")).path()),
              "database");
    EXPECT_FALSE(holder().exists());
    EXPECT_EQ(
        QDir(trashed(QString()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"In OV Folder in App Support", "In OV Folder in Library", "In OV Folder in Prefs"}))
        << "nothing of the uninstall's own is left in the Trash";
    EXPECT_EQ(OVUninstaller::putBackUnfinished(), QString());
}

// The mark of an unfinished uninstall that this copy may not open (another user's, or of mode
// 000; a seam here, since a test run as root opens anything) may be held by an uninstall that
// still runs: its holder is left as it is, and the user is told which mark, why and where the
// folders are. Once the mark can be looked at, they go back as usual.
TEST_F(KilledUninstall, AnUnfinishedUninstallWhoseMarkCannotBeOpenedIsLeftAloneAndTold)
{
    killedWriting(QStringLiteral("/Read Me.txt"));
    const QString mark = holder().child(QStringLiteral(".uninstall not finished")).path();
    platform::SafeFileHandle::setFaultHook(
        [mark](const QString& path, int) { return path == mark ? EACCES : 0; });
    const QString told = OVUninstaller::putBackUnfinished();
    platform::SafeFileHandle::setFaultHook(nullptr);

    EXPECT_EQ(told,
              QStringLiteral("Hourmark may not have been uninstalled: the mark %1 of an uninstall cannot "
                             "be opened (Permission denied), so whether that uninstall still runs "
                             "cannot be told, and what it moved stays in %2.")
                  .arg(mark, holder().path()));
    EXPECT_TRUE(holder().child(QStringLiteral("In OV Folder in Library/Hourmark/Hourmark.xdb")).exists());

    EXPECT_EQ(OVUninstaller::putBackUnfinished(), kPutBackAtLaunch);
    EXPECT_FALSE(holder().exists());
}

// A launch while another copy is in the middle of its uninstall leaves that holder alone, and
// the uninstall ends as ever: the Trash holds the folders and the Read Me, and nothing more.
TEST_F(OVUninstallerTest, AnUninstallThatStillRunsIsLeftAlone)
{
    QString foundMeanwhile = QStringLiteral("not looked");
    platform::SafeFile::setFaultHook([&](platform::SafeFile::Step step, const QString& path) {
        if (step == platform::SafeFile::Step::Open && path.endsWith(QStringLiteral("/Read Me.txt")))
            foundMeanwhile = OVUninstaller::putBackUnfinished();
        return false;
    });
    TestUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);
    platform::SafeFile::setFaultHook(nullptr);

    EXPECT_EQ(foundMeanwhile, QString());
    EXPECT_TRUE(uninstaller.calls.contains(QStringLiteral("tell ") + kComplete));
    EXPECT_EQ(
        QDir(trashed(QString()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"In OV Folder in App Support", "In OV Folder in Library", "In OV Folder in Prefs",
                     "Read Me.txt"}));
    EXPECT_FALSE(OVFolders::prefFolder().child(QStringLiteral("Settings.xpref")).exists());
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

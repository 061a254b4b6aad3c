/*
 * Checks where the folder-locating functions place the preference, application support, data and
 * log folders below the root named by HOURMARK_HOME, and that the folders are created on first
 * use. Every path is built from the process-wide AppIdentity, so SetUp names the application
 * before each test, and tests that change the identity set it back before returning. TearDown
 * installs a null display-preferences object after each test, undoing what the browse-folder test
 * stores. Creation problems surface as OVAssertion with a message and a level. Further tests cover
 * symbolic links standing in for folders, and home paths given as bytes that are not valid text.
 */
#include "core/AppIdentity.h"
#include "core/OVDisplayPrefs.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "platform/SpecialFolder.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::FolderItem;

namespace {

class OVFoldersTest : public ::testing::Test {
protected:
    // The expected paths all end in the application name, so it is set before every test.
    void SetUp() override { AppIdentity::ofProcess().setName(QStringLiteral("Hourmark")); }
    void TearDown() override { OVDisplayPrefs::install(nullptr); }

    // Read once when the fixture is built. Tests that change the variable save and restore it
    // themselves, so the paths built from this copy stay right.
    QString home = qEnvironmentVariable("HOURMARK_HOME");
};

TEST_F(OVFoldersTest, TheFoldersAreMadeBelowHourmarkHomeOnFirstUse)
{
    // The data tree is checked absent first, so the existence checks below prove these calls
    // created it.
    ASSERT_FALSE(QDir(home + QStringLiteral("/data/Orvelle Media")).exists());

    EXPECT_EQ(OVFolders::prefFolder().path(), home + QStringLiteral("/config/Orvelle Media/Hourmark"));
    EXPECT_EQ(OVFolders::appSupportFolder().path(),
              home + QStringLiteral("/data/Application Support/Orvelle Media/Hourmark"));
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Orvelle Media/Hourmark"));
    // The log folder stops at the publisher level, without the application name, while the other
    // three folders include it.
    EXPECT_EQ(OVFolders::logFolder().path(), home + QStringLiteral("/state/Orvelle Media"));
    for (const QString& made :
         {QStringLiteral("config/Orvelle Media/Hourmark"),
          QStringLiteral("data/Application Support/Orvelle Media/Hourmark"),
          QStringLiteral("data/Orvelle Media/Hourmark"), QStringLiteral("state/Orvelle Media")})
        EXPECT_TRUE(QDir(home + QLatin1Char('/') + made).exists()) << qPrintable(made);

    // A second call finds everything in place and changes nothing.
    testsupport::writeFile(home + QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb"), "database");
    // A second call with a file already inside leaves that file's bytes untouched.
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Orvelle Media/Hourmark"));
    EXPECT_EQ(testsupport::readFile(home + QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb")),
              QByteArray("database"));
}

TEST_F(OVFoldersTest, AGivenNameTakesTheApplicationsPlaceBelowThePublisher)
{
    // A given name replaces the application name at the last level. The folder for the
    // application's own name is not created as a side effect.
    EXPECT_EQ(OVFolders::prefFolder(QStringLiteral("Other")).path(),
              home + QStringLiteral("/config/Orvelle Media/Other"));
    EXPECT_TRUE(OVFolders::prefFolder(QStringLiteral("Other")).isFolder());
    EXPECT_FALSE(QDir(home + QStringLiteral("/config/Orvelle Media/Hourmark")).exists());
}

TEST_F(OVFoldersTest, EveryAnswerFollowsTheFrameworksCurrentNames)
{
    AppIdentity& identity = AppIdentity::ofProcess();
    identity.setName(QString());
    // An empty application name yields a data folder named Unknown App.
    EXPECT_EQ(OVFolders::dataFolder().name(), QStringLiteral("Unknown App"));
    identity.setName(QStringLiteral("Hourmark"));
    identity.setPublisherName(QStringLiteral("Someone Else"));
    // After the publisher changes, the very next calls already use the new name, including the log
    // file, so no earlier answer is reused.
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Someone Else/Hourmark"));
    EXPECT_EQ(OVFolders::logFile().path(), home + QStringLiteral("/state/Someone Else/Hourmark.log"));
    identity.setPublisherName(QString());
}

TEST_F(OVFoldersTest, AFileStandingInAFoldersPlaceRaisesItsProblemAtLevelFour)
{
    testsupport::writeFile(home + QStringLiteral("/data/Orvelle Media/Hourmark"), "not a folder");
    // Plain files put where the data folder and the log publisher folder belong make their
    // creation fail.
    testsupport::writeFile(home + QStringLiteral("/state/Orvelle Media"), "not a folder");

    // Maps an OVAssertion to its message and level. A call that returns normally maps to nothing
    // raised with level 0, so a silent pass shows up in the comparison.
    const auto problemOf = [](const auto& call) -> std::pair<QString, int> {
        try {
            call();
        } catch (const OVAssertion& assertion) {
            return {assertion.message(), assertion.level()};
        }
        return {QStringLiteral("nothing raised"), 0};
    };
    EXPECT_EQ(
        problemOf([] { OVFolders::dataFolder(); }),
        std::make_pair(QStringLiteral("There was a problem creating the Data folder in your Library.\n") +
                           home + QStringLiteral("/data/Orvelle Media/Hourmark: Not a directory."),
                       4));
    // logFile fails because the folder that would hold it is blocked, even though the log file
    // itself is never made.
    EXPECT_EQ(
        problemOf([] { OVFolders::logFile(); }),
        std::make_pair(QStringLiteral("There was a problem creating the Log folder in your Library.\n") +
                           home + QStringLiteral("/state/Orvelle Media: Not a directory."),
                       4));
    // The preference folder lies under config, which nothing blocks, so it is unaffected.
    EXPECT_NO_THROW(OVFolders::prefFolder());

    // A home below a plain file: nothing can be made there, not even by the superuser. The
    // message names the file in the way, not the folder asked for.
    const QByteArray savedHome = qgetenv("HOURMARK_HOME");
    const QString file = testsupport::makeScratchFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
    testsupport::writeFile(file, "a plain file");
    qputenv("HOURMARK_HOME", QFile::encodeName(file + QStringLiteral("/below")));
    const auto blocked = problemOf([] { OVFolders::appSupportFolder(); });
    // The variable is restored right after the call and before any expectation, so a failing check
    // cannot leave later tests pointed at the blocked home.
    qputenv("HOURMARK_HOME", savedHome);
    // The message names file, the plain file standing in the path, rather than the application
    // support folder that was asked for.
    EXPECT_EQ(blocked, std::make_pair(
                           QStringLiteral("There was a problem creating the Application Support folder.\n") +
                               file + QStringLiteral(": Not a directory."),
                           4));
}

TEST_F(OVFoldersTest, TheLogFileIsNamedButNotMade)
{
    const FolderItem log = OVFolders::logFile();
    EXPECT_EQ(log.path(), home + QStringLiteral("/state/Orvelle Media/Hourmark.log"));
    // logFile gives the path inside the log folder but does not create the file.
    EXPECT_FALSE(log.exists());
}

TEST_F(OVFoldersTest, ResourcesLieBesideTheProgram)
{
    EXPECT_EQ(OVFolders::resourcesFolder().path(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
}

// An empty or relative path yields no item. Root and other absolute paths do, and the item's name
// is the last path component.
TEST_F(OVFoldersTest, UnixPathsBecomeItemsOnlyWhenAbsolute)
{
    EXPECT_FALSE(OVFolders::folderItemFromUnixPath(QString()).has_value());
    EXPECT_FALSE(OVFolders::folderItemFromUnixPath(QStringLiteral("tmp/x")).has_value());
    EXPECT_EQ(OVFolders::folderItemFromUnixPath(QStringLiteral("/"))->path(), QStringLiteral("/"));
    EXPECT_EQ(OVFolders::folderItemFromUnixPath(QStringLiteral("/Users/me/My Folder"))->name(),
              QStringLiteral("My Folder"));
}

TEST_F(OVFoldersTest, TheBrowseFolderIsRememberedAndDocumentsStandsInForNone)
{
    // With nothing stored, the browse folder falls back to the documents special folder.
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), platform::SpecialFolder::documents().path());

    const FolderItem exports(testsupport::makeScratchFolder(QStringLiteral("My Exports")));
    OVFolders::setBrowseFolder(exports);
    // setBrowseFolder stores the path as text under the BrowseFolder display preference, and
    // BrowseFolder reads it back from there.
    EXPECT_EQ(OVDisplayPrefs::value(QStringLiteral("BrowseFolder")).toString(), exports.path());
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), exports.path());

    // A stored relative path is rejected, and the documents folder stands in for it.
    OVDisplayPrefs::setValue(QStringLiteral("BrowseFolder"), QStringLiteral("not/a/path"));
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), platform::SpecialFolder::documents().path());
}

} // namespace

namespace {

// A folder of ours that the user keeps elsewhere and links into place is used as that
// folder, at whichever level the link stands; a link that leads nowhere still fails.
TEST_F(OVFoldersTest, AFolderThatIsALinkToAFolderIsUsedAsThatFolder)
{
    const struct {
        const char* what;
        const char* link; // below HOURMARK_HOME
        std::function<FolderItem()> folder;
        // Empty when the link itself is the folder asked for, as in the data and log cases;
        // otherwise the path from the link's target down to that folder.
        const char* inside; // where the folder lies below the link's target
    } cases[] = {
        {"config", "config", [] { return OVFolders::prefFolder(); }, "Orvelle Media/Hourmark"},
        {"the data folder", "data/Orvelle Media/Hourmark", [] { return OVFolders::dataFolder(); }, ""},
        {"the publisher folder of the logs", "state/Orvelle Media", [] { return OVFolders::logFolder(); },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = testsupport::makeScratchFolder(QStringLiteral("kept elsewhere"));
        const QString link = home + QLatin1Char('/') + QLatin1String(c.link);
        // mkpath creates the link's parent levels below home, and the link then points at a
        // scratch folder outside home.
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(target, link));

        const FolderItem folder = c.folder();
        testsupport::writeFile(folder.child(QStringLiteral("file.txt")).path(), "kept");
        const QString inTarget =
            target + (*c.inside ? QLatin1Char('/') + QLatin1String(c.inside) : QString());
        // A file written through the returned folder must appear below the target, which shows the
        // link was followed rather than replaced by a real folder.
        EXPECT_EQ(testsupport::readFile(inTarget + QStringLiteral("/file.txt")), QByteArray("kept"));
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
        // The link is removed so the next case starts with no link in place.
        QFile::remove(link);
    }

    // A link that leads nowhere is no folder.
    QDir(home + QStringLiteral("/state")).removeRecursively();
    // state now links to home/nowhere, which does not exist, so the link dangles.
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/nowhere"), home + QStringLiteral("/state")));
    try {
        OVFolders::logFolder();
        ADD_FAILURE() << "a dangling link passed for a folder";
    } catch (const OVAssertion& problem) {
        // The expected message is LogfolderProblem, a newline, the link's own path and the
        // system's reason.
        EXPECT_EQ(problem.message(), OVFolders::LogfolderProblem() + QLatin1Char('\n') + home +
                                         QStringLiteral("/state: No such file or directory."));
    }
}

// HOURMARK_HOME may hold bytes that are not text in the locale's encoding (an old Latin-1
// name): the program uses that very folder, not one named with replacement characters.
TEST_F(OVFoldersTest, AHomeNamedByBytesThatAreNotTextIsThatVeryFolder)
{
    const QByteArray savedHome = qgetenv("HOURMARK_HOME");
    const QByteArray base = QFile::encodeName(testsupport::makeScratchFolder(QStringLiteral("bytes")));
    // The home path is built from raw bytes appended to the encoded base, not from a QString, so
    // it contains a non-ASCII byte outside any text conversion.
    const QByteArray latin1Home = base + "/caf\xe9 home";
    qputenv("HOURMARK_HOME", latin1Home);

    const FolderItem folder = OVFolders::prefFolder();
    testsupport::writeFile(folder.child(QStringLiteral("Settings.xpref")).path(), "kept");
    // The folder is made and written through while the byte path is in force; the variable is then
    // restored.
    qputenv("HOURMARK_HOME", savedHome);

    struct stat info {};
    // stat on the raw byte path shows the file landed in the folder named by those exact bytes.
    EXPECT_EQ(::stat((latin1Home + "/config/Orvelle Media/Hourmark/Settings.xpref").constData(), &info), 0);
    // Nothing else appeared beside it, such as a folder named with replacement characters.
    QList<QByteArray> names;
    // opendir and readdir list the raw entry names, skipping the . and .. entries, so a second
    // folder under a converted name would show up here.
    if (DIR* dir = ::opendir(base.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    }
    EXPECT_EQ(names, QList<QByteArray>{"caf\xe9 home"});
}

} // namespace

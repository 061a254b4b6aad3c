#include "core/OVDisplayPrefs.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "platform/SpecialFolder.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using platform::FolderItem;

namespace {

class OVFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark")); }
    void TearDown() override { OVDisplayPrefs::install(nullptr); }

    QString home = qEnvironmentVariable("HOURMARK_HOME");
};

TEST_F(OVFoldersTest, TheFoldersAreMadeBelowHourmarkHomeOnFirstUse)
{
    ASSERT_FALSE(QDir(home + QStringLiteral("/data/Orvelle Media")).exists());

    EXPECT_EQ(OVFolders::prefFolder().path(), home + QStringLiteral("/config/Orvelle Media/Hourmark"));
    EXPECT_EQ(OVFolders::appSupportFolder().path(),
              home + QStringLiteral("/data/Application Support/Orvelle Media/Hourmark"));
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Orvelle Media/Hourmark"));
    EXPECT_EQ(OVFolders::logFolder().path(), home + QStringLiteral("/state/Orvelle Media"));
    for (const QString& made :
         {QStringLiteral("config/Orvelle Media/Hourmark"),
          QStringLiteral("data/Application Support/Orvelle Media/Hourmark"),
          QStringLiteral("data/Orvelle Media/Hourmark"), QStringLiteral("state/Orvelle Media")})
        EXPECT_TRUE(QDir(home + QLatin1Char('/') + made).exists()) << qPrintable(made);

    // A second call finds everything in place and changes nothing.
    testsupport::writeFile(home + QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb"), "database");
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Orvelle Media/Hourmark"));
    EXPECT_EQ(testsupport::readFile(home + QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb")),
              QByteArray("database"));
}

TEST_F(OVFoldersTest, AGivenNameTakesTheApplicationsPlaceBelowThePublisher)
{
    EXPECT_EQ(OVFolders::prefFolder(QStringLiteral("Other")).path(),
              home + QStringLiteral("/config/Orvelle Media/Other"));
    EXPECT_TRUE(OVFolders::prefFolder(QStringLiteral("Other")).isFolder());
    EXPECT_FALSE(QDir(home + QStringLiteral("/config/Orvelle Media/Hourmark")).exists());
}

TEST_F(OVFoldersTest, EveryAnswerFollowsTheFrameworksCurrentNames)
{
    OVFramework& framework = DesktopAppGlobals::framework();
    framework.setName(QString());
    EXPECT_EQ(OVFolders::dataFolder().name(), QStringLiteral("Unknown App"));
    framework.setName(QStringLiteral("Hourmark"));
    framework.setPublisherName(QStringLiteral("Someone Else"));
    EXPECT_EQ(OVFolders::dataFolder().path(), home + QStringLiteral("/data/Someone Else/Hourmark"));
    EXPECT_EQ(OVFolders::logFile().path(), home + QStringLiteral("/state/Someone Else/Hourmark.log"));
    framework.setPublisherName(QString());
}

TEST_F(OVFoldersTest, AFileStandingInAFoldersPlaceRaisesItsProblemAtLevelFour)
{
    testsupport::writeFile(home + QStringLiteral("/data/Orvelle Media/Hourmark"), "not a folder");
    testsupport::writeFile(home + QStringLiteral("/state/Orvelle Media"), "not a folder");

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
        std::make_pair(QStringLiteral("There was a problem creating the Data folder in your Library."), 4));
    EXPECT_EQ(
        problemOf([] { OVFolders::logFile(); }),
        std::make_pair(QStringLiteral("There was a problem creating the Log folder in your Library."), 4));
    EXPECT_NO_THROW(OVFolders::prefFolder());
}

TEST_F(OVFoldersTest, TheLogFileIsNamedButNotMade)
{
    const FolderItem log = OVFolders::logFile();
    EXPECT_EQ(log.path(), home + QStringLiteral("/state/Orvelle Media/Hourmark.log"));
    EXPECT_FALSE(log.exists());
}

TEST_F(OVFoldersTest, ResourcesLieBesideTheProgram)
{
    EXPECT_EQ(OVFolders::resourcesFolder().path(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
}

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
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), platform::SpecialFolder::documents().path());

    const FolderItem exports(testsupport::makeScratchFolder(QStringLiteral("My Exports")));
    OVFolders::setBrowseFolder(exports);
    EXPECT_EQ(OVDisplayPrefs::value(QStringLiteral("BrowseFolder")).toString(), exports.path());
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), exports.path());

    OVDisplayPrefs::setValue(QStringLiteral("BrowseFolder"), QStringLiteral("not/a/path"));
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), platform::SpecialFolder::documents().path());
}

} // namespace

/*
 * Checks where SpecialFolder puts each folder. With HOURMARK_HOME set, the folders are separate
 * subfolders with no read or write access for others. Without it, the XDG variables are used, and
 * a relative or unset variable falls back to a folder under HOME. The resources lie beside the
 * program, or in the shared folder of an installed prefix. Environment changes variables for one
 * test and puts them back when the test ends.
 */
#include "platform/SpecialFolder.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::FolderItem;
namespace SpecialFolder = platform::SpecialFolder;

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    void set(const char* name, const QString& value)
    {
        // The old value and whether the variable was set are both saved, so that a variable that
        // was unset is unset again rather than left as empty.
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~Environment()
    {
        // Values are put back in reverse order, so a name set twice ends with its oldest saved
        // value.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

TEST(SpecialFolder, BelowHourmarkHomeTheFoldersLieApartAndAreMadePrivate)
{
    // The test runner has to set HOURMARK_HOME; without it, the assertion stops the test before
    // any path is compared.
    const QString home = qEnvironmentVariable("HOURMARK_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(SpecialFolder::preferences().path(), home + QStringLiteral("/config"));
    EXPECT_EQ(SpecialFolder::library().path(), home + QStringLiteral("/data"));
    EXPECT_EQ(SpecialFolder::applicationSupport().path(), home + QStringLiteral("/data/Application Support"));
    EXPECT_EQ(SpecialFolder::logs().path(), home + QStringLiteral("/state"));
    EXPECT_EQ(SpecialFolder::desktop().path(), home + QStringLiteral("/Desktop"));
    for (const FolderItem& folder :
         {SpecialFolder::preferences(), SpecialFolder::library(), SpecialFolder::applicationSupport(),
          SpecialFolder::logs(), SpecialFolder::desktop()}) {
        EXPECT_TRUE(folder.isFolder()) << qPrintable(folder.path());
        // Only the read and write bits for others are checked, and both must be clear.
        EXPECT_EQ(QFile::permissions(folder.path()) & (QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions())
            << qPrintable(folder.path());
    }
}

TEST(SpecialFolder, WithoutHourmarkHomeTheXdgFoldersServeAndRelativeOnesAreIgnored)
{
    const QString root = testsupport::makeScratchFolder(QStringLiteral("xdg"));
    Environment environment;
    // A null QString unsets the variable. The relative XDG_DATA_HOME is ignored, so library falls
    // back to HOME/.local/share, and the unset XDG_STATE_HOME sends logs to HOME/.local/state.
    environment.set("HOURMARK_HOME", QString());
    environment.set("HOME", root + QStringLiteral("/home"));
    environment.set("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    environment.set("XDG_DATA_HOME", QStringLiteral("relative/data"));
    environment.set("XDG_STATE_HOME", QString());

    EXPECT_EQ(SpecialFolder::preferences().path(), root + QStringLiteral("/config"));
    EXPECT_EQ(SpecialFolder::library().path(), root + QStringLiteral("/home/.local/share"));
    EXPECT_EQ(SpecialFolder::applicationSupport().path(),
              root + QStringLiteral("/home/.local/share/Application Support"));
    EXPECT_EQ(SpecialFolder::logs().path(), root + QStringLiteral("/home/.local/state"));
    // root is a fresh scratch folder, so the logs folder exists only because logs() made it.
    EXPECT_TRUE(SpecialFolder::logs().isFolder());
}

TEST(SpecialFolder, TheTrashFollowsXdgDataHomeEvenBelowHourmarkHome)
{
    // xdgDataHome matches XDG_DATA_HOME even though HOURMARK_HOME is set here, unlike the other
    // folders.
    EXPECT_EQ(SpecialFolder::xdgDataHome().path(), qEnvironmentVariable("XDG_DATA_HOME"));
    EXPECT_TRUE(SpecialFolder::xdgDataHome().isFolder());
}

TEST(SpecialFolder, ResourcesLieBesideTheExecutable)
{
    EXPECT_EQ(SpecialFolder::resources().path(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
}

// Built, the program's resources lie beside it; installed as P/bin/hourmark, in
// P/share/hourmark.
TEST(SpecialFolder, AnInstalledProgramFindsItsResourcesInShare)
{
    const QString prefix = testsupport::makeScratchFolder(QStringLiteral("prefix"));
    const QString bin = prefix + QStringLiteral("/bin");
    const QString shared = prefix + QStringLiteral("/share/hourmark");
    QDir().mkpath(bin);
    // The steps run in order. With neither folder present, the result is bin/resources. Once
    // share/hourmark exists, it is the result. When bin/resources exists as well, bin/resources is
    // chosen again.
    EXPECT_EQ(SpecialFolder::resourcesFor(bin).path(), bin + QStringLiteral("/resources"))
        << "with neither, the folder beside the program, as before";
    QDir().mkpath(shared);
    EXPECT_EQ(SpecialFolder::resourcesFor(bin).path(), shared);
    QDir().mkpath(bin + QStringLiteral("/resources"));
    EXPECT_EQ(SpecialFolder::resourcesFor(bin).path(), bin + QStringLiteral("/resources"));
}

} // namespace

#include "platform/SpecialFolder.h"
#include "platform/Trash.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using platform::FolderItem;

namespace {

FolderItem scratchFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const QString path = testsupport::makeScratchFolder(folder) + QLatin1Char('/') + name;
    testsupport::writeFile(path, content);
    return FolderItem(path);
}

QByteArray trashInfo(const FolderItem& trashed)
{
    return testsupport::readFile(trashed.parent()->parent()->path() + QStringLiteral("/info/") +
                                 trashed.name() + QStringLiteral(".trashinfo"));
}

// The test home's $XDG_DATA_HOME does not exist yet; the Trash must still land there and
// nowhere else (Qt would otherwise fall back to the working folder).
TEST(Trash, MovesAnItemIntoTheUsersTrashWithItsPlaceRecorded)
{
    const FolderItem file =
        scratchFile(QStringLiteral("first"), QStringLiteral("Old Settings.txt"), "settings");
    const auto trashed = platform::Trash::moveToTrash(file);

    ASSERT_TRUE(trashed.has_value());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(trashed->parent()->path(), platform::Trash::filesFolder().path());
    EXPECT_TRUE(
        trashed->path().startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/")));
    EXPECT_EQ(testsupport::readFile(trashed->path()), QByteArray("settings"));
    EXPECT_TRUE(trashInfo(*trashed).contains("Path=" + QFile::encodeName(file.path()) + "\n") ||
                trashInfo(*trashed).contains("Path=" + QUrl::toPercentEncoding(file.path(), "/") + "\n"));
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("files")));
}

TEST(Trash, KeepsEveryItemWhenNamesRepeatAndTakesWholeFolders)
{
    const auto first =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("a"), QStringLiteral("Same"), "one"));
    const auto second =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("b"), QStringLiteral("Same"), "two"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(testsupport::readFile(first->path()), QByteArray("one"));
    EXPECT_EQ(testsupport::readFile(second->path()), QByteArray("two"));

    const QString folder = testsupport::makeScratchFolder(QStringLiteral("Whole Folder"));
    testsupport::writeFile(folder + QStringLiteral("/inner/file.txt"), "inner");
    const auto trashedFolder = platform::Trash::moveToTrash(FolderItem(folder));
    ASSERT_TRUE(trashedFolder.has_value());
    EXPECT_EQ(testsupport::readFile(trashedFolder->path() + QStringLiteral("/inner/file.txt")),
              QByteArray("inner"));
}

TEST(Trash, AnItemThatIsNotThereCannotBeTrashed)
{
    EXPECT_FALSE(platform::Trash::moveToTrash(
        FolderItem(testsupport::temporaryRoot().filePath(QStringLiteral("none")))));
}

} // namespace

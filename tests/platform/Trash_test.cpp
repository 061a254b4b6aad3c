#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"
#include "platform/Trash.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <cerrno>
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

    EXPECT_FALSE(file.exists());
    EXPECT_EQ(trashed.parent()->path(), platform::Trash::filesFolder().path());
    EXPECT_TRUE(
        trashed.path().startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/")));
    EXPECT_EQ(testsupport::readFile(trashed.path()), QByteArray("settings"));
    EXPECT_TRUE(trashInfo(trashed).contains("Path=" + QFile::encodeName(file.path()) + "\n") ||
                trashInfo(trashed).contains("Path=" + QUrl::toPercentEncoding(file.path(), "/") + "\n"));
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("files")));
}

TEST(Trash, KeepsEveryItemWhenNamesRepeatAndTakesWholeFolders)
{
    const auto first =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("a"), QStringLiteral("Same"), "one"));
    const auto second =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("b"), QStringLiteral("Same"), "two"));
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(testsupport::readFile(first.path()), QByteArray("one"));
    EXPECT_EQ(testsupport::readFile(second.path()), QByteArray("two"));

    const QString folder = testsupport::makeScratchFolder(QStringLiteral("Whole Folder"));
    testsupport::writeFile(folder + QStringLiteral("/inner/file.txt"), "inner");
    const auto trashedFolder = platform::Trash::moveToTrash(FolderItem(folder));
    EXPECT_EQ(testsupport::readFile(trashedFolder.path() + QStringLiteral("/inner/file.txt")),
              QByteArray("inner"));
}

// What cannot be trashed stays where it was, and the failure names the item and the cause.
TEST(Trash, AnItemThatCannotBeTrashedStaysAndTheFailureSaysWhy)
{
    const QString missing = testsupport::temporaryRoot().filePath(QStringLiteral("none"));
    try {
        platform::Trash::moveToTrash(FolderItem(missing));
        ADD_FAILURE() << "a missing item was trashed";
    } catch (const platform::IOException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("could not move %1 to the Trash: %2").arg(missing, qt_error_string(ENOENT)));
    }

    // A plain file where the Trash belongs.
    const FolderItem trash = platform::SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
    QDir(trash.path()).removeRecursively();
    testsupport::writeFile(trash.path(), "not a folder");
    const FolderItem file = scratchFile(QStringLiteral("stays"), QStringLiteral("Settings"), "settings");
    try {
        platform::Trash::moveToTrash(file);
        ADD_FAILURE() << "trashed without a Trash";
    } catch (const platform::IOException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("could not move %1 to the Trash: its folder %2 could not be made: %3")
                      .arg(file.path(), trash.path(), qt_error_string(EEXIST)));
    }
    EXPECT_EQ(testsupport::readFile(file.path()), QByteArray("settings"));
    QFile::remove(trash.path());
}

} // namespace

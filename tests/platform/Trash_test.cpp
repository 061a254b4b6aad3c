/*
 * Exercises Trash::moveToTrash and Trash::putBack against the test home's XDG data folder. A
 * trashed item lands in Trash/files, with a .trashinfo file of the same name in Trash/info that
 * records its old path. The tests break that Trash in several ways (a file in its place, an
 * unwritable info folder, an overlong name, every copy name taken). They check that the item stays
 * whole, that nothing is left in the Trash, and that the IOException message names the item and
 * the cause.
 */
#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"
#include "platform/Trash.h"
#include "support/AnotherUser.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::FolderItem;

namespace {

// Makes the scratch folder, writes content to name inside it and answers that file.
FolderItem scratchFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const QString path = testsupport::makeScratchFolder(folder) + QLatin1Char('/') + name;
    testsupport::writeFile(path, content);
    return FolderItem(path);
}

// From Trash/files/<name>, two parents up is the Trash folder, whose info folder holds
// <name>.trashinfo.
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
    // The answer is the item's new place in the Trash.
    const auto trashed = platform::Trash::moveToTrash(file);

    EXPECT_FALSE(file.exists());
    EXPECT_EQ(trashed.parent()->path(), platform::Trash::filesFolder().path());
    EXPECT_TRUE(
        trashed.path().startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/")));
    EXPECT_EQ(testsupport::readFile(trashed.path()), QByteArray("settings"));
    // Either spelling of the recorded path is accepted: the file-system encoding, or
    // percent-encoding that leaves "/" as it is.
    EXPECT_TRUE(trashInfo(trashed).contains("Path=" + QFile::encodeName(file.path()) + "\n") ||
                trashInfo(trashed).contains("Path=" + QUrl::toPercentEncoding(file.path(), "/") + "\n"));
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("files")));
}

TEST(Trash, KeepsEveryItemWhenNamesRepeatAndTakesWholeFolders)
{
    // Both files are named "Same" but come from different folders.
    const auto first =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("a"), QStringLiteral("Same"), "one"));
    const auto second =
        platform::Trash::moveToTrash(scratchFile(QStringLiteral("b"), QStringLiteral("Same"), "two"));
    // The second item must get another name in the Trash, not replace the first.
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(testsupport::readFile(first.path()), QByteArray("one"));
    EXPECT_EQ(testsupport::readFile(second.path()), QByteArray("two"));

    const QString folder = testsupport::makeScratchFolder(QStringLiteral("Whole Folder"));
    testsupport::writeFile(folder + QStringLiteral("/inner/file.txt"), "inner");
    // A folder is trashed whole, and the test checks its nested file under the new path.
    const auto trashedFolder = platform::Trash::moveToTrash(FolderItem(folder));
    EXPECT_EQ(testsupport::readFile(trashedFolder.path() + QStringLiteral("/inner/file.txt")),
              QByteArray("inner"));
}

// What cannot be trashed stays where it was, and the failure names the item and the cause.
TEST(Trash, AnItemThatCannotBeTrashedStaysAndTheFailureSaysWhy)
{
    // This path is never created, so moving it fails with ENOENT.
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
    // With the Trash folder replaced by a plain file, making the Trash's folders fails with
    // EEXIST.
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
    // The file is still in its place with its content.
    EXPECT_EQ(testsupport::readFile(file.path()), QByteArray("settings"));
    // Removes the plain file so that later tests find a Trash that can be made.
    QFile::remove(trash.path());
}

// A Trash that refuses the info file fails at once, naming what refused and why, and a Trash
// that holds every name the item may take fails after that many: nothing searches on. The item
// stays where it was, whole, and nothing is left in the Trash.
TEST(Trash, ATrashThatCannotTakeTheItemFailsAtOnceAndTheItemStays)
{
    // Each case breaks the Trash in one way. After that the test checks the exact message, that
    // the item is unchanged, that no info file was added, and that the files folder stays empty.
    const FolderItem trash = platform::SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
    const FolderItem info = trash.child(QStringLiteral("info"));
    struct Case {
        const char* what;
        QString name;
        // Breaks the Trash; answers the cause that the failure gives.
        std::function<QString(const FolderItem& item)> breakIt;
        bool needsUser;
    };
    const Case cases[] = {
        {"its info folder is a file", QStringLiteral("Settings"),
         [&](const FolderItem&) {
             testsupport::writeFile(info.path(), "not a folder");
             return QStringLiteral("its folder %1 could not be made: %2")
                 .arg(info.path(), qt_error_string(EEXIST));
         },
         false},
        {"its info folder takes no new file", QStringLiteral("Settings"),
         [&](const FolderItem&) {
             // The info folder can be read and searched but not written, so writing
             // Settings.trashinfo fails with EACCES. Permissions do not bind root, hence
             // needsUser.
             QDir().mkpath(info.path());
             QFile::setPermissions(info.path(), QFile::ReadOwner | QFile::ExeOwner);
             return QStringLiteral("its info file %1/Settings.trashinfo could not be written: %2")
                 .arg(info.path(), qt_error_string(EACCES));
         },
         true},
        // Refused on every name, as a full file system refuses: no name would do.
        {"the info file's name is too long", QString(250, QLatin1Char('n')),
         [&](const FolderItem& item) {
             // Nothing is broken here. The 250-byte name is allowed for the item itself, but
             // adding ".trashinfo" makes 260 bytes, over the 255-byte name limit of common Linux
             // file systems.
             return QStringLiteral("its info file %1/%2.trashinfo could not be written: %3")
                 .arg(info.path(), item.name(), qt_error_string(ENAMETOOLONG));
         },
         false},
        {"every name is taken", QStringLiteral("Old Settings"),
         [&](const FolderItem& item) {
             QDir().mkpath(info.path());
             // Writes an info file for each of the kMostNames copy names, from copy 0 up to
             // kMostNames - 1, so every name the item may take is taken.
             for (int copy = 0; copy < platform::Trash::kMostNames; ++copy)
                 testsupport::writeFile(info.child(FolderItem::copyName(item.name(), copy)).path() +
                                            QStringLiteral(".trashinfo"),
                                        "[Trash Info]\n");
             return QStringLiteral("the Trash holds %1 items of its name already")
                 .arg(platform::Trash::kMostNames);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Running as root, EACCES would never occur, so this case runs later under another user.
        if (c.needsUser && ::geteuid() == 0)
            continue; // permissions do not stop root: run below as another user
        // The previous case may have left info read-only. Write permission is restored before
        // clearing it.
        QFile::setPermissions(info.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(info.path());
        QDir(trash.path()).removeRecursively();
        const FolderItem item = scratchFile(QStringLiteral("kept"), c.name, "settings");
        const QString cause = c.breakIt(item);
        // Taken after breakIt, so the check below sees only files that the failed move added.
        const QStringList infoBefore = QDir(info.path()).entryList(QDir::Files);
        try {
            platform::Trash::moveToTrash(item);
            ADD_FAILURE() << "trashed";
        } catch (const platform::IOException& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("could not move %1 to the Trash: %2").arg(item.path(), cause));
        }
        EXPECT_EQ(testsupport::readFile(item.path()), QByteArray("settings"));
        EXPECT_EQ(QDir(info.path()).entryList(QDir::Files), infoBefore);
        EXPECT_TRUE(QDir(platform::Trash::filesFolder().path()).isEmpty());
    }
    // Leaves the info folder writable for cleanup and for the next test.
    QFile::setPermissions(info.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // As root, the permission case was skipped above, so the test is run again as another user.
    if (::geteuid() == 0)
        testsupport::runThisTestAsAnotherUser();
}

// What went to the Trash can come back out to where it was, and the Trash then holds nothing of
// it; an item that stands there meanwhile is never replaced.
TEST(Trash, AnItemPutBackIsWhereItWasAndTheTrashHoldsNothingOfIt)
{
    const FolderItem file = scratchFile(QStringLiteral("back"), QStringLiteral("Data"), "data");
    const FolderItem trashed = platform::Trash::moveToTrash(file);
    ASSERT_FALSE(trashInfo(trashed).isEmpty());

    // A newer file now stands at the old place, so putBack must refuse with EEXIST and leave
    // "newer" there.
    testsupport::writeFile(file.path(), "newer");
    try {
        platform::Trash::putBack(trashed, file);
        ADD_FAILURE() << "put back over an existing file";
    } catch (const platform::IOException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("could not take %1 out of the Trash to %2: %3")
                                       .arg(trashed.path(), file.path(), qt_error_string(EEXIST)));
    }
    EXPECT_EQ(testsupport::readFile(file.path()), QByteArray("newer"));

    QFile::remove(file.path());
    // With the old place free, putBack succeeds. It removes both the item in Trash/files and its
    // .trashinfo.
    platform::Trash::putBack(trashed, file);
    EXPECT_EQ(testsupport::readFile(file.path()), QByteArray("data"));
    EXPECT_FALSE(trashed.exists());
    EXPECT_FALSE(FolderItem(trashed.parent()->parent()->path() + QStringLiteral("/info/") + trashed.name() +
                            QStringLiteral(".trashinfo"))
                     .exists());
}

} // namespace

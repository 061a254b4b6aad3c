/*
 * Checks FolderItem, a path to a file, folder or link that need not exist, against a scratch
 * folder of its own for each test. The fixture's file, folder and link helpers create the item on
 * disk with Qt calls and return it as a child of scratch, so each test builds its tree first and
 * then calls the item's own methods. Failing methods return false and keep an errno value for
 * lastErrorCode; tests check both, and also that nothing was replaced or left behind.
 */
#include "platform/FolderItem.h"
#include "platform/RuntimeException.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::FolderItem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class FolderItemTest : public ::testing::Test {
protected:
    // Each fixture gets a fresh scratch folder, so tests do not see each other's files.
    FolderItem scratch = FolderItem(testsupport::makeScratchFolder(QStringLiteral("items")));

    FolderItem file(const QString& relative, const QByteArray& content = "data")
    {
        writeFile(scratch.path() + QLatin1Char('/') + relative, content);
        // child accepts a relative path containing slashes, as tree/sub/deep.txt below shows.
        return scratch.child(relative);
    }
    FolderItem folder(const QString& relative)
    {
        QDir().mkpath(scratch.path() + QLatin1Char('/') + relative);
        return scratch.child(relative);
    }
    FolderItem link(const QString& relative, const FolderItem& target)
    {
        // QFile::link makes a symbolic link here, and its target need not exist, which is how a
        // dangling link is made.
        QFile::link(target.path(), scratch.path() + QLatin1Char('/') + relative);
        return scratch.child(relative);
    }
};

TEST_F(FolderItemTest, PathsAreAbsoluteAndCleanAndNameTheirParts)
{
    // Repeated slashes, . and .. are collapsed and the trailing slash dropped: /a//b/./c/../d/
    // becomes /a/b/d.
    const FolderItem item(QStringLiteral("/a//b/./c/../d/"));
    EXPECT_EQ(item.path(), QStringLiteral("/a/b/d"));
    EXPECT_EQ(item.name(), QStringLiteral("d"));
    EXPECT_EQ(item.parent()->path(), QStringLiteral("/a/b"));
    EXPECT_EQ(item.child(QStringLiteral("My File.txt")).path(), QStringLiteral("/a/b/d/My File.txt"));
    EXPECT_EQ(FolderItem(QStringLiteral("/a")).parent()->path(), QStringLiteral("/"));
    // The root has no parent, so parent returns an empty optional.
    EXPECT_FALSE(FolderItem(QStringLiteral("/")).parent().has_value());
    // A relative path is made absolute against the current directory.
    EXPECT_EQ(FolderItem(QStringLiteral("relative")).path(),
              QDir::current().absoluteFilePath(QStringLiteral("relative")));
}

TEST_F(FolderItemTest, LinksAreItemsOfTheirOwnAndNeverTheFolderTheyPointTo)
{
    const FolderItem target = folder(QStringLiteral("target"));
    const FolderItem toFolder = link(QStringLiteral("toFolder"), target);
    const FolderItem dangling = link(QStringLiteral("dangling"), scratch.child(QStringLiteral("nothing")));

    EXPECT_TRUE(toFolder.exists());
    EXPECT_TRUE(toFolder.isAlias());
    // A link to a folder is not itself a folder and lists no items; isFolder and items do not
    // follow it.
    EXPECT_FALSE(toFolder.isFolder());
    EXPECT_TRUE(toFolder.items().isEmpty());
    // A dangling link exists as a link even though its target does not.
    EXPECT_TRUE(dangling.exists());
    EXPECT_TRUE(dangling.isAlias());
    EXPECT_FALSE(scratch.child(QStringLiteral("nothing")).exists());
}

TEST_F(FolderItemTest, ItemsComeInNameOrderNumberedFromOne)
{
    file(QStringLiteral("b.txt"));
    file(QStringLiteral(".hidden"));
    folder(QStringLiteral("a folder"));

    ASSERT_EQ(scratch.count(), 3);
    // Numbering starts at 1 and follows name order, hidden items included: .hidden, a folder,
    // b.txt.
    EXPECT_EQ(scratch.item(1).name(), QStringLiteral(".hidden"));
    EXPECT_EQ(scratch.item(2).name(), QStringLiteral("a folder"));
    EXPECT_EQ(scratch.item(3).name(), QStringLiteral("b.txt"));
    // 0 and count plus 1 are out of range and throw.
    EXPECT_THROW(scratch.item(0), platform::OutOfBoundsException);
    EXPECT_THROW(scratch.item(4), platform::OutOfBoundsException);
    // A file has no items, so its count is 0.
    EXPECT_EQ(scratch.child(QStringLiteral("b.txt")).count(), 0);
}

TEST_F(FolderItemTest, LengthAndDatesDescribeWhatIsThere)
{
    const FolderItem text = file(QStringLiteral("five.txt"), "12345");
    EXPECT_EQ(text.length(), 5);
    // A folder's length is 0, the same as a missing item's.
    EXPECT_EQ(scratch.length(), 0);
    EXPECT_TRUE(text.creationDate().isValid());
    EXPECT_TRUE(text.modificationDate().isValid());
    EXPECT_LE(text.creationDate(), text.modificationDate());

    const FolderItem missing = scratch.child(QStringLiteral("missing"));
    EXPECT_EQ(missing.length(), 0);
    // A missing item has invalid dates instead of an error.
    EXPECT_FALSE(missing.creationDate().isValid());
    EXPECT_FALSE(missing.modificationDate().isValid());
}

TEST_F(FolderItemTest, CreatingAFolderAcceptsAnExistingFolderButNotAFileInItsPlace)
{
    const FolderItem made = scratch.child(QStringLiteral("new"));
    EXPECT_TRUE(made.createAsFolder());
    EXPECT_TRUE(made.isFolder());
    // Creating a folder that already exists succeeds again.
    EXPECT_TRUE(made.createAsFolder());

    const FolderItem plain = file(QStringLiteral("plain"));
    EXPECT_FALSE(plain.createAsFolder());
    // A file in the way fails with EEXIST.
    EXPECT_EQ(plain.lastErrorCode(), EEXIST);
    const FolderItem twoLevels = scratch.child(QStringLiteral("a/b"));
    EXPECT_FALSE(twoLevels.createAsFolder());
    // Only one level is made: with a missing, a/b fails with ENOENT.
    EXPECT_EQ(twoLevels.lastErrorCode(), ENOENT);
}

TEST_F(FolderItemTest, RemoveDeletesOnlyFilesLinksAndEmptyFolders)
{
    const FolderItem full = folder(QStringLiteral("full"));
    file(QStringLiteral("full/inside"));
    // remove does not delete a folder with contents; it fails with ENOTEMPTY and the folder stays.
    EXPECT_FALSE(full.remove());
    EXPECT_EQ(full.lastErrorCode(), ENOTEMPTY);
    EXPECT_TRUE(full.exists());

    EXPECT_TRUE(full.child(QStringLiteral("inside")).remove());
    EXPECT_TRUE(full.remove());
    EXPECT_FALSE(full.exists());
    EXPECT_FALSE(full.remove());
    // Removing something that is already gone fails with ENOENT.
    EXPECT_EQ(full.lastErrorCode(), ENOENT);
}

TEST_F(FolderItemTest, RemovingATreeDeletesLinksButNotWhatTheyPointTo)
{
    const FolderItem outside = folder(QStringLiteral("outside"));
    const FolderItem kept = file(QStringLiteral("outside/kept.txt"));
    const FolderItem tree = folder(QStringLiteral("tree/sub/deeper"));
    file(QStringLiteral("tree/sub/deeper/file"));
    file(QStringLiteral("tree/top"));
    // A link inside the tree points at a folder outside it, and removeTree must remove the link
    // without going into outside.
    QFile::link(outside.path(), scratch.path() + QStringLiteral("/tree/sub/link"));
    QFile::link(scratch.path() + QStringLiteral("/nothing"),
                scratch.path() + QStringLiteral("/tree/dangling"));

    EXPECT_TRUE(scratch.child(QStringLiteral("tree")).removeTree());
    EXPECT_FALSE(scratch.child(QStringLiteral("tree")).exists());
    EXPECT_TRUE(kept.exists());

    const FolderItem linkToOutside = link(QStringLiteral("linkToOutside"), outside);
    // removeTree on a link removes just the link; the folder it points to and the file inside it
    // stay.
    EXPECT_TRUE(linkToOutside.removeTree());
    EXPECT_FALSE(linkToOutside.exists());
    EXPECT_TRUE(kept.exists());
}

TEST_F(FolderItemTest, RenamingNeverReplacesAndFollowsTheFile)
{
    FolderItem report = file(QStringLiteral("Report.txt"), "mine");
    const FolderItem other = file(QStringLiteral("Other.txt"), "theirs");

    // rename refuses a name that is taken, with EEXIST, and leaves the other file's content alone.
    EXPECT_FALSE(report.rename(QStringLiteral("Other.txt")));
    EXPECT_EQ(report.lastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(other.path()), QByteArray("theirs"));

    // A name containing a slash is refused.
    EXPECT_FALSE(report.rename(QStringLiteral("a/b")));
    EXPECT_TRUE(report.rename(QStringLiteral("Renamed.txt")));
    // The item follows the renamed file, so its name and path now use the new name.
    EXPECT_EQ(report.name(), QStringLiteral("Renamed.txt"));
    EXPECT_EQ(readFile(report.path()), QByteArray("mine"));
    EXPECT_FALSE(scratch.child(QStringLiteral("Report.txt")).exists());
}

TEST_F(FolderItemTest, MovingGoesIntoAFolderOrToAPathAndNeverReplaces)
{
    const FolderItem into = folder(QStringLiteral("into"));
    FolderItem moved = file(QStringLiteral("moved.txt"), "content");
    // Moving to a folder puts the item inside it under its own name; moving to a path that does
    // not exist uses that path as the new place and name.
    EXPECT_TRUE(moved.moveTo(into));
    EXPECT_EQ(moved.path(), into.child(QStringLiteral("moved.txt")).path());
    EXPECT_EQ(readFile(moved.path()), QByteArray("content"));

    EXPECT_TRUE(moved.moveTo(scratch.child(QStringLiteral("elsewhere.txt"))));
    EXPECT_EQ(moved.name(), QStringLiteral("elsewhere.txt"));

    FolderItem second = file(QStringLiteral("second.txt"), "second");
    // Moving onto an existing file fails with EEXIST, and both files stay as they were.
    EXPECT_FALSE(second.moveTo(moved));
    EXPECT_EQ(second.lastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(moved.path()), QByteArray("content"));
    EXPECT_TRUE(second.exists());
}

TEST_F(FolderItemTest, CopyingATreeKeepsLinksAsLinksAndTheOriginalsDates)
{
    const FolderItem outside = file(QStringLiteral("outside.txt"), "outside");
    const FolderItem tree = folder(QStringLiteral("tree/sub"));
    const FolderItem deep = file(QStringLiteral("tree/sub/deep.txt"), "deep content");
    link(QStringLiteral("tree/link"), outside);
    // A fixed modification date that the copy is checked against.
    ASSERT_TRUE(deep.setModificationDate(QDateTime(QDate(2008, 3, 14), QTime(9, 5, 2))));
    const FolderItem into = folder(QStringLiteral("into"));

    // copyTo with a folder creates tree inside that folder.
    ASSERT_TRUE(scratch.child(QStringLiteral("tree")).copyTo(into));
    const FolderItem copy = into.child(QStringLiteral("tree"));
    EXPECT_EQ(readFile(copy.path() + QStringLiteral("/sub/deep.txt")), QByteArray("deep content"));
    EXPECT_EQ(copy.child(QStringLiteral("sub/deep.txt")).modificationDate(),
              QDateTime(QDate(2008, 3, 14), QTime(9, 5, 2)));
    EXPECT_TRUE(copy.child(QStringLiteral("link")).isAlias());
    // The copied link points at the same target path as the original link, not at a copy of the
    // target.
    EXPECT_EQ(QFile::symLinkTarget(copy.child(QStringLiteral("link")).path()), outside.path());
    EXPECT_TRUE(deep.exists()) << "a copy leaves the original";

    const FolderItem original = scratch.child(QStringLiteral("tree"));
    // Copying again fails with EEXIST because into/tree now exists.
    EXPECT_FALSE(original.copyTo(into));
    EXPECT_EQ(original.lastErrorCode(), EEXIST);
}

TEST_F(FolderItemTest, AFailedCopyLeavesNothingBehind)
{
    folder(QStringLiteral("tree"));
    file(QStringLiteral("tree/a.txt"));
    // A named pipe cannot be copied as a file's content. It is named to come after a.txt in name
    // order, and the copy must still leave no part behind.
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch.path() + QStringLiteral("/tree/b-pipe")).constData(), 0600),
              0);

    const FolderItem tree = scratch.child(QStringLiteral("tree"));
    EXPECT_FALSE(tree.copyTo(scratch.child(QStringLiteral("copy"))));
    EXPECT_NE(tree.lastErrorCode(), 0);
    // No partial copy remains after the failure.
    EXPECT_FALSE(scratch.child(QStringLiteral("copy")).exists());
    // Copying a missing item fails.
    EXPECT_FALSE(scratch.child(QStringLiteral("missing")).copyTo(scratch.child(QStringLiteral("copy"))));
}

// A move between two file systems cannot be a rename: the tree is copied, checked, and only
// then the original goes.
TEST_F(FolderItemTest, MovingToAnotherFileSystemCopiesChecksThenDeletes)
{
    struct stat here {
    }, there{};
    // /dev/shm is used as the second file system only when it sits on a different device from
    // scratch; otherwise the test is skipped.
    if (::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(scratch.path()).constData(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    // QTemporaryDir replaces XXXXXX with a unique suffix and removes the folder when it goes out
    // of scope.
    QTemporaryDir otherSide(QStringLiteral("/dev/shm/hourmark-move-XXXXXX"));
    ASSERT_TRUE(otherSide.isValid());

    folder(QStringLiteral("tree/sub"));
    file(QStringLiteral("tree/sub/file.txt"), "travelling");
    FolderItem tree = scratch.child(QStringLiteral("tree"));
    // On success tree's path is updated to its new place.
    EXPECT_TRUE(tree.moveTo(FolderItem(otherSide.path())));
    EXPECT_EQ(tree.path(), otherSide.path() + QStringLiteral("/tree"));
    EXPECT_EQ(readFile(tree.path() + QStringLiteral("/sub/file.txt")), QByteArray("travelling"));
    // The original tree is gone once the move has succeeded.
    EXPECT_FALSE(scratch.child(QStringLiteral("tree")).exists());
}

} // namespace

/*
 * Exercises the folder-item helpers against real files in a scratch folder: swapping two files'
 * contents, recursive deletion, splitting names, finding a file by suffix, emptiness, path IDs,
 * moves that avoid name clashes, moving to the trash, and shell quoting. Each test builds its
 * files through the fixture's file and folder helpers, which write below scratch and return the
 * matching child item. It then checks results by reading bytes back or by listing names. Failures
 * are checked through levelOf, which turns a thrown OVException into its level and message, so
 * tests compare plain values instead of writing try blocks.
 */
#include "core/FolderItemExtras.h"
#include "core/OVException.h"
#include "core/OVFolderItemExtensions.h"
#include "platform/RuntimeException.h"
#include "platform/Trash.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::FolderItem;
using testsupport::readFile;
using namespace OVFolderItemExtensions;

namespace {

// gtest constructs one fixture per test, so each test gets its own scratch item, made through
// makeScratchFolder with the name files.
class FileOperationsTest : public ::testing::Test {
protected:
    FolderItem scratch = FolderItem(testsupport::makeScratchFolder(QStringLiteral("files")));

    // Writes content at the relative path below scratch and returns scratch's child for that same
    // path. A path with a slash, as in outer/inner, is handed whole to child. The tests make the
    // parent folder first.
    FolderItem file(const QString& relative, const QByteArray& content = "data")
    {
        testsupport::writeFile(scratch.path() + QLatin1Char('/') + relative, content);
        return scratch.child(relative);
    }
    // mkpath makes every missing level, so tree/sub yields both folders. The returned item is the
    // deepest one.
    FolderItem folder(const QString& relative)
    {
        QDir().mkpath(scratch.path() + QLatin1Char('/') + relative);
        return scratch.child(relative);
    }
    // Keeps the order in which items() yields the children, and the whole-list comparisons below
    // depend on that order.
    QStringList names(const FolderItem& folder) const
    {
        QStringList result;
        for (const FolderItem& item : folder.items())
            result << item.name();
        return result;
    }
};

// Returns the level of an OVException thrown by call, or 0 when call returns normally, and copies
// the message out when a pointer is given. Exceptions of any other type pass through to the test.
int levelOf(const std::function<void()>& call, QString* message = nullptr)
{
    try {
        call();
    } catch (const OVException& error) {
        if (message)
            *message = error.message();
        return error.level();
    }
    return 0;
}

TEST_F(FileOperationsTest, ExchangeSwapsTheContentsOfTwoFilesInPlace)
{
    const FolderItem settings = file(QStringLiteral("Settings.xpref"), "old");
    const FolderItem written = file(QStringLiteral("Settings.xpref.new"), "new");
    // With bludgeon false the bytes trade places while each item keeps its path, so settings ends
    // up holding what was written beside it.
    ExchangeWith(settings, written, false);
    EXPECT_EQ(readFile(settings.path()), QByteArray("new"));
    EXPECT_EQ(readFile(written.path()), QByteArray("old"));
}

TEST_F(FileOperationsTest, ExchangeOfAMissingFileIsADeveloperErrorEvenWithBludgeon)
{
    const FolderItem settings = file(QStringLiteral("Settings.xpref"), "old");
    // Both bludgeon values must reject a missing partner with level 5 and the same message, and
    // the existing file must be unchanged afterwards.
    for (const bool bludgeon : {false, true}) {
        QString message;
        EXPECT_EQ(levelOf([&] { ExchangeWith(settings, scratch.child(QStringLiteral("absent")), bludgeon); },
                          &message),
                  5);
        EXPECT_EQ(message, QStringLiteral(
                               "OVFolderItemExtensions.ExchangeWith: both files to be exchanged must exist"));
    }
    EXPECT_EQ(readFile(settings.path()), QByteArray("old"));
}

// Two file systems cannot exchange atomically: with bludgeon the swap goes by moves.
TEST_F(FileOperationsTest, AcrossFileSystemsOnlyTheBludgeonSwaps)
{
    struct stat here {
    }, there{};
    // The test only makes sense when /dev/shm exists and reports a different st_dev from scratch,
    // meaning the two lie on different devices. Otherwise it is skipped.
    if (::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(scratch.path()).constData(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    // QTemporaryDir replaces the XXXXXX with unique characters and removes the folder when
    // otherSide goes out of scope.
    QTemporaryDir otherSide(QStringLiteral("/dev/shm/hourmark-exchange-XXXXXX"));
    const FolderItem local = file(QStringLiteral("local"), "local");
    const FolderItem remote = FolderItem(otherSide.path()).child(QStringLiteral("remote"));
    testsupport::writeFile(remote.path(), "remote");

    QString message;
    // Without bludgeon the cross-device exchange fails at level 5, with the exchangedata() text
    // followed by an error number, and local keeps its own bytes.
    EXPECT_EQ(levelOf([&] { ExchangeWith(local, remote, false); }, &message), 5);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("OVFolderItemExtensions.ExchangeWith: Trouble performing exchangedata(): error #")))
        << qPrintable(message);
    EXPECT_EQ(readFile(local.path()), QByteArray("local"));

    ExchangeWith(local, remote, true);
    EXPECT_EQ(readFile(local.path()), QByteArray("remote"));
    EXPECT_EQ(readFile(remote.path()), QByteArray("local"));
    // After the move-based swap, scratch must hold only local, so any temporary name used during
    // the swap is gone.
    EXPECT_EQ(names(scratch), QStringList{QStringLiteral("local")}) << "no swap file is left behind";
}

TEST_F(FileOperationsTest, TheBludgeonSwapsByMovesAndUndoesAFailedOne)
{
    const FolderItem a = file(QStringLiteral("a.txt"), "first");
    const FolderItem b = file(QStringLiteral("b.txt"), "second");
    BludgeoningExchangeWith(a, b);
    EXPECT_EQ(readFile(a.path()), QByteArray("second"));
    EXPECT_EQ(readFile(b.path()), QByteArray("first"));
    // A swap by moves within one folder must leave exactly the two original names.
    EXPECT_EQ(names(scratch), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    // The other file cannot move into the first's place when that is inside it: the first
    // comes back and nothing is lost.
    const FolderItem outer = folder(QStringLiteral("outer"));
    const FolderItem inner = file(QStringLiteral("outer/inner"), "inner");
    // Swapping a file with the folder that contains it must raise an OVException of some nonzero
    // level. Since levelOf returns 0 on a normal return, a silent success also fails here.
    EXPECT_NE(levelOf([&] { BludgeoningExchangeWith(inner, outer); }), 0);
    EXPECT_EQ(readFile(inner.path()), QByteArray("inner"));
    EXPECT_EQ(names(outer), QStringList{QStringLiteral("inner")});
}

TEST_F(FileOperationsTest, DeleteRecursivelyRemovesLinksButNotWhatTheyPointTo)
{
    const FolderItem elsewhere = folder(QStringLiteral("elsewhere"));
    const FolderItem precious = file(QStringLiteral("elsewhere/precious.txt"));
    const FolderItem tree = folder(QStringLiteral("tree/sub"));
    file(QStringLiteral("tree/sub/file.txt"));
    // Two links to elsewhere, one inside the tree and one at the top, show whether
    // deleteRecursively removes a link itself or follows it into its target.
    QFile::link(elsewhere.path(), scratch.path() + QStringLiteral("/tree/sub/alias"));
    QFile::link(elsewhere.path(), scratch.path() + QStringLiteral("/alias"));

    deleteRecursively(scratch.child(QStringLiteral("alias")));
    deleteRecursively(scratch.child(QStringLiteral("tree")));
    // After both deletions only elsewhere remains, and its file survives, so neither link was
    // followed.
    EXPECT_EQ(names(scratch), QStringList{QStringLiteral("elsewhere")});
    EXPECT_TRUE(precious.exists());

    QString message;
    // A missing item raises level 6. The message holds the shell-escaped path, so the space and
    // parentheses of gone (1) appear with backslashes.
    EXPECT_EQ(levelOf([&] { deleteRecursively(scratch.child(QStringLiteral("gone (1)"))); }, &message), 6);
    EXPECT_EQ(message, QStringLiteral("Unable to delete file ") +
                           FolderItemExtras::BackquoteForShell(scratch.path()) +
                           QStringLiteral("/gone\\ \\(1\\)"));
}

TEST_F(FileOperationsTest, NamePartsSplitAtTheLastDot)
{
    struct Case {
        QString name, extension, shortName;
    };
    // Worked cases of splitting at the last dot: archive.tar.gz gives gz and archive.tar; notes.
    // gives an empty extension; README, with no dot, gives the whole name for both; .profile gives
    // profile and an empty short name.
    const Case cases[] = {
        {QStringLiteral("archive.tar.gz"), QStringLiteral("gz"), QStringLiteral("archive.tar")},
        {QStringLiteral("notes."), QString(), QStringLiteral("notes")},
        {QStringLiteral("README"), QStringLiteral("README"), QStringLiteral("README")},
        {QStringLiteral(".profile"), QStringLiteral("profile"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extension(scratch.child(c.name)), c.extension) << qPrintable(c.name);
        EXPECT_EQ(shortName(scratch.child(c.name)), c.shortName) << qPrintable(c.name);
    }
}

TEST_F(FileOperationsTest, FileEndingWithFindsTheFirstMatchInFolderOrder)
{
    const FolderItem old = folder(QStringLiteral("Old Logs"));
    // The files are written out of name order, and the expected answer for .log.6 is the one that
    // sorts first by name, not the one written first.
    file(QStringLiteral("Old Logs/2008-03-14 09-05-02.log.2"));
    file(QStringLiteral("Old Logs/2008-03-13 10-00-00.log.6"));
    file(QStringLiteral("Old Logs/2008-03-12 10-00-00.log.6"));

    EXPECT_EQ(FileEndingWith(old, QStringLiteral(".log.6"))->name(),
              QStringLiteral("2008-03-12 10-00-00.log.6"));
    EXPECT_EQ(FileEndingWith(old, QStringLiteral(".log.2"))->name(),
              QStringLiteral("2008-03-14 09-05-02.log.2"));
    // No name ends in .log alone, since each carries a trailing number. Asking a plain file item
    // instead of a folder also yields nothing, even though its own name ends in 6.
    EXPECT_FALSE(FileEndingWith(old, QStringLiteral(".log")).has_value());
    EXPECT_FALSE(FileEndingWith(old.child(QStringLiteral("2008-03-12 10-00-00.log.6")), QStringLiteral("6"))
                     .has_value());
}

TEST_F(FileOperationsTest, AFolderHoldingOnlyDSStoreIsEmpty)
{
    const FolderItem publisher = folder(QStringLiteral("Orvelle Media"));
    EXPECT_TRUE(isEmpty(publisher));
    file(QStringLiteral("Orvelle Media/.DS_Store"));
    // A folder whose only item is .DS_Store still counts as empty; a subfolder makes it non-empty.
    EXPECT_TRUE(isEmpty(publisher));
    folder(QStringLiteral("Orvelle Media/Other App"));
    EXPECT_FALSE(isEmpty(publisher));
}

TEST_F(FileOperationsTest, TheFileIDIsThePosixPathBothWays)
{
    const FolderItem report = scratch.child(QStringLiteral("My Report.txt"));
    EXPECT_EQ(fileID(report), report.path());
    // The ID is the item's path, and turning that ID back gives an item with the same path, so the
    // round trip loses nothing.
    EXPECT_EQ(GetFolderitemFromFileID(fileID(report))->path(), report.path());
}

TEST_F(FileOperationsTest, MoveFileSafelyNumbersItsCopiesAndNeverOverwrites)
{
    const FolderItem into = folder(QStringLiteral("into"));
    file(QStringLiteral("into/Report.txt"), "first");
    file(QStringLiteral("into/Report copy.txt"), "second");

    // With Report.txt and Report copy.txt both taken, the incoming file becomes Report copy 2.txt.
    // The two existing files keep their content and the source leaves scratch.
    const auto moved = MoveFileSafelyTo(file(QStringLiteral("Report.txt"), "third"), into);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->name(), QStringLiteral("Report copy 2.txt"));
    EXPECT_EQ(readFile(moved->path()), QByteArray("third"));
    EXPECT_EQ(readFile(into.path() + QStringLiteral("/Report.txt")), QByteArray("first"));
    EXPECT_FALSE(scratch.child(QStringLiteral("Report.txt")).exists());

    const FolderItem empty = folder(QStringLiteral("empty"));
    // When nothing clashes in the destination, the file keeps its own name.
    EXPECT_EQ(MoveFileSafelyTo(file(QStringLiteral("Report.txt")), empty)->name(),
              QStringLiteral("Report.txt"));
}

TEST_F(FileOperationsTest, MoveFileSafelyCleansTheNewName)
{
    const FolderItem into = folder(QStringLiteral("into"));
    // Colon, slash and backslash in the requested name each become a hyphen. The second move under
    // the same cleaned name clashes and gets the copy suffix.
    EXPECT_EQ(MoveFileSafelyTo(file(QStringLiteral("x")), into, QStringLiteral("a:b/c\\d"))->name(),
              QStringLiteral("a-b-c-d"));
    EXPECT_EQ(MoveFileSafelyTo(file(QStringLiteral("y")), into, QStringLiteral("a:b/c\\d"))->name(),
              QStringLiteral("a-b-c-d copy"));
    // A destination folder that does not exist makes the move return no value rather than throw.
    EXPECT_FALSE(MoveFileSafelyTo(file(QStringLiteral("z")), scratch.child(QStringLiteral("no such folder")))
                     .has_value());
}

TEST_F(FileOperationsTest, MoveFileSafelyThatFailsLeavesTheSourceUnderItsOwnName)
{
    folder(QStringLiteral("into"));
    const FolderItem notAFolder = file(QStringLiteral("plain"), "a file, not a folder");
    // Each case is a destination that cannot take the file: a missing folder, or a plain file in a
    // folder's place, with or without a new name.
    const struct {
        const char* what;
        FolderItem destination;
        QString newName;
    } cases[] = {
        {"missing folder, new name", scratch.child(QStringLiteral("no such folder")),
         QStringLiteral("Renamed.txt")},
        {"a file for a folder", notAFolder, QString()},
        {"a file for a folder, new name", notAFolder, QStringLiteral("Other.txt")},
    };
    for (const auto& c : cases) {
        // Report.txt is written afresh in each pass. The check then requires it to keep its bytes
        // and name, with scratch holding exactly the three starting entries.
        const FolderItem source = file(QStringLiteral("Report.txt"), "mine");
        EXPECT_FALSE(MoveFileSafelyTo(source, c.destination, c.newName).has_value()) << c.what;
        EXPECT_EQ(readFile(source.path()), QByteArray("mine")) << c.what;
        EXPECT_EQ(names(scratch), QStringList({QStringLiteral("Report.txt"), QStringLiteral("into"),
                                               QStringLiteral("plain")}))
            << c.what;
    }
}

// The move goes straight to the new name, whatever lies beside the original; a folder
// holding what cannot be copied (a pipe) moves whole within one file system.
TEST_F(FileOperationsTest, MoveFileSafelyMovesStraightToTheNewName)
{
    const FolderItem into = folder(QStringLiteral("into"));
    // A file named Taken beside the original would clash with a rename of Settings in place.
    // Success therefore shows the move went straight into into under the new name.
    file(QStringLiteral("Taken"), "would block a rename in place");
    const FolderItem settings = folder(QStringLiteral("Settings"));
    file(QStringLiteral("Settings/a.xpref"), "keep me");
    // mkfifo with mode 0600 makes a named pipe inside Settings, and the test stops here if that
    // fails. The pipe cannot be copied as a file, so success shows the folder moved whole.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings.path() + QStringLiteral("/b-pipe")).constData(), 0600), 0);

    const auto moved = MoveFileSafelyTo(settings, into, QStringLiteral("Taken"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->name(), QStringLiteral("Taken"));
    EXPECT_EQ(readFile(moved->path() + QStringLiteral("/a.xpref")), QByteArray("keep me"));
    EXPECT_TRUE(moved->child(QStringLiteral("b-pipe")).exists());
    EXPECT_FALSE(settings.exists());
    // The unrelated Taken file in scratch is left with its own bytes.
    EXPECT_EQ(readFile(scratch.child(QStringLiteral("Taken")).path()),
              QByteArray("would block a rename in place"));
}

TEST_F(FileOperationsTest, TrashThisFileMovesItIntoTheUsersTrash)
{
    const FolderItem holder = folder(QStringLiteral("Old Hourmark Settings"));
    file(QStringLiteral("Old Hourmark Settings/Read Me.txt"), "read me");
    // TrashThisFile returns the item as it now lies in the trash's files folder, with its contents
    // still inside.
    const FolderItem trashed = TrashThisFile(holder);
    EXPECT_FALSE(holder.exists());
    EXPECT_EQ(trashed.parent()->path(), platform::Trash::filesFolder().path());
    EXPECT_EQ(readFile(trashed.path() + QStringLiteral("/Read Me.txt")), QByteArray("read me"));

    // A second holder of the same name does not replace the first one in the Trash.
    folder(QStringLiteral("Old Hourmark Settings"));
    // A second folder of the same name lands at a different trash path, and the first trashed
    // folder's file is still there.
    const FolderItem second = TrashThisFile(scratch.child(QStringLiteral("Old Hourmark Settings")));
    EXPECT_NE(second.path(), trashed.path());
    EXPECT_TRUE(trashed.child(QStringLiteral("Read Me.txt")).exists());
}

TEST_F(FileOperationsTest, ShellSafePathsEscapeEverythingButLettersDigitsSlashesAndDots)
{
    // Worked escapes: /a/b.c is unchanged; a space or parenthesis gets a backslash; an apostrophe,
    // a newline and a dollar sign are each preceded by one.
    EXPECT_EQ(FolderItemExtras::BackquoteForShell(QStringLiteral("/a/b.c")), QStringLiteral("/a/b.c"));
    EXPECT_EQ(FolderItemExtras::BackquoteForShell(QStringLiteral("/Users/me/My File (1).txt")),
              QStringLiteral("/Users/me/My\\ File\\ \\(1\\).txt"));
    EXPECT_EQ(FolderItemExtras::BackquoteForShell(QStringLiteral("it's\n$x")),
              QStringLiteral("it\\'s\\\n\\$x"));

    // Not Yet.txt does not exist, but its parent does, so PosixPath still gives its path.
    // ShellSafePath is the escaped parent followed by the escaped name.
    const FolderItem notYet = scratch.child(QStringLiteral("Not Yet.txt"));
    EXPECT_EQ(FolderItemExtras::PosixPath(notYet), notYet.path());
    EXPECT_EQ(FolderItemExtras::ShellSafePath(notYet),
              FolderItemExtras::BackquoteForShell(scratch.path()) + QStringLiteral("/Not\\ Yet.txt"));
    // When the parent folder is missing as well, PosixPath throws NilObjectException instead of
    // returning a path.
    EXPECT_THROW(FolderItemExtras::PosixPath(scratch.child(QStringLiteral("no folder/file"))),
                 platform::NilObjectException);
}

} // namespace

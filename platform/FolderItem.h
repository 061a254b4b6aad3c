#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace platform {

// A file or folder named by its POSIX path, whether or not it exists. Symbolic links are
// never followed: a link is an item of its own (an "alias"), never the folder it points to,
// so walking, deleting and copying a folder never leaves it through a link.
//
// Operations that change the file system answer whether they succeeded and keep the
// errno of the last failure in lastErrorCode() (0 after a success).
class FolderItem final {
public:
    // The path is made absolute against the working folder and cleaned ("a//b/../c" is
    // "a/c"); an empty path names the working folder.
    explicit FolderItem(const QString& path);

    // The POSIX path: absolute, without a trailing "/" except for the root.
    const QString& path() const { return m_path; }
    // The last component of the path; empty for the root.
    QString name() const;
    FolderItem child(const QString& name) const;
    // Nil for the root.
    std::optional<FolderItem> parent() const;

    // True for anything at the path, a dangling link included.
    bool exists() const;
    // A real folder; a link to a folder is not one.
    bool isFolder() const;
    // A folder or a link that leads to one: where a user keeps a folder of ours elsewhere
    // and links it into place, files are put into it through the link.
    bool isFolderOrLinkToFolder() const;
    bool isAlias() const;
    // The byte length of a plain file; 0 for anything else or nothing.
    qint64 length() const;
    // Local times, each its instant exactly (DateText::heldMoment); invalid when nothing is there. Where the
    // file system keeps no birth time, the creation date is the earlier of the modification and status-change
    // times.
    QDateTime creationDate() const;
    QDateTime modificationDate() const;
    // When the system last changed the item or what it knows of it, on its own clock: no call
    // can set it.
    QDateTime statusChangeDate() const;
    bool setModificationDate(const QDateTime& when) const;

    // The items of a folder, in its order (by name, byte-wise); none for anything else.
    QList<FolderItem> items() const;
    int count() const;
    // Items are numbered from 1 to count(); a number outside raises OutOfBoundsException.
    FolderItem item(int number) const;

    // Makes the folder (one level). An existing folder counts as success.
    bool createAsFolder() const;
    // Deletes a file, a link or an empty folder.
    bool remove() const;
    // Deletes the item and, for a folder, everything in it, last item first; links are
    // deleted, not followed. Stops at the first item that cannot be deleted, which is
    // then named in failedItem; what was deleted stays deleted.
    bool removeTree(std::optional<FolderItem>* failedItem = nullptr) const;
    // Renames the item within its folder; an existing item of the new name is never
    // replaced. Afterwards this item names the renamed file.
    bool rename(const QString& newName);
    // Moves the item into the destination when that is a folder, else to the destination's
    // path; an existing item is never replaced. Across file systems the item is copied,
    // the copy checked and only then the original deleted (when that deletion stops
    // half-way, the move fails and the complete copy stays). Afterwards this item names the
    // moved file.
    bool moveTo(const FolderItem& destination);
    // Copies a file, or a folder with everything in it (links as links), into the
    // destination when that is a folder, else to the destination's path; an existing item
    // is never replaced. Succeeds only when the copy is complete: every item there, with
    // the lengths of the originals. A failed copy leaves nothing behind.
    bool copyTo(const FolderItem& destination) const;

    int lastErrorCode() const { return m_lastError; }

    // The name a copy takes beside an item of the same name: the name itself for 0, then
    // "<base> copy<.ext>", "<base> copy 2<.ext>", "<base> copy 3<.ext>"..., the extension being
    // what follows the name's last ".".
    static QString copyName(const QString& name, int copy);

    // Two items are equal when they name the same path.
    bool operator==(const FolderItem& other) const { return m_path == other.m_path; }

private:
    FolderItem targetIn(const FolderItem& destination) const;
    bool succeed() const;
    bool fail(int error) const;

    QString m_path;
    // A report on the last operation, not part of the item's value.
    mutable int m_lastError = 0;
};

} // namespace platform

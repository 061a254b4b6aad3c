/*
 * Implements FolderItem over POSIX calls on the path encoded with QFile::encodeName, reading the
 * item anew on every query, mostly with lstat. Operations that change or set something end in
 * succeed() or fail(), which keep the last errno for lastErrorCode(). Moves and renames first try
 * an atomic no-replace rename. Across file systems (EXDEV), moveTo falls back on copyTo: the
 * recursive copyItem writes the tree, sameShape checks it, and only then does removeTree delete
 * the original. A copy that fails removes what it wrote.
 */
#include "platform/FolderItem.h"

#include "platform/DateText.h"
#include "platform/RuntimeException.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool lstatOf(const QString& path, struct stat& info)
{
    return ::lstat(native(path).constData(), &info) == 0;
}

QDateTime fromTimestamp(qint64 seconds, qint64 nanoseconds)
{
    // heldMoment takes milliseconds, so 5 s and 250,000,000 ns give 5250 ms, and anything below a
    // millisecond is dropped.
    return DateText::heldMoment(seconds * 1000 + nanoseconds / 1000000);
}

// rename(2) replaces an existing target silently; the framework's moves never do. Where
// the file system cannot refuse atomically, a look first has to do.
int renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    // With RENAME_NOREPLACE the kernel refuses an existing target with EEXIST in the same step as
    // the rename.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only the three answers meaning the flag or call is unavailable fall through to the
    // look-then-rename path. Any other errno, EEXIST included, is returned unchanged.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat info {};
    // lstat rather than stat, so a dangling link at the target still counts as taken.
    if (::lstat(target.constData(), &info) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int writeAll(int fd, const char* data, ssize_t size)
{
    // write may take fewer bytes than asked. The loop advances past what was written, retries
    // calls interrupted by a signal, and stops at the first other error.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int copyPlainFile(const QString& from, const QString& to, const struct stat& info)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out =
        ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    std::array<char, 65536> buffer{};
    for (;;) {
        // A read of 0 is end of file and ends the loop with no error. A negative result other than
        // EINTR keeps its errno and also ends it.
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        if ((error = writeAll(out, buffer.data(), got)) != 0)
            break;
    }
    // The copy keeps the original's dates, as a copy made in a file manager does.
    const std::array<struct timespec, 2> times{info.st_atim, info.st_mtim};
    ::futimens(out, times.data());
    // A failed close is reported only when nothing failed earlier, so the first error wins.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    return error;
}

int copyItem(const FolderItem& from, const FolderItem& to)
{
    struct stat info {};
    if (!lstatOf(from.path(), info))
        return errno;
    if (S_ISLNK(info.st_mode)) {
        // st_size of a link is the length of its target text. readlink writes no terminating zero,
        // so the array is cut to the length it returns.
        QByteArray link(static_cast<qsizetype>(info.st_size) + 1, '\0');
        const ssize_t size =
            ::readlink(native(from.path()).constData(), link.data(), static_cast<size_t>(link.size()));
        if (size < 0)
            return errno;
        link.truncate(size);
        return ::symlink(link.constData(), native(to.path()).constData()) == 0 ? 0 : errno;
    }
    if (S_ISDIR(info.st_mode)) {
        // S_IRWXU is added so the copy of a read-only folder can still be filled; the chmod after
        // the loop sets the original bits.
        if (::mkdir(native(to.path()).constData(), (info.st_mode & 07777) | S_IRWXU) != 0)
            return errno;
        for (const FolderItem& item : from.items()) {
            // The first item that fails ends the copy with its errno; what was already copied is
            // left for copyTo to remove.
            if (const int error = copyItem(item, to.child(item.name())))
                return error;
        }
        ::chmod(native(to.path()).constData(), info.st_mode & 07777);
        return 0;
    }
    if (S_ISREG(info.st_mode))
        return copyPlainFile(from.path(), to.path(), info);
    // Devices, sockets and pipes are not copied; ENOTSUP makes copyTo fail.
    return ENOTSUP;
}

// The check before an original may go: the same names, kinds and lengths all the way down.
bool sameShape(const FolderItem& original, const FolderItem& copy)
{
    // length() is 0 for anything but a plain file, so only plain files are compared by size.
    if (!copy.exists() || original.isFolder() != copy.isFolder() || original.isAlias() != copy.isAlias() ||
        original.length() != copy.length())
        return false;
    if (!original.isFolder())
        return true;
    const QList<FolderItem> items = original.items();
    // A copy with extra or missing items fails here, before any child is compared.
    if (items.size() != copy.count())
        return false;
    return std::all_of(items.cbegin(), items.cend(),
                       [&copy](const FolderItem& item) { return sameShape(item, copy.child(item.name())); });
}

} // namespace

// With the working folder /home/u, "a//b/../c" becomes "/home/u/a/c".
FolderItem::FolderItem(const QString& path) : m_path(QDir::cleanPath(QDir::current().absoluteFilePath(path)))
{
}

QString FolderItem::name() const
{
    if (m_path == QLatin1String("/"))
        return {};
    // For "/a/b" the last slash is at index 2, which gives "b".
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

FolderItem FolderItem::child(const QString& name) const
{
    return FolderItem(m_path + QLatin1Char('/') + name);
}

std::optional<FolderItem> FolderItem::parent() const
{
    if (m_path == QLatin1String("/"))
        return std::nullopt;
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0 means the parent is the root: "/a" gives "/".
    return FolderItem(slash == 0 ? QStringLiteral("/") : m_path.left(slash));
}

bool FolderItem::exists() const
{
    struct stat info {};
    return lstatOf(m_path, info);
}

bool FolderItem::isFolder() const
{
    struct stat info {};
    return lstatOf(m_path, info) && S_ISDIR(info.st_mode);
}

bool FolderItem::isFolderOrLinkToFolder() const
{
    struct stat info {};
    // stat follows links, unlike lstatOf, so a link to a folder answers true and a dangling link
    // answers false.
    return ::stat(native(m_path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FolderItem::isAlias() const
{
    struct stat info {};
    return lstatOf(m_path, info) && S_ISLNK(info.st_mode);
}

qint64 FolderItem::length() const
{
    struct stat info {};
    if (!lstatOf(m_path, info) || !S_ISREG(info.st_mode))
        return 0;
    return info.st_size;
}

QDateTime FolderItem::creationDate() const
{
    struct statx info {};
    // AT_SYMLINK_NOFOLLOW reports on a link itself. A file system without birth times leaves
    // STATX_BTIME out of stx_mask.
    if (::statx(AT_FDCWD, native(m_path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_BTIME | STATX_MTIME | STATX_CTIME, &info) != 0)
        return {};
    if (info.stx_mask & STATX_BTIME)
        return fromTimestamp(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    // Only whole seconds are compared; when the seconds are equal, the modification time is taken.
    const auto& earlier = info.stx_mtime.tv_sec <= info.stx_ctime.tv_sec ? info.stx_mtime : info.stx_ctime;
    return fromTimestamp(earlier.tv_sec, earlier.tv_nsec);
}

QDateTime FolderItem::modificationDate() const
{
    struct stat info {};
    if (!lstatOf(m_path, info))
        return {};
    return fromTimestamp(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

QDateTime FolderItem::statusChangeDate() const
{
    struct stat info {};
    if (!lstatOf(m_path, info))
        return {};
    return fromTimestamp(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
}

bool FolderItem::setModificationDate(const QDateTime& when) const
{
    const qint64 ms = when.toMSecsSinceEpoch();
    // UTIME_OMIT leaves the access time as it is. For example, 1500 ms becomes 1 s and 500,000,000
    // ns.
    const std::array<struct timespec, 2> times{timespec{0, UTIME_OMIT},
                                               timespec{ms / 1000, (ms % 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, native(m_path).constData(), times.data(), AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno);
    return succeed();
}

QList<FolderItem> FolderItem::items() const
{
    if (!isFolder())
        return {};
    // Hidden and System bring in dot files and special files as well. "." and ".." are left out.
    QStringList names = QDir(m_path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Sorting makes the order independent of the order the directory returns.
    std::sort(names.begin(), names.end());
    QList<FolderItem> result;
    result.reserve(names.size());
    for (const QString& name : std::as_const(names))
        result.append(child(name));
    return result;
}

int FolderItem::count() const
{
    // Each call lists the folder anew, as item() does, so numbers can shift while the folder
    // changes.
    return static_cast<int>(items().size());
}

FolderItem FolderItem::item(int number) const
{
    const QList<FolderItem> all = items();
    // With 3 items, numbers 1 to 3 map to indexes 0 to 2; both 0 and 4 raise.
    if (number < 1 || number > all.size())
        throw OutOfBoundsException(QStringLiteral("item %1 of %2").arg(number).arg(m_path));
    return all.at(number - 1);
}

bool FolderItem::createAsFolder() const
{
    // Mode 0777 is narrowed by the process umask.
    if (::mkdir(native(m_path).constData(), 0777) == 0)
        return succeed();
    // An EEXIST caused by a file or link at the path stays a failure; only a real folder counts.
    if (errno == EEXIST && isFolder())
        return succeed();
    return fail(errno);
}

bool FolderItem::remove() const
{
    struct stat info {};
    if (!lstatOf(m_path, info))
        return fail(errno);
    const int result =
        S_ISDIR(info.st_mode) ? ::rmdir(native(m_path).constData()) : ::unlink(native(m_path).constData());
    return result == 0 ? succeed() : fail(errno);
}

bool FolderItem::removeTree(std::optional<FolderItem>* failedItem) const
{
    if (isFolder()) {
        const QList<FolderItem> all = items();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (!it->removeTree(failedItem))
                return fail(it->lastErrorCode());
        }
    }
    if (remove())
        return true;
    // Only the item whose own remove failed sets this; its parents return above without touching
    // it.
    if (failedItem)
        *failedItem = *this;
    return false;
}

bool FolderItem::rename(const QString& newName)
{
    // A name with "/" would leave the folder, and "." or ".." name the folder itself or its
    // parent.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName == QLatin1String(".") ||
        newName == QLatin1String(".."))
        return fail(EINVAL);
    const std::optional<FolderItem> folder = parent();
    // Only the root has no parent.
    if (!folder)
        return fail(EBUSY);
    const FolderItem target = folder->child(newName);
    // Without this check, renaming to the same name would be refused, since the item itself is an
    // existing target.
    if (target == *this)
        return succeed();
    if (const int error = renameWithoutReplacing(m_path, target.m_path))
        return fail(error);
    // The path changes only after the rename succeeded, so a failure leaves this item naming the
    // untouched original.
    m_path = target.m_path;
    return succeed();
}

bool FolderItem::moveTo(const FolderItem& destination)
{
    const FolderItem target = targetIn(destination);
    const int error = renameWithoutReplacing(m_path, target.m_path);
    if (error == 0) {
        m_path = target.m_path;
        return succeed();
    }
    // EXDEV means the paths lie on different file systems, where rename cannot work.
    if (error != EXDEV)
        return fail(error);
    if (!copyTo(target))
        return false;
    // When removal stops half-way, the move fails with removeTree's error, and this item still
    // names the original.
    if (!removeTree())
        return false;
    m_path = target.m_path;
    return succeed();
}

bool FolderItem::copyTo(const FolderItem& destination) const
{
    const FolderItem target = targetIn(destination);
    // Checked before the source, so an occupied target answers EEXIST even when the source is
    // missing.
    if (target.exists())
        return fail(EEXIST);
    if (!exists())
        return fail(ENOENT);
    int error = copyItem(*this, target);
    // A copy that reported no error but differs in shape counts as EIO.
    if (error == 0 && !sameShape(*this, target))
        error = EIO;
    if (error == 0)
        return succeed();
    // The target was absent at the check above, so this deletes what the copy wrote. Its own
    // result is ignored, and the copy's error is what is reported.
    target.removeTree();
    return fail(error);
}

QString FolderItem::copyName(const QString& name, int copy)
{
    if (copy <= 0)
        return name;
    // copyName("notes.txt", 2) gives "notes copy 2.txt", and copyName("notes", 1) gives "notes
    // copy".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return base + (copy == 1 ? QStringLiteral(" copy") : QStringLiteral(" copy %1").arg(copy)) + extension;
}

FolderItem FolderItem::targetIn(const FolderItem& destination) const
{
    // isFolder does not follow links, so a link to a folder as destination is taken as the target
    // path itself.
    return destination.isFolder() ? destination.child(name()) : destination;
}

bool FolderItem::succeed() const
{
    // Every success clears the error, so lastErrorCode() reads 0 after it.
    m_lastError = 0;
    return true;
}

bool FolderItem::fail(int error) const
{
    m_lastError = error;
    return false;
}

} // namespace platform

#include "platform/SafeFile.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFileHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::SafeFile {

namespace {

FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}

bool injected(Step step, const QString& path)
{
    const auto& hook = faultHook();
    return hook && hook(step, path);
}

QString stepText(Step step)
{
    switch (step) {
    case Step::Open:
        return localized("SafeFile.kOpenFailed", "could not create a temporary file in \\1: \\2");
    case Step::Write:
        return localized("SafeFile.kWriteFailed", "could not write a temporary file in \\1: \\2");
    case Step::Commit:
        break;
    }
    return localized("SafeFile.kCommitFailed", "could not put the new file in place in \\1: \\2");
}

[[noreturn]] void raiseWith(const QString& message, const QString& place, const QString& reason)
{
    throw IOException(fillBlanks(message, {place, reason}));
}

[[noreturn]] void fail(Step step, const QString& path, const QString& reason)
{
    raiseWith(stepText(step), QFileInfo(path).absolutePath(), reason);
}

QString injectedReason()
{
    return localized("SafeFile.kInjectedFault", "injected fault");
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

[[noreturn]] void refuseLink(const QString& path, const QString& reason)
{
    raiseWith(localized("SafeFile.kLinkRefused", "will not write through the symbolic link \\1: \\2"),
              QFileInfo(path).absoluteFilePath(), reason);
}

// The file a write replaces: where a symbolic link points, so that the link stays a link. In
// a shared sticky folder (/tmp) anyone may plant a link under the name the user is about to
// write, so a link is followed only as the kernel's protected-symlinks rule would: every link
// on the way must be the user's own, and the way must end at a file that exists. A link that
// leads nowhere never makes a file appear at its target.
QString finalPath(const QString& path)
{
    // As many links as the kernel follows before it gives up with ELOOP.
    constexpr int kMostLinks = 40;
    QString current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat status {};
        if (::lstat(QFile::encodeName(current).constData(), &status) != 0) {
            if (links == 0)
                return path;
            refuseLink(path, localized("SafeFile.kLinkLeadsNowhere", "it leads to no file"));
        }
        if (!S_ISLNK(status.st_mode)) {
            if (links == 0)
                return path;
            // A link to a device or a pipe would take the new file's place in /dev, or hang.
            if (!S_ISREG(status.st_mode))
                refuseLink(path, SafeFileHandle::notAFileCause(current));
            return QFileInfo(current).canonicalFilePath();
        }
        if (status.st_uid != ::geteuid())
            refuseLink(path, localized("SafeFile.kLinkNotOwned", "it belongs to another user"));
        current = QFileInfo(current).symLinkTarget();
    }
    refuseLink(path, systemReason(ELOOP));
}

// The temporary file beside the target. Until it is renamed into place, going out of scope
// closes and deletes it, so every way out of a failed write leaves the folder as it was.
class TemporaryFile final {
public:
    // Raises when the folder refuses a new file.
    explicit TemporaryFile(const QString& target)
    {
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            // A short name, so that a target whose own name is near the limit still gets one.
            const QString name = QStringLiteral(".%1.%2.tmp")
                                     .arg(info.fileName().left(32))
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            m_path = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name);
            // 0666 before the umask, as any new file of the user's; an existing target's own
            // mode is copied below.
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            fail(Step::Open, target, systemReason(errno));
        struct stat old {};
        if (::stat(QFile::encodeName(target).constData(), &old) == 0)
            ::fchmod(m_fd, old.st_mode & 07777);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Every byte, or the system's error: a write that stops short (a full disk, the file-size
    // limit) is a failure, never a shorter file.
    int writeAll(const char* data, qint64 size)
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t written = ::write(m_fd, data + done, static_cast<size_t>(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return ENOSPC;
            done += written;
        }
        return 0;
    }

    // The bytes on the disk before the file may take the target's name; a close that reports
    // a late write error counts as a failed write.
    int syncAndClose()
    {
        if (::fsync(m_fd) != 0)
            return errno;
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    int renameTo(const QString& target)
    {
        if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0)
            return errno;
        m_renamed = true;
        return 0;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

// Makes the rename itself durable. The new bytes are already in place and synced when this
// runs, so a folder that cannot be synced (some file systems refuse it) is no failure of the
// write: reporting one would say the old file was kept when it was not.
void syncFolder(const QString& target)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ReadBytes read(const QString& path, qint64 maxBytes)
{
    ReadBytes result;
    SafeFileHandle file(path, O_RDONLY);
    if (!file.isOpen()) {
        result.cause = file.cause();
        return result;
    }
    // One byte past the bound tells a file that holds more from one that holds just as much.
    result.bytes.resize(maxBytes + 1);
    qint64 got = 0;
    while (got <= maxBytes) {
        const ssize_t part =
            ::read(file.fd(), result.bytes.data() + got, static_cast<size_t>(maxBytes + 1 - got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0) {
            result.cause = systemReason(errno);
            result.bytes.clear();
            return result;
        }
        if (part == 0)
            break;
        got += part;
    }
    result.whole = got <= maxBytes;
    result.bytes.truncate(std::min(got, maxBytes));
    return result;
}

QString tooLarge(qint64 maxBytes)
{
    return fillBlanks(localized("SafeFile.kTooLarge", "it is larger than \\1 bytes"),
                      {QString::number(maxBytes)});
}

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

void write(const QString& path, const QByteArray& content)
{
    const QString target = finalPath(path);
    if (injected(Step::Open, path))
        fail(Step::Open, target, injectedReason());
    TemporaryFile file(target);

    if (injected(Step::Write, path)) {
        file.writeAll(content.constData(), content.size() / 2);
        fail(Step::Write, target, injectedReason());
    }
    if (const int error = file.writeAll(content.constData(), content.size()))
        fail(Step::Write, target, systemReason(error));
    if (const int error = file.syncAndClose())
        fail(Step::Write, target, systemReason(error));

    if (injected(Step::Commit, path))
        fail(Step::Commit, target, injectedReason());
    if (const int error = file.renameTo(target))
        fail(Step::Commit, target, systemReason(error));
    syncFolder(target);
}

void remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return;
        raiseWith(localized("SafeFile.kRemoveFailed", "could not remove \\1: \\2"),
                  QFileInfo(path).absoluteFilePath(), systemReason(error));
    }
    syncFolder(path);
}

} // namespace platform::SafeFile

#include "platform/SafeFileHandle.h"

#include "platform/LocalizedText.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString kindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return localized("SafeFile.kAFolder", "a folder");
    if (S_ISFIFO(mode))
        return localized("SafeFile.kANamedPipe", "a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return localized("SafeFile.kADevice", "a device");
    if (S_ISSOCK(mode))
        return localized("SafeFile.kASocket", "a socket");
    return localized("SafeFile.kNoRegularFile", "no regular file");
}

// "it is a named pipe", or "it is a link to a named pipe" when the path itself is a link.
QString causeFor(mode_t mode, bool throughLink)
{
    return fillBlanks(throughLink ? localized("SafeFile.kIsALinkTo", "it is a link to \\1")
                                  : localized("SafeFile.kIs", "it is \\1"),
                      {kindText(mode)});
}

SafeFileHandle::FaultHook& faultHook()
{
    static SafeFileHandle::FaultHook hook;
    return hook;
}

bool isLink(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

SafeFileHandle::SafeFileHandle(const QString& path, int flags, int mode)
{
    const QByteArray native = QFile::encodeName(path);
    const int injected = faultHook() ? faultHook()(path, flags) : 0;
    const int fd = injected != 0 ? -1 : ::open(native.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        m_error = injected != 0 ? injected : errno;
        // A pipe opened for writing with nobody reading fails (ENXIO) instead of waiting; what
        // the user has to hear is what stands there.
        const QString kind = notAFileCause(path);
        m_cause = kind.isEmpty() || m_error == ENOENT ? qt_error_string(m_error) : kind;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        m_error = errno;
        m_cause = qt_error_string(m_error);
        ::close(fd);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_cause = causeFor(info.st_mode, isLink(native));
        ::close(fd);
        return;
    }
    // Reads and writes of a regular file never wait anyway; the flag only served the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
}

SafeFileHandle::~SafeFileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SafeFileHandle::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void SafeFileHandle::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

QString SafeFileHandle::notAFileCause(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return {};
    const bool link = S_ISLNK(info.st_mode);
    if (link && ::stat(native.constData(), &info) != 0)
        return localized("SafeFile.kLeadsNowhere", "it is a link that leads nowhere");
    if (S_ISREG(info.st_mode))
        return {};
    return causeFor(info.st_mode, link);
}

} // namespace platform

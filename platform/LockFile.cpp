#include "platform/LockFile.h"

#include "platform/RuntimeException.h"
#include "platform/SafeFileHandle.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& cause)
{
    throw IOException(QStringLiteral("Cannot %1 %2: %3").arg(what, path, cause));
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    fail(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// An open file descriptor that closes itself unless it is handed on.
class Descriptor final {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// True while the path still names the file open at fd: it was not deleted or replaced
// between opening it and locking it.
bool stillAtPath(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

constexpr int kAttempts = 20;

// A marker file says a few lines at most; anything past this is no marker's.
constexpr qint64 kLargestContent = 64 * 1024;

// Copies what the file open at from says into the one open at to.
void copyContent(int from, int to, const QString& path)
{
    QByteArray content(kLargestContent, Qt::Uninitialized);
    qint64 read = 0;
    while (read < kLargestContent) {
        const ssize_t got = ::pread(from, content.data() + read, size_t(kLargestContent - read), off_t(read));
        if (got < 0)
            fail(QStringLiteral("read"), path, errno);
        if (got == 0)
            break;
        read += got;
    }
    for (qint64 written = 0; written < read;) {
        const ssize_t put =
            ::pwrite(to, content.constData() + written, size_t(read - written), off_t(written));
        if (put < 0)
            fail(QStringLiteral("copy"), path, errno);
        written += put;
    }
}

} // namespace

LockFile::LockFile(QString path) : m_path(std::move(path))
{
}

LockFile::~LockFile()
{
    close();
}

void LockFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

LockFile::Found LockFile::claim()
{
    close();
    m_unusable.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // The file is made and locked under a private name and only then given its own name, so
    // no other launch ever finds it unheld.
    const QByteArray fresh = path + ".new-" + QByteArray::number(::getpid());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ::unlink(fresh.constData());
        Descriptor made(::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (made.get() < 0)
            fail(QStringLiteral("create"), QFile::decodeName(fresh), errno);
        if (::flock(made.get(), LOCK_SH) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            fail(QStringLiteral("lock"), QFile::decodeName(fresh), error);
        }
        if (::link(fresh.constData(), path.constData()) == 0) {
            ::unlink(fresh.constData());
            m_fd = made.release();
            return Found::Created;
        }
        if (errno != EEXIST) {
            const int error = errno;
            ::unlink(fresh.constData());
            fail(QStringLiteral("create"), m_path, error);
        }

        // Only a regular file is a tracker: a pipe in its place would make the open wait.
        SafeFileHandle opened(m_path, O_RDONLY);
        if (!opened.isOpen()) {
            if (opened.error() == ENOENT)
                continue; // its holder quit just now
            // The caller decides what a file it cannot look into means: that is no failure of
            // the folder, and the other files beside it may still be claimed.
            ::unlink(fresh.constData());
            m_unusable = opened.cause();
            return Found::Unusable;
        }
        Descriptor existing(opened.release());
        if (::flock(existing.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            if (error == EWOULDBLOCK)
                return Found::Held;
            fail(QStringLiteral("lock"), m_path, error);
        }
        if (!stillAtPath(existing.get(), path))
            continue;
        // Nobody holds it, and while this process holds it exclusively nobody else can
        // decide the same: it becomes ours, keeping what it says and the time of the launch
        // that made it, so that letting go of it again leaves it as it was found.
        try {
            copyContent(existing.get(), made.get(), m_path);
        } catch (const IOException&) {
            ::unlink(fresh.constData());
            throw;
        }
        struct stat left {};
        if (::fstat(existing.get(), &left) == 0) {
            const struct timespec times[2] = {left.st_atim, left.st_mtim};
            ::futimens(made.get(), times);
        }
        if (::rename(fresh.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            fail(QStringLiteral("replace"), m_path, error);
        }
        m_fd = made.release();
        return Found::Abandoned;
    }
    ::unlink(fresh.constData());
    throw IOException(QStringLiteral("Cannot claim %1: it keeps changing").arg(m_path));
}

bool LockFile::share()
{
    close();
    const QByteArray path = QFile::encodeName(m_path);
    SafeFileHandle opened(m_path, O_RDONLY);
    Descriptor existing(opened.release());
    if (existing.get() < 0 || ::flock(existing.get(), LOCK_SH | LOCK_NB) != 0 ||
        !stillAtPath(existing.get(), path))
        return false;
    m_fd = existing.release();
    return true;
}

void LockFile::releaseAndRemoveIfLast()
{
    if (m_fd < 0)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    // Only the last holder gets the exclusive lock.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && stillAtPath(m_fd, path))
        ::unlink(path.constData());
    close();
}

} // namespace platform

/*
 * Opens files through SafeFileHandle and hands the descriptor to a QFile. Opening only from
 * SafeFileHandle, QFile refuses.
 */
#include "platform/BinaryStream.h"

#include "platform/RuntimeException.h"
#include "platform/SafeFileHandle.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int openFlags(QIODevice::OpenMode mode)
{
    // Append is tested before WriteOnly because the append mode also carries WriteOnly. A mode
    // without write access opens read-only, and only writing modes create the file.
    if (mode & QIODevice::Append)
        return O_WRONLY | O_CREAT | O_APPEND;
    if (mode & QIODevice::WriteOnly)
        return O_WRONLY | O_CREAT | O_TRUNC;
    return O_RDONLY;
}

} // namespace

// Only a regular file is opened: a pipe or a device in its place would make the open or the
// reads wait, or never end.
BinaryStream::BinaryStream(const FolderItem& file, QIODevice::OpenMode mode)
{
    SafeFileHandle opened(file.path(), openFlags(mode));
    if (!opened.isOpen())
        throw IOException(QStringLiteral("Cannot open %1: %2").arg(file.path(), opened.cause()));
    // Once QFile holds the descriptor, AutoCloseHandle closes it along with the file. If QFile
    // refuses the descriptor, it is closed here before the throw.
    const int fd = opened.release();
    if (!m_file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IOException(QStringLiteral("Cannot open %1: %2").arg(file.path(), m_file.errorString()));
    }
}

std::unique_ptr<BinaryStream> BinaryStream::create(const FolderItem& file)
{
    return std::unique_ptr<BinaryStream>(new BinaryStream(file, QIODevice::WriteOnly | QIODevice::Truncate));
}

std::unique_ptr<BinaryStream> BinaryStream::append(const FolderItem& file)
{
    return std::unique_ptr<BinaryStream>(new BinaryStream(file, QIODevice::WriteOnly | QIODevice::Append));
}

std::unique_ptr<BinaryStream> BinaryStream::open(const FolderItem& file)
{
    return std::unique_ptr<BinaryStream>(new BinaryStream(file, QIODevice::ReadOnly));
}

void BinaryStream::write(const QByteArray& bytes)
{
    // A short write counts as a failure as well.
    if (m_file.write(bytes) != bytes.size())
        noteError();
}

void BinaryStream::flush()
{
    // Only a stream opened for writing is flushed, so closing a read stream records no error.
    if ((m_file.openMode() & QIODevice::WriteOnly) && !m_file.flush())
        noteError();
}

void BinaryStream::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    m_file.close();
}

void BinaryStream::noteError()
{
    // Only the first failure is kept. When QFile itself reports NoError, as after a short write
    // that set no error, WriteError is recorded instead.
    if (m_error == 0)
        m_error = m_file.error() != QFileDevice::NoError ? static_cast<int>(m_file.error())
                                                         : static_cast<int>(QFileDevice::WriteError);
}

} // namespace platform

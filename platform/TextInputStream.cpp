#include "platform/TextInputStream.h"

#include "platform/RuntimeException.h"
#include "platform/SafeFileHandle.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Only a regular file is opened: a pipe or a device in its place would make the open or the
// reads wait, or never end.
TextInputStream::TextInputStream(const FolderItem& file)
{
    SafeFileHandle opened(file.path(), O_RDONLY);
    if (!opened.isOpen())
        throw IOException(QStringLiteral("Cannot open %1 for reading: %2").arg(file.path(), opened.cause()));
    const int fd = opened.release();
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IOException(
            QStringLiteral("Cannot open %1 for reading: %2").arg(file.path(), m_file.errorString()));
    }
}

std::unique_ptr<TextInputStream> TextInputStream::open(const FolderItem& file)
{
    return std::unique_ptr<TextInputStream>(new TextInputStream(file));
}

QString TextInputStream::readLine()
{
    QByteArray line = m_file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString TextInputStream::readAll()
{
    return QString::fromUtf8(m_file.readAll());
}

} // namespace platform

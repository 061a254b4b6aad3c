#include "platform/TextInputStream.h"

#include "platform/RuntimeException.h"

namespace platform {

TextInputStream::TextInputStream(const FolderItem& file) : m_file(file.path())
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw IOException(
            QStringLiteral("Cannot open %1 for reading: %2").arg(file.path(), m_file.errorString()));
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

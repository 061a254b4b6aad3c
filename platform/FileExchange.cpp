#include "platform/FileExchange.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace platform::FileExchange {

Result exchange(const FolderItem& first, const FolderItem& second)
{
    const QByteArray a = QFile::encodeName(first.path());
    const QByteArray b = QFile::encodeName(second.path());
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
        return {Outcome::Exchanged, 0};
    const int error = errno;
    // File systems without the flag answer EINVAL; kernels without the call, ENOSYS.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return {Outcome::Unsupported, error};
    return {Outcome::Failed, error};
}

} // namespace platform::FileExchange

/*
 * Produces a file's POSIX path and a backslash-escaped copy of it, refusing a path when neither
 * the file nor its folder exists.
 */
#include "core/FolderItemExtras.h"

#include "platform/RuntimeException.h"

#include <QRegularExpression>

namespace FolderItemExtras {

QString BackquoteForShell(const QString& text)
{
    static const QRegularExpression special(QStringLiteral("([^a-zA-Z0-9/.])"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return QString(text).replace(special, QStringLiteral("\\\\1"));
}

QString PosixPath(const platform::FolderItem& file)
{
    // A missing file is still accepted when its parent folder exists.
    if (!file.exists()) {
        const std::optional<platform::FolderItem> folder = file.parent();
        if (!folder || !folder->exists())
            throw platform::NilObjectException(QStringLiteral("no folder for %1").arg(file.path()));
    }
    return file.path();
}

QString ShellSafePath(const platform::FolderItem& file)
{
    return BackquoteForShell(PosixPath(file));
}

} // namespace FolderItemExtras

#include "platform/Trash.h"

#include "platform/SpecialFolder.h"

#include <QDir>
#include <QFile>

namespace platform::Trash {

namespace {

FolderItem trashFolder()
{
    return SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
}

// Qt looks for the Trash below $XDG_DATA_HOME but does not make that folder, and when it
// cannot settle on a Trash it may put the item below the working folder instead. So the
// Trash is made here, private to the user, before Qt is asked.
bool trashReady()
{
    const FolderItem trash = trashFolder();
    if (!trash.exists() &&
        !(trash.createAsFolder() &&
          QFile::setPermissions(trash.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    return trash.child(QStringLiteral("files")).createAsFolder() &&
           trash.child(QStringLiteral("info")).createAsFolder();
}

} // namespace

std::optional<FolderItem> moveToTrash(const FolderItem& item)
{
    if (!item.exists() || !trashReady())
        return std::nullopt;
    QString location;
    if (!QFile::moveToTrash(item.path(), &location) || !QDir::isAbsolutePath(location))
        return std::nullopt;
    return FolderItem(location);
}

FolderItem filesFolder()
{
    return trashFolder().child(QStringLiteral("files"));
}

} // namespace platform::Trash

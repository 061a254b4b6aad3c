#include "platform/Trash.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace platform::Trash {

namespace {

FolderItem trashFolder()
{
    return SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
}

[[noreturn]] void refuse(const FolderItem& item, const QString& cause)
{
    throw IOException(fillBlanks(localized("Trash.kNotTrashed", "could not move \\1 to the Trash: \\2"),
                                 {item.path(), cause}));
}

QString folderProblem(const FolderItem& folder, int error)
{
    return fillBlanks(localized("Trash.kNoFolder", "its folder \\1 could not be made: \\2"),
                      {folder.path(), qt_error_string(error)});
}

// Qt looks for the Trash below $XDG_DATA_HOME but does not make that folder, and when it
// cannot settle on a Trash it may put the item below the working folder instead. So the
// Trash is made here, private to the user, before Qt is asked.
void makeTrash(const FolderItem& item)
{
    const FolderItem trash = trashFolder();
    if (!trash.exists()) {
        if (!trash.createAsFolder())
            refuse(item, folderProblem(trash, trash.lastErrorCode()));
        if (::chmod(QFile::encodeName(trash.path()).constData(), S_IRWXU) != 0)
            refuse(item, folderProblem(trash, errno));
    }
    for (const FolderItem& folder :
         {trash, trash.child(QStringLiteral("files")), trash.child(QStringLiteral("info"))}) {
        if (!folder.createAsFolder())
            refuse(item, folderProblem(folder, folder.lastErrorCode()));
    }
}

} // namespace

FolderItem moveToTrash(const FolderItem& item)
{
    if (!item.exists())
        refuse(item, qt_error_string(ENOENT));
    makeTrash(item);
    QFile file(item.path());
    if (!file.moveToTrash())
        refuse(item, file.errorString());
    return FolderItem(file.fileName());
}

FolderItem filesFolder()
{
    return trashFolder().child(QStringLiteral("files"));
}

} // namespace platform::Trash

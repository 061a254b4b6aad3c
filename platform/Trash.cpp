#include "platform/Trash.h"

#include "platform/Clock.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SpecialFolder.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::Trash {

namespace {

FolderItem trashFolder()
{
    return SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
}

FolderItem infoFolder()
{
    return trashFolder().child(QStringLiteral("info"));
}

FolderItem infoFileOf(const QString& name)
{
    return infoFolder().child(name + QStringLiteral(".trashinfo"));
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

QString infoProblem(const FolderItem& info, const QString& cause)
{
    return fillBlanks(localized("Trash.kNoInfo", "its info file \\1 could not be written: \\2"),
                      {info.path(), cause});
}

// The Trash may not exist yet below $XDG_DATA_HOME; it is made here, private to the user.
void makeTrash(const FolderItem& item)
{
    const FolderItem trash = trashFolder();
    if (!trash.exists()) {
        if (!trash.createAsFolder())
            refuse(item, folderProblem(trash, trash.lastErrorCode()));
        if (::chmod(QFile::encodeName(trash.path()).constData(), S_IRWXU) != 0)
            refuse(item, folderProblem(trash, errno));
    }
    for (const FolderItem& folder : {trash, filesFolder(), infoFolder()}) {
        if (!folder.createAsFolder())
            refuse(item, folderProblem(folder, folder.lastErrorCode()));
    }
}

// What the desktop reads to put the item back: where it was, and when it was trashed.
QByteArray infoText(const FolderItem& item)
{
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(item.path(), "/") + "\nDeletionDate=" +
           Clock::current().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

// Claims the name with its info file, made with O_EXCL so that two programs trashing an item
// of the same name at once never take the same one, then written whole. False for a name
// taken; a Trash that refuses the info file raises, since no other name would mend that.
bool claimName(const FolderItem& item, const QString& name, const QByteArray& text)
{
    const FolderItem info = infoFileOf(name);
    const int fd = ::open(QFile::encodeName(info.path()).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        refuse(item, infoProblem(info, qt_error_string(errno)));
    }
    ::close(fd);
    try {
        SafeFile::write(info.path(), text);
    } catch (const IOException& error) {
        info.remove();
        refuse(item, infoProblem(info, error.message()));
    }
    return true;
}

} // namespace

FolderItem moveToTrash(const FolderItem& item)
{
    if (!item.exists())
        refuse(item, qt_error_string(ENOENT));
    makeTrash(item);
    const QByteArray text = infoText(item);
    for (int copy = 0; copy < kMostNames; ++copy) {
        const QString name = FolderItem::copyName(item.name(), copy);
        const FolderItem target = filesFolder().child(name);
        if (target.exists())
            continue;
        if (!claimName(item, name, text))
            continue;
        FolderItem moving = item;
        if (moving.moveTo(target))
            return target;
        const int error = moving.lastErrorCode();
        // Taken in the meantime by another program: the next name.
        if (error == EEXIST) {
            infoFileOf(name).remove();
            continue;
        }
        // From another file system the item is copied first: a whole copy whose original could
        // not be deleted whole stays in the Trash with its info file, where the user sees it.
        if (target.exists()) {
            refuse(item, fillBlanks(
                             localized("Trash.kCopiedOnly", "\\1; a whole copy of it is in the Trash as \\2"),
                             {qt_error_string(error), target.path()}));
        }
        infoFileOf(name).remove();
        refuse(item, qt_error_string(error));
    }
    refuse(item, fillBlanks(localized("Trash.kNoFreeName", "the Trash holds \\1 items of its name already"),
                            {QString::number(kMostNames)}));
}

void putBack(const FolderItem& trashed, const FolderItem& place)
{
    FolderItem moving = trashed;
    const int error = place.exists() ? EEXIST : (moving.moveTo(place) ? 0 : moving.lastErrorCode());
    if (error != 0) {
        throw IOException(
            fillBlanks(localized("Trash.kNotPutBack", "could not take \\1 out of the Trash to \\2: \\3"),
                       {trashed.path(), place.path(), qt_error_string(error)}));
    }
    // The item is back whatever becomes of its info file; one left behind only shows the desktop
    // an entry whose file is gone.
    infoFileOf(trashed.name()).remove();
}

FolderItem filesFolder()
{
    return trashFolder().child(QStringLiteral("files"));
}

} // namespace platform::Trash

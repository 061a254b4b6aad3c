#include "platform/SpecialFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::SpecialFolder {

namespace {

// Qt names files by text; bytes that are not valid in the locale's encoding have no text
// form. Such a folder is reached through a descriptor this process keeps open on it, whose
// /proc name is plain text and leads to the folder itself.
QString folderNamedByBytes(const QByteArray& bytes)
{
    const QString text = QFile::decodeName(bytes);
    if (QFile::encodeName(text) == bytes)
        return text;
    static std::map<QByteArray, QString> reached;
    if (const auto it = reached.find(bytes); it != reached.end())
        return it->second;
    // Made as the base-directory convention asks, levels private to the user.
    for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1))
        ::mkdir(bytes.left(slash).constData(), 0700);
    ::mkdir(bytes.constData(), 0700);
    const int fd = ::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A name that leads nowhere: the folder checks then report the problem.
    const QString path =
        fd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(fd) : QStringLiteral("/proc/self/fd/unreachable");
    reached.emplace(bytes, path);
    return path;
}

// A path from the environment, taken as the bytes it is; relative ones stand below the
// working folder.
QString pathFromEnvironment(const QByteArray& bytes)
{
    if (bytes.startsWith('/'))
        return folderNamedByBytes(bytes);
    return folderNamedByBytes(QFile::encodeName(QDir::currentPath()) + '/' + bytes);
}

// The base-directory convention: a variable that is unset, empty or relative is ignored.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QByteArray value = qgetenv(variable);
    if (value.startsWith('/'))
        return pathFromEnvironment(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

// Missing levels are made private to the user, as the base-directory convention asks. A
// level that is a link to a folder is used as that folder.
FolderItem made(const QString& path)
{
    const FolderItem folder(path);
    if (!folder.isFolderOrLinkToFolder()) {
        std::optional<FolderItem> parent = folder.parent();
        if (parent && !parent->exists())
            made(parent->path());
        ::mkdir(QFile::encodeName(folder.path()).constData(), 0700);
    }
    return folder;
}

// The root of one of the four folders: below HOURMARK_HOME when it is set.
QString root(const char* homeFolder, const char* variable, const char* fallbackBelowHome)
{
    const QByteArray home = qgetenv("HOURMARK_HOME");
    if (!home.isEmpty())
        return pathFromEnvironment(home) + QLatin1Char('/') + QLatin1String(homeFolder);
    return xdgFolder(variable, QLatin1String(fallbackBelowHome));
}

} // namespace

FolderItem preferences()
{
    return made(root("config", "XDG_CONFIG_HOME", ".config"));
}

FolderItem library()
{
    return made(root("data", "XDG_DATA_HOME", ".local/share"));
}

FolderItem applicationSupport()
{
    return made(library().child(QStringLiteral("Application Support")).path());
}

FolderItem logs()
{
    return made(root("state", "XDG_STATE_HOME", ".local/state"));
}

FolderItem documents()
{
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

FolderItem desktop()
{
    const QByteArray home = qgetenv("HOURMARK_HOME");
    if (!home.isEmpty())
        return made(pathFromEnvironment(home) + QStringLiteral("/Desktop"));
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(path);
    return FolderItem(path);
}

FolderItem temporary()
{
    return FolderItem(QDir::tempPath());
}

FolderItem resources()
{
    return resourcesFor(QCoreApplication::applicationDirPath());
}

FolderItem resourcesFor(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.absoluteFilePath(QStringLiteral("resources"));
    const QString installed = QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../share/hourmark")));
    if (!QFileInfo(beside).isDir() && QFileInfo(installed).isDir())
        return FolderItem(installed);
    return FolderItem(beside);
}

FolderItem xdgDataHome()
{
    return made(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")));
}

} // namespace platform::SpecialFolder

#include "platform/SpecialFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace platform::SpecialFolder {

namespace {

// The base-directory convention: a variable that is unset, empty or relative is ignored.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

// Missing levels are made private to the user, as the base-directory convention asks.
FolderItem made(const QString& path)
{
    const FolderItem folder(path);
    if (!folder.isFolder()) {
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
    const QString home = qEnvironmentVariable("HOURMARK_HOME");
    if (!home.isEmpty())
        return QDir(home).absoluteFilePath(QLatin1String(homeFolder));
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
    const QString home = qEnvironmentVariable("HOURMARK_HOME");
    const QString path = !home.isEmpty() ? QDir(home).absoluteFilePath(QStringLiteral("Desktop"))
                                         : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(path);
    return FolderItem(path);
}

FolderItem temporary()
{
    return FolderItem(QDir::tempPath());
}

FolderItem resources()
{
    return FolderItem(QCoreApplication::applicationDirPath()).child(QStringLiteral("resources"));
}

FolderItem xdgDataHome()
{
    return made(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")));
}

} // namespace platform::SpecialFolder

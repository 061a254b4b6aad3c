#include "core/OVFolders.h"

#include "core/AppIdentity.h"
#include "core/OVDisplayPrefs.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/SpecialFolder.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using platform::FolderItem;

namespace OVFolders {

namespace {

const QString kBrowseFolderKey = QStringLiteral("BrowseFolder");

// One level of a folder's path, with what the system said when it could not be made.
struct Level {
    FolderItem folder;
    int makingError = 0;
};

// A link to a folder is that folder to us: users keep folders elsewhere and link them in.
Level madeUnlessFolder(const FolderItem& folder)
{
    if (folder.isFolderOrLinkToFolder() || folder.createAsFolder())
        return {folder};
    return {folder, folder.lastErrorCode()};
}

QList<Level> makeLevels(const FolderItem& core, const QString& name)
{
    const AppIdentity& identity = AppIdentity::ofProcess();
    const FolderItem publisher = core.child(identity.publisherName());
    return {madeUnlessFolder(core), madeUnlessFolder(publisher),
            madeUnlessFolder(publisher.child(name.isEmpty() ? identity.name() : name))};
}

// Why the item is no folder, in the system's words: something else stands there, a link
// leads nowhere, making it failed, or its folder takes no new items. 0 for a folder.
int whyNoFolder(const Level& level)
{
    const QByteArray path = QFile::encodeName(level.folder.path());
    struct stat info {};
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    const int unreachable = errno;
    if (::lstat(path.constData(), &info) == 0)
        return unreachable;
    if (level.makingError != 0)
        return level.makingError;
    const std::optional<FolderItem> parent = level.folder.parent();
    if (parent && ::access(QFile::encodeName(parent->path()).constData(), W_OK | X_OK) != 0)
        return errno;
    return unreachable;
}

QString reasonText(const FolderItem& item, int error)
{
    return OVLog::fillintheBlanks(kReason(), {item.path(), qt_error_string(error)});
}

// The last level is the folder asked for. When it is no folder, the problem names the first
// item on its path that is none, which is what the user has to put right (a plain file high
// above counts too), and the system's reason.
FolderItem checkedFolder(const QList<Level>& levels, const QString& problem)
{
    const FolderItem& folder = levels.last().folder;
    if (folder.isFolderOrLinkToFolder())
        return folder;
    QList<Level> path = levels;
    for (auto above = levels.first().folder.parent(); above; above = above->parent())
        path.prepend({*above});
    for (const Level& level : path) {
        if (const int error = whyNoFolder(level))
            OVLog::assertThat(false, problem + QLatin1Char('\n') + reasonText(level.folder, error),
                              OVLogLevel::Error);
    }
    // Made by someone else meanwhile: a folder after all.
    return folder;
}

} // namespace

FolderItem makeFolderInCoreFolder(const FolderItem& core, const QString& name)
{
    return makeLevels(core, name).last().folder;
}

FolderItem prefFolder(const QString& name)
{
    return checkedFolder(makeLevels(platform::SpecialFolder::preferences(), name), prefFolderProblem());
}

FolderItem appSupportFolder(const QString& name)
{
    return checkedFolder(makeLevels(platform::SpecialFolder::applicationSupport(), name),
                         appSupportFolderProblem());
}

FolderItem dataFolder(const QString& name)
{
    return checkedFolder(makeLevels(platform::SpecialFolder::library(), name), dataFolderProblem());
}

FolderItem logFolder()
{
    const FolderItem logs = platform::SpecialFolder::logs();
    const FolderItem folder = logs.child(AppIdentity::ofProcess().publisherName());
    // Asked for on every call; the logs folder itself is never made.
    const int makingError = folder.createAsFolder() ? 0 : folder.lastErrorCode();
    return checkedFolder({{logs}, {folder, makingError}}, LogfolderProblem());
}

void checkWritable(const FolderItem& folder)
{
    // Files are made in it, so it has to be entered too.
    if (::access(QFile::encodeName(folder.path()).constData(), W_OK | X_OK) == 0)
        return;
    const int error = errno;
    OVLog::assertThat(false, OVLog::fillintheBlanks(kNotWritable(), {folder.path(), qt_error_string(error)}),
                      OVLogLevel::Error);
}

FolderItem logFile()
{
    return logFolder().child(AppIdentity::ofProcess().name() + QStringLiteral(".log"));
}

FolderItem resourcesFolder()
{
    return platform::SpecialFolder::resources();
}

std::optional<FolderItem> folderItemFromUnixPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return FolderItem(path);
}

std::optional<FolderItem> BrowseFolder()
{
    try {
        const QString remembered = OVDisplayPrefs::value(kBrowseFolderKey).toString();
        std::optional<FolderItem> folder;
        if (!remembered.isEmpty())
            folder = OVFolderItemExtensions::GetFolderitemFromFileID(remembered);
        return folder ? folder : platform::SpecialFolder::documents();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVFolders.BrowseFolder"), false);
        return std::nullopt;
    }
}

void setBrowseFolder(const FolderItem& folder)
{
    OVDisplayPrefs::setValue(kBrowseFolderKey, OVFolderItemExtensions::fileID(folder));
}

QString prefFolderProblem()
{
    return platform::localized("OVFolders.prefFolderProblem",
                               "There was a problem creating the preferences folder.");
}

QString appSupportFolderProblem()
{
    return platform::localized("OVFolders.appSupportFolderProblem",
                               "There was a problem creating the Application Support folder.");
}

QString dataFolderProblem()
{
    return platform::localized("OVFolders.dataFolderProblem",
                               "There was a problem creating the Data folder in your Library.");
}

QString LogfolderProblem()
{
    return platform::localized("OVFolders.LogfolderProblem",
                               "There was a problem creating the Log folder in your Library.");
}

QString kReason()
{
    return platform::localized("OVFolders.kReason", "\\1: \\2.");
}

QString kNotWritable()
{
    return platform::localized("OVFolders.kNotWritable",
                               "The folder \\1 exists but cannot be written to: \\2.");
}

} // namespace OVFolders

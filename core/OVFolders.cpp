#include "core/OVFolders.h"

#include "core/AppIdentity.h"
#include "core/OVDisplayPrefs.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/SpecialFolder.h"

using platform::FolderItem;

namespace OVFolders {

namespace {

const QString kBrowseFolderKey = QStringLiteral("BrowseFolder");

// A link to a folder is that folder to us: users keep folders elsewhere and link them in.
FolderItem checkedFolder(const FolderItem& folder, const QString& problem)
{
    OVLog::assertThat(folder.isFolderOrLinkToFolder(), problem, OVLogLevel::Error);
    return folder;
}

FolderItem madeUnless(const FolderItem& folder)
{
    if (!folder.exists())
        folder.createAsFolder();
    return folder;
}

} // namespace

FolderItem makeFolderInCoreFolder(const FolderItem& core, const QString& name)
{
    const AppIdentity& identity = AppIdentity::ofProcess();
    madeUnless(core);
    const FolderItem publisher = madeUnless(core.child(identity.publisherName()));
    return madeUnless(publisher.child(name.isEmpty() ? identity.name() : name));
}

FolderItem prefFolder(const QString& name)
{
    return checkedFolder(makeFolderInCoreFolder(platform::SpecialFolder::preferences(), name),
                         prefFolderProblem());
}

FolderItem appSupportFolder(const QString& name)
{
    return checkedFolder(makeFolderInCoreFolder(platform::SpecialFolder::applicationSupport(), name),
                         appSupportFolderProblem());
}

FolderItem dataFolder(const QString& name)
{
    return checkedFolder(makeFolderInCoreFolder(platform::SpecialFolder::library(), name),
                         dataFolderProblem());
}

FolderItem logFolder()
{
    const FolderItem folder =
        platform::SpecialFolder::logs().child(AppIdentity::ofProcess().publisherName());
    folder.createAsFolder();
    return checkedFolder(folder, LogfolderProblem());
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

} // namespace OVFolders

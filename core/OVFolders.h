#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <optional>

// Where the program keeps its files for the current user. Every folder is built afresh on
// each call from the framework object's publisher name and application name, so the
// application names itself before it asks for any folder.
//
// Below the user's folders (platform::SpecialFolder), with P the publisher name and A the
// application name:
//   preferences       Preferences/P/A
//   application data  Application Support/P/A
//   data              Library/P/A          (the data file lives here)
//   logs              Logs/P               (the log file is A.log in it)
namespace OVFolders {

// Each answers the folder for the name, an empty name meaning the application's own, and
// makes every missing level. When the result is not a folder (a plain file in its place,
// or it could not be made), raises an OVAssertion of level 4 with the folder's problem
// message, followed on a line of its own by the first level that is no folder and the
// system's reason (kReason).
platform::FolderItem prefFolder(const QString& name = {});
platform::FolderItem appSupportFolder(const QString& name = {});
platform::FolderItem dataFolder(const QString& name = {});
// The publisher's folder in the logs folder, made on every call; checked as above.
platform::FolderItem logFolder();
// Raises an OVAssertion of level 4 (kNotWritable, with the system's reason) unless files
// can be made in the folder: one that exists can still refuse them (its permissions, a
// read-only mount).
void checkWritable(const platform::FolderItem& folder);
// The application's log file in the log folder; it need not exist.
platform::FolderItem logFile();
// The resources that ship beside the program; not checked.
platform::FolderItem resourcesFolder();

// The folder core/P/name, made level by level where missing (an empty name meaning the
// application's own). Whether the making worked is the caller's to check.
platform::FolderItem makeFolderInCoreFolder(const platform::FolderItem& core, const QString& name);

// The item of an absolute POSIX path; nil for an empty or a relative path.
std::optional<platform::FolderItem> folderItemFromUnixPath(const QString& path);

// The folder to offer first in a file dialog: the one remembered in the display
// preferences, else the user's Documents folder. Never raises: a failure is logged and
// the answer is nil.
std::optional<platform::FolderItem> BrowseFolder();
// Remembers the folder (by its POSIX path) in the display preferences.
void setBrowseFolder(const platform::FolderItem& folder);

QString prefFolderProblem();
QString appSupportFolderProblem();
QString dataFolderProblem();
QString LogfolderProblem();
// "\1: \2.", the path and the system's reason.
QString kReason();
// The path and the system's reason, for a folder that exists but takes no files.
QString kNotWritable();

} // namespace OVFolders

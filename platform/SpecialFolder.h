#pragma once

#include "platform/FolderItem.h"

// The user's standard folders, as the program's folder layout builds on them. They follow
// the XDG base directories; when HOURMARK_HOME is set, all lie below it instead, so that a
// test or a second setup never touches the user's own files.
namespace platform::SpecialFolder {

// Each of these four is made when missing, as the system would have it ready.
// $XDG_CONFIG_HOME, or $HOURMARK_HOME/config.
FolderItem preferences();
// The data root, the "Library": $XDG_DATA_HOME, or $HOURMARK_HOME/data.
FolderItem library();
// "Application Support" inside the data root.
FolderItem applicationSupport();
// $XDG_STATE_HOME, or $HOURMARK_HOME/state.
FolderItem logs();

// The user's documents folder; not made.
FolderItem documents();
// The user's Desktop ($HOURMARK_HOME/Desktop when that is set); made when missing.
FolderItem desktop();
// The system's folder for temporary files.
FolderItem temporary();
// Where the program's pictures, help and starter database ship: "resources" beside the
// executable, as in the build tree, else "../share/hourmark" from the executable's folder,
// where an installation puts them.
FolderItem resources();
// The same for a program in that folder.
FolderItem resourcesFor(const QString& programFolder);

// $XDG_DATA_HOME (never below HOURMARK_HOME), where the freedesktop Trash lives; made
// when missing.
FolderItem xdgDataHome();

} // namespace platform::SpecialFolder

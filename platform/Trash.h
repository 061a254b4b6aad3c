#pragma once

#include "platform/FolderItem.h"

#include <optional>

// The user's freedesktop Trash, from where the desktop can put things back.
namespace platform::Trash {

// Moves a file or folder into the Trash, and answers where it now lies; nil when it could
// not be trashed (the item is then where it was). A name that the Trash already holds is
// numbered by the Trash itself; the original place is recorded for restoring.
std::optional<FolderItem> moveToTrash(const FolderItem& item);

// The folder of the user's own Trash that holds the trashed items themselves.
FolderItem filesFolder();

} // namespace platform::Trash

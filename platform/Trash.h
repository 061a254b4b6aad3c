#pragma once

#include "platform/FolderItem.h"

// The user's freedesktop Trash, from where the desktop can put things back.
namespace platform::Trash {

// Moves a file or folder into the Trash, and answers where it now lies. A name that the Trash
// already holds is numbered by the Trash itself; the original place is recorded for
// restoring. When the item cannot be trashed it stays where it was, and IOException names
// the item and the cause.
FolderItem moveToTrash(const FolderItem& item);

// The folder of the user's own Trash that holds the trashed items themselves.
FolderItem filesFolder();

} // namespace platform::Trash

#pragma once

#include "platform/FolderItem.h"

// The user's freedesktop Trash ($XDG_DATA_HOME/Trash), from where the desktop can put things
// back: each trashed item lies in its "files" folder, beside an info file in "info" that
// records where it came from and when.
namespace platform::Trash {

// The most names tried for one item: its own, then "<base> copy<.ext>", "<base> copy 2<.ext>"
// and so on. A Trash that holds every one of them takes nothing more of that name: the move
// fails rather than searching on.
constexpr int kMostNames = 1000;

// Moves a file or folder into the Trash, and answers where it now lies. A name the Trash
// already holds is numbered. Bounded in time whatever the Trash is like: a Trash that refuses
// the info file (no permission, no room, no free inode, not a folder) fails at once, and a
// full set of names fails after kMostNames tries. When the item cannot be trashed it stays
// where it was, and IOException names the item, what refused and the cause.
FolderItem moveToTrash(const FolderItem& item);

// Takes an item that moveToTrash put into the Trash back out, to the place given (where it
// came from), and removes its info file. An item already at that place is never replaced.
// When it cannot go back it stays in the Trash, and IOException names it and the cause.
void putBack(const FolderItem& trashed, const FolderItem& place);

// The folder of the user's own Trash that holds the trashed items themselves.
FolderItem filesFolder();

} // namespace platform::Trash

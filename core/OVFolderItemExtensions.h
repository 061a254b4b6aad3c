#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <optional>

// File operations beyond the framework's own: safe saving by exchange, recursive delete,
// moves that never overwrite, the Trash, and a file's name parts and identity.
namespace OVFolderItemExtensions {

// Exchanges the contents of two existing files in one atomic step. Where the file system
// cannot (or refuses), bludgeon swaps them by three moves instead; without it, raises.
// Every OVException leaving here is of level 5: the caller asked for something the
// program should never ask for.
void ExchangeWith(const platform::FolderItem& file, const platform::FolderItem& other, bool bludgeon);
// Swaps two files by three moves through a temporary name beside the first. Not atomic,
// but never loses either file: a move that fails undoes the ones before it and raises an
// OVException.
void BludgeoningExchangeWith(const platform::FolderItem& file, const platform::FolderItem& other);

// Deletes a file, or a folder with everything in it; links are deleted, never followed.
// Raises an OVException (level 6) naming the first item that cannot be deleted.
void deleteRecursively(const platform::FolderItem& file);

// The text after the last "." of the name ("gz" of "archive.tar.gz"); the whole name when
// it has no ".".
QString extension(const platform::FolderItem& file);
// The name without its last "." part ("archive.tar"); the whole name when it has no ".".
QString shortName(const platform::FolderItem& file);

// The first item of the folder, in its order, whose path ends with the suffix; nil for no
// match or an item that is not a folder.
std::optional<platform::FolderItem> FileEndingWith(const platform::FolderItem& folder, const QString& suffix);

// A file's identity text: its POSIX path.
QString fileID(const platform::FolderItem& file);
std::optional<platform::FolderItem> GetFolderitemFromFileID(const QString& id);

// True when the folder holds nothing, or nothing but a ".DS_Store" (as a folder copied from
// a Mac may); an item that is not a folder holds nothing.
bool isEmpty(const platform::FolderItem& folder);

// Moves the file into the destination folder under the new name (its own name when empty),
// with ":", "/" and "\" made "-". When the folder holds that name already, the first free
// one of "base copy.ext", "base copy 2.ext", "base copy 3.ext"... is taken. Answers the
// moved item, or nil when it is not there. Where the file cannot simply be moved it is
// copied, and the original is deleted only once the copy is known complete.
std::optional<platform::FolderItem> MoveFileSafelyTo(const platform::FolderItem& file,
                                                     const platform::FolderItem& destination,
                                                     const QString& newName = {});
// Moves the file to the user's Trash and answers where it now lies. When it cannot go it stays
// where it was, and platform::IOException names it and the cause.
platform::FolderItem TrashThisFile(const platform::FolderItem& file);

} // namespace OVFolderItemExtensions

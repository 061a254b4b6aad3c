#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <optional>

// Opens the program's help: pages of the help folder by file name, or by title through the
// folder's index "Context-Sensitive Help.txt" (one line per page: "indexName.html = Title").
// Pages are handed to the desktop's opener as file addresses, and shown in the program's own
// help window where the desktop cannot open them. Help counts as available once
// the launch has registered it; before that every request only logs a warning.
namespace HelpRunner {

// The folder "Help" of the resources folder; nil when that cannot be found.
std::optional<platform::FolderItem> HelpFolder();
// Tests point the help folder elsewhere; nullopt puts the resources' folder back.
void setHelpFolder(std::optional<QString> path);

bool Registered();
// Marks help as available for the rest of the run; writes nothing anywhere.
void RegisterHelpFiles(bool retrying);
// Tests start from help that is not yet registered.
void forgetRegistration();

// Opens the page of that name ("index.html" for an empty name). A missing page is logged
// as a warning; a failure raises an OVException of level 5 naming the page. The anchor is
// not used.
void openHelpFile(const QString& page, const QString& anchor = {});
// Opens the page that the index files under exactly this title (no pattern characters, no
// case folding). No such line raises an OVError of level 4 naming the title; an index that
// cannot be read (missing, no regular file, far too long) is a warning naming it and why.
void OpenHelpPage(const QString& title);
// The page file that the index text files under the title; nullopt when no line does.
// The first line with the title wins; line ends may be LF or CRLF.
std::optional<QString> pageForTitle(const QString& indexText, const QString& title);
// There is no system help registry to leave: nothing to do.
void UninstallHelp();

// Raises an OVException of level 5 with the message.
[[noreturn]] void helpError(const QString& message);
// Logs the message as a warning (level 3); raises nothing.
void helpWarning(const QString& message);

QString kHelpBookName();
QString kHelpError();
QString kNoHelp();
QString kPageNotFound();

} // namespace HelpRunner

#pragma once

struct AppServices;

// Puts the sheets and error windows in the places the lower parts of the program reach
// them through: the session's question, the save-changes question, the error window's log
// sink, Window > Log Window and the busy sheet of a list that loads on a worker thread.
namespace SheetsInstall {

void install(AppServices& services);
// Takes them out again (tests).
void uninstall(AppServices& services);

} // namespace SheetsInstall

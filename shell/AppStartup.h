#pragma once

#include <memory>

class App;

// The start-up routine: what runs between the process's start and the first event of the
// application object. main.cpp calls startup(), hands the application its services and runs
// it; tests call the same steps.
namespace AppStartup {

// Builds the program's six file types before any file is opened or saved.
void initFileTypes();
// Makes the application object with the shared basic menu bar as its menu bar.
std::unique_ptr<App> newAppInstance();
// Binds the application-level menu commands to their item names. An item that is not in the
// bar yet (the product's items appear at Open) is simply not dispatched until it is.
void addMenuHandlers(App& app);
// Gives every window the program's icon, the one the build draws into the resources, for
// title bars and the task switcher. Without the file the window system's own icon stays.
void setApplicationIcon();
// The four steps above, in this order.
std::unique_ptr<App> startup();

// Drops what lives for the process once the application has quit (the data registry, the
// upgrade steps, the shared menu bars); nothing is written, since every change was saved
// when it was made.
void releaseModuleGlobals();

} // namespace AppStartup

#pragma once

struct AppServices;

namespace CompositionRoot {

// The data file's tables and records that only the floors above tracking know, handed to the
// data registry; before anything opens the file. installServices does it first.
void registerTables();

// The parts of the program above the shell hand the application what it calls in them.
void installServices(AppServices& services);

} // namespace CompositionRoot

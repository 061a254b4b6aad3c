#pragma once

struct AppServices;

namespace CompositionRoot {

// The records that only the floors above tracking know (the board's view items), handed to
// their tables before anything reads a row. installServices does it first.
void registerTables();

// The parts of the program above the shell hand the application what it calls in them.
void installServices(AppServices& services);

} // namespace CompositionRoot

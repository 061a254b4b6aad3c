#pragma once

struct AppServices;

namespace CompositionRoot {

// The parts of the program above the shell hand the application what it calls in them.
void installServices(AppServices& services);

} // namespace CompositionRoot

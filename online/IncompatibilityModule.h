#pragma once

#include "online/SoftwareIncompatibility.h"

#include <memory>
#include <vector>

using IncompatibilityList_t = std::vector<std::shared_ptr<SoftwareIncompatibility>>;

// Gathers the known incompatibilities: the built-in ones (none so far), then the ones the
// application server lists.
namespace IncompatibilityModule {

// Every known entry, downloaded anew; raises when the list cannot be fetched or read.
const IncompatibilityList_t& allIncompableSoftware();
void loadIncompatibilites();
// The entries detected on this computer, in list order.
IncompatibilityList_t incompatibilities();

} // namespace IncompatibilityModule

#pragma once

#include <functional>

// Whether the application is quitting without any window's veto (a termination signal).
// A sheet refuses every close until a button is pushed, the ordinary quit included, but a
// forced quit closes it unanswered. The shell answers the question; until it installs its
// answer no quit counts as forced.
namespace ForcedQuitSeam {

void install(std::function<bool()> isForced);
bool isForcedQuit();

} // namespace ForcedQuitSeam

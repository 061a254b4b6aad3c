/*
 * Keeps the shell's predicate in a function-local static; until install runs, or when an empty
 * function is installed, isForcedQuit answers false.
 */
#include "sheets/ForcedQuitSeam.h"

namespace ForcedQuitSeam {

namespace {
std::function<bool()>& installed()
{
    static std::function<bool()> isForced;
    return isForced;
}
} // namespace

void install(std::function<bool()> isForced)
{
    installed() = std::move(isForced);
}

bool isForcedQuit()
{
    const auto& isForced = installed();
    return isForced && isForced();
}

} // namespace ForcedQuitSeam

/*
 * Always answers yes, without checking which desktop is running.
 */
#include "core/PlatformCode.h"

namespace PlatformCode {

bool isAquaAvailable()
{
    return true;
}

} // namespace PlatformCode

#include "shell/DesktopAppGlobals.h"

#include "shell/OVFramework.h"

namespace DesktopAppGlobals {

OVFramework& framework()
{
    static OVFramework theFramework;
    return theFramework;
}

} // namespace DesktopAppGlobals

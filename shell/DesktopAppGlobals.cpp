/*
 * Holds the process's single framework, built on the first call from the process's identity.
 */
#include "shell/DesktopAppGlobals.h"

#include "core/AppIdentity.h"
#include "shell/OVFramework.h"

namespace DesktopAppGlobals {

OVFramework& framework()
{
    static OVFramework theFramework(AppIdentity::ofProcess());
    return theFramework;
}

} // namespace DesktopAppGlobals

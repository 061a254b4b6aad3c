#pragma once

class OVFramework;

namespace DesktopAppGlobals {

// The one framework object of the process, made on first use; never nil.
OVFramework& framework();

} // namespace DesktopAppGlobals

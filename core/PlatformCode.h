#pragma once

// Facts about the desktop the program runs on.
namespace PlatformCode {

// Whether menus and alerts follow the current desktop's layout, in which a message sheet
// shows its icon at 64 pixels rather than 32. Every desktop the program runs on does.
bool isAquaAvailable();

} // namespace PlatformCode

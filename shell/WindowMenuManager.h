#pragma once

namespace platform {
class Window;
}
class WindowMenuWindow;

// What works on a window from outside, or on all windows at once.
namespace WindowMenuManager {

// Makes a window-list item for the window and keeps it as the window's item.
void Add(WindowMenuWindow& window);
// Brings every window except sheets and modal dialogs to the front, keeping their order.
void BringAllToFront();
// Closes every window, back to front, each through its close protocol, so a window may
// refuse; with kill true a WindowMenuWindow closes without the save-changes question. The
// windows that ask last at a quit come after all others, and only when none refused. True
// when every window closed.
bool CloseAllWindows(bool kill);
// The index of the screen that holds the window's top and most of its width; 0 when none.
int FindBestScreen(const platform::Window& window);
// Minimises the window when it has a minimise box.
void Minimize(platform::Window& window);
// 55 when the window holds a toolbar, else 0.
int toolbarheight(const platform::Window& window);
// Toggles between the bounds saved at the last zoom and bounds that fill the best screen.
void Zoom(WindowMenuWindow& window);

} // namespace WindowMenuManager

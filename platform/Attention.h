#pragma once

#include <functional>

class QWidget;

namespace platform {

// Getting the user's attention while the program is in the background: the window
// system's attention request (the task bar entry blinks until the program is activated),
// the beep, and whether the program is the active application.
namespace Attention {

bool applicationIsActive();
// Asks for attention on the window, or on the program's front window when none is given.
void request(QWidget* window = nullptr);
void beep();

// Tests see what would have happened instead: each handler, when set, replaces the real
// call; nullptr puts the real call back.
void setRequestHandler(std::function<void(QWidget* window)> handler);
void setBeepHandler(std::function<void()> handler);
// Answers applicationIsActive in place of the window system.
void setActiveHandler(std::function<bool()> handler);

} // namespace Attention

} // namespace platform

#pragma once

class QWidget;

namespace platform {

// A message the program raises by itself (an error or warning, an alert, a finding of the
// online checks) comes in front of the program's windows with the keyboard, and stays in
// front while the program goes on to bring other windows forward on its own (the main window
// at launch, after the midnight split), as a window manager would keep a new message over
// them, or with none running would not. Once the user acts (a click or a key in any of the
// program's windows), windows come and go as the user puts them; a message that closes hands
// the keyboard to the window below it, as every window does.
//
// While the user types text into a field (Application::userTypesText) of one of the program's
// windows other than the message, a message that is not modal comes in front without taking
// the keyboard, as a notification does: the keys typed next go on to the field they were going
// to, not to the message's buttons. A click gives it the keyboard as to any window. A message
// that answers the user's command (a shortcut, a menu item, a button) takes the keyboard as a
// dialog does, so that Return or Escape puts it away.
namespace AlertWindows {

// Shows the message, raises it above the program's windows and gives it the keyboard, unless
// the user types; it waits in front until the user acts.
void present(QWidget& alert);
// The same for a message that shows itself (a modal one, which its own showing brings
// forward): it waits in front from now on.
void waitInFront(QWidget& alert);
// Whether the message still waits in front for the user.
bool isWaiting(const QWidget& alert);
// Raises the messages still waiting above every other window, the latest with the keyboard
// unless the user types. The program calls it after it brings a window forward by itself.
void keepInFront();
// The user acted: no message waits in front any more.
void userActed();

} // namespace AlertWindows

} // namespace platform

#pragma once

#include <Qt>
#include <optional>

namespace platform {

// The modifier keys held down at this moment, asked of the window system (not taken from
// the last event), as menu enabling asks whether Option is held. "Option" is Alt and
// "Command" is Ctrl here.
namespace Keyboard {

Qt::KeyboardModifiers modifiers();
bool optionKey();
bool shiftKey();
bool commandKey();

// Tests hold keys down without a keyboard; nullopt asks the window system again.
void setModifiersForTesting(std::optional<Qt::KeyboardModifiers> held);

} // namespace Keyboard

} // namespace platform

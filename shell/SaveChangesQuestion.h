#pragma once

#include <functional>

namespace platform {
class Window;
}

// The question a modified window asks before it closes: 1 Save, 2 Cancel, 3 Don't Save.
// The sheets install their save-changes sheet here at start-up; until then, and in the
// shell's own tests, a plain message over the window asks it (answered through
// platform::Dialogs' seam where no person can answer).
namespace SaveChangesQuestion {

enum Answer { Save = 1, Cancel = 2, DontSave = 3 };

// saveAs: the first button reads "Save…", for a window whose save asks for a file.
using Asker = std::function<int(platform::Window& window, bool saveAs)>;
// nullptr puts the plain message back.
void install(Asker asker);
int ask(platform::Window& window, bool saveAs = false);

} // namespace SaveChangesQuestion

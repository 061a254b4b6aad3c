#pragma once

#include <QString>
#include <memory>

class OVUserActionHistory;

namespace platform {
class Window;
}

// Edit > Undo and Edit > Redo of a window that records actions in the program's history: the
// same commands, captions and enabling in every such window, since they all act on the one
// history.
namespace UndoCommands {

// The history a window is made on; raises NilObjectException for none, which would leave the
// window's actions unrecorded.
std::shared_ptr<OVUserActionHistory> required(std::shared_ptr<OVUserActionHistory> history);
// Binds "EditUndo" and "EditRedo" of the window to the history's undo and redo. A turn that
// found nothing left to do, and one refused with a message meant for the user (OVError: until
// the user has done something first, OVNotNow, or for good), are told in a sheet over the
// window: neither is a failure of the program.
void bind(platform::Window& window, const std::shared_ptr<OVUserActionHistory>& history);
// Captions the two items of the window's bar after the actions they would take back or do
// again, and enables each while there is one; for the window's EnableMenuItems.
void enable(const platform::Window& window, const OVUserActionHistory& history);

QString kNothingToDo();
QString kNothingToDoExplanation();
QString kNotNow();

} // namespace UndoCommands

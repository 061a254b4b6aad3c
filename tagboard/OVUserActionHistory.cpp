#include "tagboard/OVUserActionHistory.h"

#include "shell/MenuStrings.h"

void OVUserActionHistory::add(std::shared_ptr<ovUserAction> action)
{
    if (!action)
        return;
    myUndoStack.append(std::move(action));
    myRedoStack.clear();
}

void OVUserActionHistory::undoLastAction()
{
    if (!canUndo())
        return;
    // Taken off first: an action that fails to undo lands on neither stack.
    const std::shared_ptr<ovUserAction> action = myUndoStack.takeLast();
    action->Undo();
    myRedoStack.append(action);
}

void OVUserActionHistory::redoLastAction()
{
    if (!CanRedo())
        return;
    const std::shared_ptr<ovUserAction> action = myRedoStack.takeLast();
    action->Perform();
    // Not through add: the other undone actions stay redoable.
    myUndoStack.append(action);
}

QString OVUserActionHistory::NextUndoDescription() const
{
    if (!canUndo())
        return MenuStrings::kCantUndo();
    return MenuStrings::kUndo() + QLatin1Char(' ') + myUndoStack.last()->Description();
}

QString OVUserActionHistory::NextRedoDescription() const
{
    if (!CanRedo())
        return MenuStrings::kCantRedo();
    return MenuStrings::kRedo() + QLatin1Char(' ') + myRedoStack.last()->Description();
}

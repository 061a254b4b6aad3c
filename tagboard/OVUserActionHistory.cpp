#include "tagboard/OVUserActionHistory.h"

#include "core/OVException.h"
#include "records/OVDatabaseException.h"
#include "shell/MenuStrings.h"

#include <algorithm>
#include <exception>

namespace {

// The file said no (the engine's own refusal: a lock, a full disk, a trigger), or the step
// waits on the user (an editor to close): the same step may well pass later. Any other failure
// of the program's own carries no engine code.
bool mayPassLater(const std::exception_ptr& error)
{
    const OVDatabaseException* refusal = OVDatabaseException::find(error);
    if (refusal && refusal->errorCode() != 0)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const OVNotNow&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void OVUserActionHistory::add(std::shared_ptr<ovUserAction> action)
{
    if (!action)
        return;
    myUndoStack.append(std::move(action));
    myRedoStack.clear();
}

void OVUserActionHistory::perform(const std::shared_ptr<ovUserAction>& action)
{
    if (!action)
        return;
    action->Perform();
    // Found nothing to do, it changed nothing: recorded, it would offer an undo of what it
    // never touched, and cost the user what could still be redone.
    if (action->Obsolete())
        return;
    add(action);
}

OVUserActionHistory::Turn OVUserActionHistory::undoLastAction()
{
    return move(myUndoStack, myRedoStack, &ovUserAction::Undo);
}

OVUserActionHistory::Turn OVUserActionHistory::redoLastAction()
{
    // Not through add: the other undone actions stay redoable.
    return move(myRedoStack, myUndoStack, &ovUserAction::Perform);
}

ovUserAction* OVUserActionHistory::top(const Stack& stack)
{
    const auto live =
        std::find_if(stack.crbegin(), stack.crend(),
                     [](const std::shared_ptr<ovUserAction>& action) { return action->Possible(); });
    return live == stack.crend() ? nullptr : live->get();
}

void OVUserActionHistory::dropGone(Stack& stack)
{
    stack.removeIf([](const std::shared_ptr<ovUserAction>& action) { return !action->Possible(); });
}

OVUserActionHistory::Turn OVUserActionHistory::move(Stack& from, Stack& to, void (ovUserAction::*step)())
{
    dropGone(from);
    if (from.isEmpty())
        return Turn::None;
    const std::shared_ptr<ovUserAction> action = from.last();
    // Taken off by identity once the step is over, whatever the step recorded meanwhile.
    const auto takeOff = [&from, &action] {
        const qsizetype at = from.lastIndexOf(action);
        if (at >= 0)
            from.removeAt(at);
    };
    try {
        ((*action).*step)();
    } catch (...) {
        if (!mayPassLater(std::current_exception()))
            takeOff();
        throw;
    }
    takeOff();
    if (action->Obsolete())
        return Turn::NothingToDo;
    to.append(action);
    return Turn::Done;
}

QString OVUserActionHistory::NextUndoDescription() const
{
    ovUserAction* const next = top(myUndoStack);
    return next ? MenuStrings::kUndo() + QLatin1Char(' ') + next->Description() : MenuStrings::kCantUndo();
}

QString OVUserActionHistory::NextRedoDescription() const
{
    ovUserAction* const next = top(myRedoStack);
    return next ? MenuStrings::kRedo() + QLatin1Char(' ') + next->Description() : MenuStrings::kCantRedo();
}

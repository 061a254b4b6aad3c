#pragma once

#include "tagboard/ovUserAction.h"

#include <QList>
#include <QString>
#include <memory>

// The program's undo and redo stacks, one for all its windows: the actions work on stored rows
// by id and on what runs now, so every window undoes them in the one order they were taken.
// Actions arrive already performed; undoing moves the latest to the redo stack, redoing moves
// it back, and recording a new action forgets everything that could have been redone.
//
// An undo or a redo that the data file refuses (a lock another program holds, a full disk, a
// rule of the file), or that must wait on the user (OVNotNow: a past slice is open for
// editing), leaves its action where it was, so that it can be tried again later; any other
// failure means the action cannot be done any more, and it drops out.
// Either way the error passes on. An action that is no longer Possible is forgotten, and so is
// one whose undo or redo found nothing left to do (Obsolete): it changed nothing, and keeping it
// on the other stack would offer a turn that acts on what this one never touched.
class OVUserActionHistory {
public:
    // What an undo or a redo came to.
    enum class Turn {
        // There was nothing to undo or redo.
        None,
        Done,
        // The action found nothing left to do and has left the history.
        NothingToDo,
    };

    virtual ~OVUserActionHistory() = default;

    // Records an action the caller has performed; a null action is ignored.
    virtual void add(std::shared_ptr<ovUserAction> action);
    // Performs the action, then records it; an action that fails, or finds nothing to do, is not
    // recorded.
    void perform(const std::shared_ptr<ovUserAction>& action);
    virtual Turn redoLastAction();
    virtual Turn undoLastAction();

    bool CanRedo() const { return top(myRedoStack) != nullptr; }
    bool canUndo() const { return top(myUndoStack) != nullptr; }
    // "Undo Change Tag State", or "Can't Undo" when there is nothing to undo.
    QString NextUndoDescription() const;
    QString NextRedoDescription() const;

private:
    using Stack = QList<std::shared_ptr<ovUserAction>>;

    // The latest action of the stack that can still be done, or null.
    static ovUserAction* top(const Stack& stack);
    // Runs step on the top of from; moves it to the end of to once step has done it, or lets it
    // go when it found nothing to do.
    static Turn move(Stack& from, Stack& to, void (ovUserAction::*step)());
    static void dropGone(Stack& stack);

    Stack myUndoStack;
    Stack myRedoStack;
};

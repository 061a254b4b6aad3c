#pragma once

#include "tagboard/ovUserAction.h"

#include <QList>
#include <QString>
#include <memory>

// The undo and redo stacks of one window. Actions arrive already performed; undoing moves
// the latest to the redo stack, redoing moves it back, and recording a new action forgets
// everything that could have been redone. An action whose Undo or Perform fails here drops
// out of the history and its error passes on.
class OVUserActionHistory {
public:
    virtual ~OVUserActionHistory() = default;

    // Records an action the caller has performed; a null action is ignored.
    virtual void add(std::shared_ptr<ovUserAction> action);
    virtual void redoLastAction();
    virtual void undoLastAction();

    bool CanRedo() const { return !myRedoStack.isEmpty(); }
    bool canUndo() const { return !myUndoStack.isEmpty(); }
    // "Undo Change Tag State", or "Can't Undo" when there is nothing to undo.
    QString NextUndoDescription() const;
    QString NextRedoDescription() const;

private:
    QList<std::shared_ptr<ovUserAction>> myUndoStack;
    QList<std::shared_ptr<ovUserAction>> myRedoStack;
};

#pragma once

#include "core/OVEvent.h"

#include <QList>

class OVModel;

// Undo and redo stacks of key changes for one model. The model hands it a "ModelKeyChanged"
// event with the key and its value before each change made while the model is ready for
// the user; undo and redo re-announce such events from the model, marked with "Undo" =
// "Undo" or "Redo", so that listeners can show and restore the earlier value. Neither
// writes the model itself.
class OVUndoManager final {
public:
    OVUndoManager() = default;

    void undo();
    void redo();
    bool canUndo() const { return !undoStack.isEmpty(); }
    bool canRedo() const { return !redoStack.isEmpty(); }
    // Ignored while an undo or redo is being announced, so that a listener restoring the
    // value does not record a new change.
    void addUndoEvent(const OVEvent& event);

    void setModel(OVModel* model) { myModel = model; }
    OVModel* model() const { return myModel; }
    void destroy() { setModel(nullptr); }

private:
    // Takes the newest event off one stack, pushes the key's current value onto the other
    // and announces the taken event with "Undo" set to the mark.
    void replay(QList<OVEvent>& from, QList<OVEvent>& to, const QString& mark);

    QList<OVEvent> undoStack;
    QList<OVEvent> redoStack;
    OVModel* myModel = nullptr;
    bool dontAcceptUndo = false;
};

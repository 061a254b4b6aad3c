/*
 * undo and redo both go through replay, which moves one event from one stack to the other and
 * announces it. The dontAcceptUndo flag is set only while that announcement runs, which keeps a
 * listener's restoring write off the undo stack.
 */
#include "records/OVUndoManager.h"

#include "core/OVEventGlobals.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"

void OVUndoManager::undo()
{
    replay(undoStack, redoStack, QStringLiteral("Undo"));
}

void OVUndoManager::redo()
{
    replay(redoStack, undoStack, QStringLiteral("Redo"));
}

void OVUndoManager::addUndoEvent(const OVEvent& event)
{
    if (!dontAcceptUndo)
        undoStack.append(event);
}

void OVUndoManager::replay(QList<OVEvent>& from, QList<OVEvent>& to, const QString& mark)
{
    if (from.isEmpty())
        return;
    OVModel& model = platform::deref(myModel, "undo manager's model");
    OVEvent taken = from.takeLast();
    taken.addNamedParameter(OVModel::kUndoParameter, mark);

    // Undoing a change of key k pushes k's current value onto redoStack, so a redo can bring that
    // value back.
    const QVariant key = taken.getNamedParameter(OVModel::kKeyParameter);
    OVEvent current(OVModel::kModelKeyChanged);
    current.addNamedParameter(OVModel::kKeyParameter, key);
    current.addNamedParameter(OVModel::kValueParameter, model.OVValue(key));
    to.append(current);

    dontAcceptUndo = true;
    // The destructor clears the flag even when a listener raises.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{dontAcceptUndo};
    OVEventGlobals::broadcastEvent(&model, taken);
}

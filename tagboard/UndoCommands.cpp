#include "tagboard/UndoCommands.h"

#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "platform/Window.h"
#include "tagboard/OVUserActionHistory.h"

namespace UndoCommands {

std::shared_ptr<OVUserActionHistory> required(std::shared_ptr<OVUserActionHistory> history)
{
    platform::deref(history.get(), "undo history");
    return history;
}

void bind(platform::Window& window, const std::shared_ptr<OVUserActionHistory>& history)
{
    // Both run without a test first: each does nothing on an empty stack.
    window.bindMenuHandler(QStringLiteral("EditUndo"), [history] {
        history->undoLastAction();
        return true;
    });
    window.bindMenuHandler(QStringLiteral("EditRedo"), [history] {
        history->redoLastAction();
        return true;
    });
}

void enable(const platform::Window& window, const OVUserActionHistory& history)
{
    const auto bar = window.menuBarModel();
    if (!bar)
        return;
    if (const auto undo = bar->find(QStringLiteral("EditUndo"))) {
        undo->setCaption(history.NextUndoDescription());
        undo->setEnabled(history.canUndo());
    }
    if (const auto redo = bar->find(QStringLiteral("EditRedo"))) {
        redo->setCaption(history.NextRedoDescription());
        redo->setEnabled(history.CanRedo());
    }
}

} // namespace UndoCommands

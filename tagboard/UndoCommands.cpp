#include "tagboard/UndoCommands.h"

#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "platform/Window.h"
#include "sheets/OVSheet.h"
#include "tagboard/OVUserActionHistory.h"

#include <functional>

namespace UndoCommands {

namespace {

void tell(platform::Window& window, const QString& message, const QString& explanation, bool skippable)
{
    // The sheet closes itself once answered.
    auto* sheet = new OVSheet(&window);
    sheet->setAllowSkipping(skippable);
    sheet->setButtons(QStringLiteral("D:") + CommonStrings::okbutton());
    sheet->setMessage(message);
    sheet->setExplanation(explanation);
    sheet->ShowSheet(&window);
}

// Runs one turn of the history, named by the caption the menu showed for it.
void turn(platform::Window& window, const QString& caption,
          const std::function<OVUserActionHistory::Turn()>& run)
{
    try {
        if (run() == OVUserActionHistory::Turn::NothingToDo)
            tell(window, OVLog::fillintheBlanks(kNothingToDo(), {caption}), kNothingToDoExplanation(), true);
    } catch (const OVError& refusal) {
        // A refusal meant for the user (a past slice open for editing, a tag deleted since) is no
        // failure of the program. One that waits on the user (OVNotNow) stays offered, to be
        // tried again once the user has done what it waits on; the history has let any other go.
        tell(window, OVLog::fillintheBlanks(kNotNow(), {caption}), refusal.message(), false);
    }
}

} // namespace

std::shared_ptr<OVUserActionHistory> required(std::shared_ptr<OVUserActionHistory> history)
{
    platform::deref(history.get(), "undo history");
    return history;
}

void bind(platform::Window& window, const std::shared_ptr<OVUserActionHistory>& history)
{
    // Both run without a test first: each does nothing on an empty stack.
    window.bindMenuHandler(QStringLiteral("EditUndo"), [&window, history] {
        turn(window, history->NextUndoDescription(), [&history] { return history->undoLastAction(); });
        return true;
    });
    window.bindMenuHandler(QStringLiteral("EditRedo"), [&window, history] {
        turn(window, history->NextRedoDescription(), [&history] { return history->redoLastAction(); });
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

QString kNothingToDo()
{
    return platform::localized("UndoCommands.kNothingToDo", "\\1 found nothing left to do.");
}

QString kNothingToDoExplanation()
{
    return platform::localized("UndoCommands.kNothingToDoExplanation",
                               "What it would change is already that way, or gone. Nothing was changed, "
                               "and it has left the Edit menu.");
}

QString kNotNow()
{
    return platform::localized("UndoCommands.kNotNow", "\\1 can't be done now.");
}

} // namespace UndoCommands

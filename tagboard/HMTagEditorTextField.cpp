/*
 * Gives the label editor's line edit its keys and menu commands. Return, Enter and Tab report keep
 * and Escape reports cancel. The Undo and Edit Label menu handlers report cancel and keep.
 * onEnableMenuItems leaves only Edit Label and Undo enabled among the items it names. Each report
 * goes through raiseDoneEditing to the DoneEditing callback the editor sets.
 */
#include "tagboard/HMTagEditorTextField.h"

#include "platform/Application.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "shell/MenuStrings.h"

#include <QKeyEvent>

namespace {

void setItem(const char* name, bool enabled, const QString& caption = {})
{
    // With no application or no such item, the call does nothing.
    const auto item = HMTagEditorTextField::menuItem(name);
    if (!item)
        return;
    item->setEnabled(enabled);
    // An empty caption keeps the item's current caption.
    if (!caption.isEmpty())
        item->setCaption(caption);
}

} // namespace

HMTagEditorTextField::HMTagEditorTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // No frame and no macOS focus ring, since the field sits inside the pill the editor paints.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    bindMenuHandler(QStringLiteral("EditUndo"), [this] {
        raiseDoneEditing(false);
        return true;
    });
    bindMenuHandler(QStringLiteral("TagEdit"), [this] {
        raiseDoneEditing(true);
        return true;
    });
}

std::shared_ptr<platform::MenuItem> HMTagEditorTextField::menuItem(const char* name)
{
    const platform::Application* application = platform::Application::instance();
    const auto bar = application ? application->menuBar() : nullptr;
    return bar ? bar->find(QString::fromLatin1(name)) : nullptr;
}

QString HMTagEditorTextField::kUndo()
{
    return platform::localized("HMTagEditorTextField.kUndo", "Undo Edit Label");
}

void HMTagEditorTextField::raiseDoneEditing(bool keep)
{
    // With no callback set, the key or command is still taken but has no effect.
    if (DoneEditing)
        DoneEditing(keep);
}

bool HMTagEditorTextField::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab would move the focus before keyPressEvent saw it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            raiseDoneEditing(true);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Edit > Undo cancels the edit: the menu's shortcut goes to the menu, not to the
        // field's own undo.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            // Returning false with the event ignored lets the menu's shortcut handle the key
            // instead of the line edit.
            return false;
        }
    }
    return QLineEdit::event(event);
}

void HMTagEditorTextField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        raiseDoneEditing(true);
        return;
    case Qt::Key_Escape:
        raiseDoneEditing(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void HMTagEditorTextField::onEnableMenuItems()
{
    setItem("TagEdit", true);
    setItem("TagRemove", false);
    setItem("TagToggle", false);
    setItem("TagNew", false);
    setItem("TagsOff", false);
    // Undo is retitled to say it cancels the label edit, while Redo stays off.
    setItem("EditUndo", true, kUndo());
    setItem("EditRedo", false);
}

/*
 * Maps menu item names to seven editing commands and applies them to the text field that has the
 * keyboard. A name is matched against kNames into a Command, stateOf reads the field's read-only
 * flag, selection, text, copy permission and undo and redo into a State, and allowed turns that
 * State into a yes or no. A line edit whose parent widget is an Owner skips both, since the owner
 * answers and performs each command by name. setItems applies the answers to a MenuBar's items,
 * and perform runs the command through the matching widget kind's own methods.
 */
#include "platform/TextFieldCommands.h"

#include "platform/MenuBar.h"
#include "platform/PiecedTextArea.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform::TextFieldCommands {

namespace {

enum class Command { Undo, Redo, Cut, Copy, Paste, Clear, SelectAll, None };

struct CommandName {
    const char* name;
    Command command;
};

// Both lookups walk this table, so each command but None must appear once; nameOf gives back the
// spelling written here, which is what an Owner receives.
constexpr CommandName kNames[] = {
    {"EditUndo", Command::Undo},          {"EditRedo", Command::Redo},   {"EditCut", Command::Cut},
    {"EditCopy", Command::Copy},          {"EditPaste", Command::Paste}, {"EditClear", Command::Clear},
    {"EditSelectAll", Command::SelectAll}};

Command commandNamed(const QString& name)
{
    for (const auto& entry : kNames) {
        // Case is ignored, so "editcopy" and "EDITCOPY" both give Command::Copy.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.command;
    }
    return Command::None;
}

QString nameOf(Command command)
{
    for (const auto& entry : kNames) {
        if (entry.command == command)
            return QLatin1String(entry.name);
    }
    return {};
}

// The control that edits the field's text by its own rules, or nullptr.
Owner* ownerOf(QWidget* field)
{
    // Only a line edit can have an Owner, and only its direct parent widget is asked; dynamic_cast
    // is used because Owner is a plain interface, not a QObject.
    if (!qobject_cast<QLineEdit*>(field))
        return nullptr;
    return dynamic_cast<Owner*>(field->parentWidget());
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What the field allows, read the same way for every kind of field.
struct State {
    bool readOnly = false;
    bool hasSelection = false;
    bool hasText = false;
    // A password field gives nothing away.
    bool mayCopy = true;
    bool undo = false;
    bool redo = false;
};

template <class Edit> State documentState(const Edit& edit)
{
    // A read-only field never offers undo or redo, even when its document has steps recorded.
    const bool editable = !edit.isReadOnly();
    return {edit.isReadOnly(),
            edit.textCursor().hasSelection(),
            !edit.document()->isEmpty(),
            true,
            editable && edit.document()->isUndoAvailable(),
            editable && edit.document()->isRedoAvailable()};
}

State stateOf(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return {line->isReadOnly(),      line->hasSelectedText(),
                !line->text().isEmpty(), line->echoMode() == QLineEdit::Normal,
                line->isUndoAvailable(), line->isRedoAvailable()};
    // A selection of nothing but the place where one piece of a long paragraph ends and the
    // next begins selects no text.
    if (auto* pieced = dynamic_cast<PiecedTextArea*>(field)) {
        const bool editable = !pieced->isReadOnly();
        return {pieced->isReadOnly(),
                pieced->hasSelectedText(),
                !pieced->document()->isEmpty(),
                true,
                editable && pieced->isUndoAvailable(),
                editable && pieced->isRedoAvailable()};
    }
    // The pieced area is checked before the generic kinds so that its own selection and undo
    // answers are the ones used.
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return documentState(*text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return documentState(*plain);
    return {};
}

bool allowed(Command command, const State& state)
{
    switch (command) {
    case Command::Undo:
        return state.undo;
    case Command::Redo:
        return state.redo;
    case Command::Cut:
        return !state.readOnly && state.hasSelection && state.mayCopy;
    case Command::Copy:
        return state.hasSelection && state.mayCopy;
    case Command::Paste:
        // Paste looks at the clipboard at each call rather than at the field, so the item follows
        // whatever was last copied.
        return !state.readOnly && clipboardHasText();
    case Command::Clear:
        return !state.readOnly && state.hasSelection;
    case Command::SelectAll:
        return state.hasText;
    case Command::None:
        break;
    }
    return false;
}

template <class Edit> void run(Edit& edit, Command command)
{
    switch (command) {
    case Command::Undo:
        edit.undo();
        break;
    case Command::Redo:
        edit.redo();
        break;
    case Command::Cut:
        edit.cut();
        break;
    case Command::Copy:
        edit.copy();
        break;
    case Command::Paste:
        edit.paste();
        break;
    case Command::Clear:
        // Clear is only allowed with a selection, and then QLineEdit::del removes just the
        // selected text; the text edits have no such call, so their cursor removes it.
        if constexpr (std::is_same_v<Edit, QLineEdit>)
            edit.del();
        else
            edit.textCursor().removeSelectedText();
        break;
    case Command::SelectAll:
        edit.selectAll();
        break;
    case Command::None:
        break;
    }
}

} // namespace

QWidget* fieldFor(QWidget* focus)
{
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

bool takesTyping(QWidget* widget)
{
    QWidget* field = fieldFor(widget);
    // A read-only line edit still takes typing when an Owner edits it by its own rules.
    return field && (!stateOf(field).readOnly || ownerOf(field));
}

bool isFieldCommand(const QString& itemName)
{
    return commandNamed(itemName) != Command::None;
}

namespace {

bool allowedOn(QWidget* field, Command command)
{
    if (Owner* owner = ownerOf(field))
        return owner->allowsTextCommand(nameOf(command));
    return allowed(command, stateOf(field));
}

void setItems(const MenuBar& bar, QWidget* field, bool onlyAllowed)
{
    if (!field)
        return;
    for (const auto& item : bar.descendants()) {
        const Command command = commandNamed(item->name());
        if (command == Command::None)
            continue;
        const bool enabled = allowedOn(field, command);
        // With onlyAllowed a disallowed item is left untouched rather than disabled, so the
        // control in focus keeps whatever it set there.
        if (onlyAllowed && !enabled)
            continue;
        item->setEnabled(enabled);
        if (command == Command::Undo || command == Command::Redo)
            item->setCaption(item->madeCaption());
    }
}

} // namespace

void enableItems(const MenuBar& bar, QWidget* field)
{
    setItems(bar, field, false);
}

void keepAllowedItems(const MenuBar& bar, QWidget* field)
{
    setItems(bar, field, true);
}

bool allows(QWidget* field, const QString& itemName)
{
    const Command command = commandNamed(itemName);
    return field && command != Command::None && allowedOn(field, command);
}

bool perform(QWidget* field, const QString& itemName)
{
    const Command command = commandNamed(itemName);
    if (!field || command == Command::None)
        return false;
    // The same rule as the enabling: a shortcut reaches here even for a grey item.
    if (!allowedOn(field, command))
        return true;
    // An Owner takes the command by its table spelling; otherwise the widget kinds are tried in
    // the same order as in stateOf.
    if (Owner* owner = ownerOf(field))
        owner->performTextCommand(nameOf(command));
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        run(*line, command);
    else if (auto* pieced = dynamic_cast<PiecedTextArea*>(field))
        run(*pieced, command);
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        run(*text, command);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        run(*plain, command);
    else
        return false;
    return true;
}

void startHistory(QWidget& field)
{
    QWidget* text = fieldFor(&field);
    // The widget goes through fieldFor first, so an editable combo box resets its line edit, and a
    // non-editable one, giving nullptr, is left alone.
    if (auto* line = qobject_cast<QLineEdit*>(text)) {
        // A line edit keeps no history across a text set anew, the same text included.
        line->setText(line->text());
    } else if (auto* pieced = dynamic_cast<PiecedTextArea*>(text)) {
        pieced->startHistory();
    } else if (auto* edit = qobject_cast<QTextEdit*>(text)) {
        edit->document()->clearUndoRedoStacks();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(text)) {
        plain->document()->clearUndoRedoStacks();
    }
}

} // namespace platform::TextFieldCommands

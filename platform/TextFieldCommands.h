#pragma once

#include <QString>

class QWidget;

namespace platform {

class MenuBar;

// The standard editing commands of the Edit menu (EditUndo, EditRedo, EditCut, EditCopy,
// EditPaste, EditClear, EditSelectAll) on the text field that has the keyboard: line edits,
// text edits, plain text edits (those that hold their text in pieces included) and editable
// combo boxes, the program's own fields as much as plain Qt ones. As on every desktop, while a
// field has the keyboard these commands are the field's: they act on its text and are enabled
// by its state, and no window's history is reached through them.
namespace TextFieldCommands {

// A control that keeps its line edit read-only and edits the text by rules of its own (a time
// of day, part by part) answers the seven commands for that field: what each allows and what
// it does. The commands reach it whenever its line edit has the keyboard.
class Owner {
public:
    virtual ~Owner() = default;
    virtual bool allowsTextCommand(const QString& itemName) const = 0;
    virtual void performTextCommand(const QString& itemName) = 0;
};

// The text field behind the widget in focus, or nullptr when it is none.
QWidget* fieldFor(QWidget* focus);
// Whether the user types text into the widget: a text field that is not read-only, or one
// whose owner edits it by its own rules (a time of day).
bool takesTyping(QWidget* widget);
// Whether the item is one of the field's commands.
bool isFieldCommand(const QString& itemName);
// Enables or disables the seven items of the bar as the field's state allows; Undo and Redo
// get back the captions they were made with, which promise nothing of a window's history.
void enableItems(const MenuBar& bar, QWidget* field);
// As enableItems, for the items the field's state allows only: the control in focus may give
// those items a meaning of its own (Undo Edit Label) while the field has nothing to do there,
// never while it has.
void keepAllowedItems(const MenuBar& bar, QWidget* field);
// Whether the field's state allows the command.
bool allows(QWidget* field, const QString& itemName);
// Runs the command on the field; false when there is no field or it is not one of the seven.
// A command the field's state does not allow does nothing, and counts as handled.
bool perform(QWidget* field, const QString& itemName);
// The field's undo history starts here, as for a text set anew, whatever text it holds: what
// was typed before, for something else, can no longer be undone into what it shows now.
void startHistory(QWidget& field);

} // namespace TextFieldCommands

} // namespace platform

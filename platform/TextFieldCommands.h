#pragma once

#include <QString>

class QWidget;

namespace platform {

class MenuBar;

// The standard editing commands of the Edit menu (EditCut, EditCopy, EditPaste, EditClear,
// EditSelectAll) on the plain Qt text field in focus: line edits, text edits, plain text
// edits and editable combo boxes. Our own controls answer these commands themselves through
// the command chain; a plain field has no handler of its own, so the framework answers for
// it, as the original framework did for its edit fields.
namespace TextFieldCommands {

// The text field behind the widget in focus, or nullptr when it is none.
QWidget* fieldFor(QWidget* focus);
// Enables or disables the five items of the bar as the field's state allows.
void enableItems(const MenuBar& bar, QWidget* field);
// Runs the command on the field; false when it is not one of the five.
bool perform(QWidget* field, const QString& itemName);

} // namespace TextFieldCommands

} // namespace platform

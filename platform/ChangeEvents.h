#pragma once

#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace platform {

// When each control of the framework reports a change of its value. The program's controls
// count on these rules, so each lives here once:
// - a check box, a slider and a pop-up report every change of their value, changes made by
//   code included, and nothing when a value is set to the one they hold;
// - a text control reports every change of its text, changes made by code included, except a
//   text set to exactly the text it holds: the setters below suppress that one.
namespace ChangeEvents {

void onCheckBox(QCheckBox& box, std::function<void()> changed);
void onSlider(QSlider& slider, std::function<void()> changed);
// The selected row of a pop-up (a combo box that is not editable), or of a combo box's list.
void onSelectedRow(QComboBox& popup, std::function<void()> changed);

void onLineEdit(QLineEdit& field, std::function<void()> changed);
void setText(QLineEdit& field, const QString& text);

// The editable text of a combo box.
void onComboText(QComboBox& box, std::function<void()> changed);
void setText(QComboBox& box, const QString& text);

void onTextArea(QPlainTextEdit& area, std::function<void()> changed);
// A text area that holds long paragraphs in pieces (PiecedTextArea) takes the text as pieces.
void setText(QPlainTextEdit& area, const QString& text);

} // namespace ChangeEvents

} // namespace platform

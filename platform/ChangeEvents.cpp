/*
 * Connects each kind of control's change signal to a callback that takes no arguments, and sets
 * text without reporting a change when the new text equals the held one. Every connection uses the
 * control itself as its context, so it ends when the control is destroyed, and each lambda drops
 * the signal's argument. The setText overloads compare before they write, so listeners added
 * through the on-functions hear only real changes.
 */
#include "platform/ChangeEvents.h"

#include "platform/PiecedTextArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

namespace platform::ChangeEvents {

void onCheckBox(QCheckBox& box, std::function<void()> changed)
{
    QObject::connect(&box, &QCheckBox::toggled, &box, [changed = std::move(changed)](bool) { changed(); });
}

void onSlider(QSlider& slider, std::function<void()> changed)
{
    QObject::connect(&slider, &QSlider::valueChanged, &slider,
                     [changed = std::move(changed)](int) { changed(); });
}

void onSelectedRow(QComboBox& popup, std::function<void()> changed)
{
    QObject::connect(&popup, &QComboBox::currentIndexChanged, &popup,
                     [changed = std::move(changed)](int) { changed(); });
}

void onLineEdit(QLineEdit& field, std::function<void()> changed)
{
    QObject::connect(&field, &QLineEdit::textChanged, &field,
                     [changed = std::move(changed)](const QString&) { changed(); });
}

void setText(QLineEdit& field, const QString& text)
{
    // Writing only on a difference keeps an equal text from reaching the control, so its listeners
    // get no report for it.
    if (field.text() != text)
        field.setText(text);
}

void onComboText(QComboBox& box, std::function<void()> changed)
{
    QObject::connect(&box, &QComboBox::editTextChanged, &box,
                     [changed = std::move(changed)](const QString&) { changed(); });
}

void setText(QComboBox& box, const QString& text)
{
    if (box.currentText() != text)
        box.setEditText(text);
}

void onTextArea(QPlainTextEdit& area, std::function<void()> changed)
{
    QObject::connect(&area, &QPlainTextEdit::textChanged, &area,
                     [changed = std::move(changed)] { changed(); });
}

void setText(QPlainTextEdit& area, const QString& text)
{
    // A PiecedTextArea takes its text through its own setText, without the comparison made below.
    if (auto* pieced = dynamic_cast<PiecedTextArea*>(&area)) {
        pieced->setText(text);
        return;
    }
    // Qt reports a new document even when its text is the same.
    if (area.toPlainText() != text)
        area.setPlainText(text);
}

} // namespace platform::ChangeEvents

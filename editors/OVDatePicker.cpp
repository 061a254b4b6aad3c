/*
 * Pops up a month calendar over the window for one date field, starting on the field's current
 * date. A clicked day is written into the field and the keyboard goes back to the field. Losing
 * focus closes the picker, which then deletes itself.
 */
#include "editors/OVDatePicker.h"

#include "controls/calCanvasClass.h"
#include "editors/OVDateComboBox.h"

#include <QPainter>

OVDatePicker::OVDatePicker(OVDateComboBox& comboBox, QWidget* parent) : QWidget(parent), myComboBox(&comboBox)
{
    setFocusPolicy(Qt::StrongFocus);
    // Each picker deletes itself once closed, so Popup can make a new one every time.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(165, 185);
    calCanvasClass1 = new calCanvasClass(this);
    calCanvasClass1->setGeometry(5, 5, 155, 175);
    calCanvasClass1->setFocusPolicy(Qt::NoFocus);
    calCanvasClass1->textFont = QStringLiteral("Lucida Grande");
    // Reading the field's value may rewrite its text, as a commit would.
    const QVariant value = comboBox.OVValue();
    calCanvasClass1->theDate = value.isValid() ? value.toDateTime() : QDateTime();
    calCanvasClass1->handlers.cellClick = [this](int, const QDateTime& date) { cellClick(date); };
}

void OVDatePicker::cellClick(const QDateTime& date)
{
    if (!myComboBox)
        return;
    myComboBox->setOVValue(date);
    myComboBox->setFocus(Qt::OtherFocusReason);
}

void OVDatePicker::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Cleared before closing, so a cell click that comes after the focus has left writes nothing
    // into the field.
    myComboBox = nullptr;
    close();
}

void OVDatePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(frameColor());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

#pragma once

#include <QPointer>
#include <QWidget>

class OVDateComboBox;
class calCanvasClass;

// The calendar pop-up of one date field: a month calendar in a white frame. A click on a day
// gives the field that date and the focus; the pop-up closes as soon as it loses the focus.
class OVDatePicker final : public QWidget {
    Q_OBJECT
public:
    // Opens on the field's date, or on today when the field is empty. The caller places,
    // shows and focuses it.
    OVDatePicker(OVDateComboBox& comboBox, QWidget* parent);

    calCanvasClass* calendar() const { return calCanvasClass1; }
    static QColor frameColor() { return QColor(0x8F, 0x8F, 0x8F); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cellClick(const QDateTime& date);

    QPointer<OVDateComboBox> myComboBox;
    calCanvasClass* calCanvasClass1 = nullptr;
};

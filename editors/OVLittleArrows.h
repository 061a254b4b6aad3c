#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of small up and down arrows that step the whole number in the text field beside
// them, one at a time, never past their bounds. They write to no model: a bound edit field
// commits the new number like typed text.
class OVLittleArrows final : public QWidget {
public:
    explicit OVLittleArrows(QWidget* parent = nullptr);

    // Upper bound, in use only when above 0.
    int max = 0;
    int min = 0;
    // The field whose number the arrows step; set by the window.
    QLineEdit* myEditField = nullptr;

    // A click on the upper or lower arrow.
    void Up();
    void Down();
    // Raises the developer error when no field is set.
    void testEditField() const;

    // One arrow button, 13 by 11, that never takes the focus.
    static QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, int left, int top);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    int getmax() const;
    int getmin() const { return min; }

private:
    int fieldNumber() const;
    void showNumber(int number);

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

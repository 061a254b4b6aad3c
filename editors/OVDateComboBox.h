#pragma once

#include "editors/OVComboBox.h"

#include <QDateTime>
#include <optional>

// A date entry field bound like the other editors: the user types a date or picks one from
// a pop-up month calendar, and the value it commits is a date (nil when empty). Typed dates
// are committed 2500 ms after the last change, or at once when the focus leaves.
class OVDateComboBox : public OVComboBox {
public:
    static constexpr int kTypingPauseMs = 2500;

    explicit OVDateComboBox(QWidget* parent = nullptr);
    ~OVDateComboBox() override;

    // The value read is the day's last second (23:59:59 wherever the day has it), so that a
    // range ending on the day shown holds all of that day.
    bool Midnight = false;

    // Nil for an empty field; readable text is rewritten in the abbreviated form unless it
    // is in the short form; unreadable text is refused with a beep and falls back to the last
    // date given, shown again, or empties the field and reads nil when there was none.
    QVariant OVValue() override;
    // A date shows in the short form; SQL date text in the abbreviated form; empty text and
    // "NULL" clear the field. Anything else changes nothing.
    void setOVValue(const QVariant& value) override;

    // Opens the calendar below the field, when the field is enabled.
    void Popup();
    QDateTime lastGoodDate() const { return myOldValue; }

protected:
    void textChangedHook() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // What of the date was selected as the keyboard left for a menu or with the window.
    struct KeptSelection {
        QString text;
        int start = -1;
        int length = 0;
    };

    QDateTime myOldValue;
    // The keyboard left with the window going to the background.
    bool m_keptInBackground = false;
    std::optional<KeptSelection> m_keptSelection;
};

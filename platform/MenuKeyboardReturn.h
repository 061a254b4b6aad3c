#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

namespace platform {

// A menu opened from the bar with the mouse and closed with Escape leaves Qt's bar holding the
// keyboard, so typing goes nowhere and the editing keys reach the window's commands instead of
// the field the user was in. This hands the keyboard back to that field once the last menu
// opened from the bar has closed, however it closed. Menus opened from the keyboard (Alt,
// F10) keep Qt's own behaviour.
class MenuKeyboardReturn final : public QObject {
    Q_OBJECT

public:
    explicit MenuKeyboardReturn(QMenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followMenu(QMenu* menu);
    void menuClosed();
    void giveKeyboardBack();

    QMenuBar& m_bar;
    QPointer<QWidget> m_keyboardBefore;
};

} // namespace platform

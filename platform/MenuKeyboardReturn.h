#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>

class QMenu;
class QMenuBar;
class QWidget;

namespace platform {

// Whether the keyboard leaves or comes back for a menu: one opened with the mouse, or the menu
// bar holding the keyboard (taken with Alt, or after a menu opened with the mouse was closed
// with Escape), which it hands back with either reason. A field keeps what the user chose in
// it across such a change, for the menu's command or the next key to act on.
bool isMenuFocus(Qt::FocusReason reason);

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

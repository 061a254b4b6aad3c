#include "platform/MenuKeyboardReturn.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

namespace platform {

bool isMenuFocus(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

MenuKeyboardReturn::MenuKeyboardReturn(QMenuBar& bar) : QObject(&bar), m_bar(bar)
{
    bar.installEventFilter(this);
}

bool MenuKeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_bar && event->type() == QEvent::MouseButtonPress) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != &m_bar && focus->window() == m_bar.window())
            m_keyboardBefore = focus;
        const QAction* action = m_bar.actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (m_keyboardBefore && action)
            followMenu(action->menu());
    }
    return QObject::eventFilter(watched, event);
}

void MenuKeyboardReturn::followMenu(QMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToHide, this, &MenuKeyboardReturn::menuClosed, Qt::SingleShotConnection);
}

// The menu hides before Qt hands the bar the keyboard, and the arrow keys or the mouse may
// have moved on to the next menu of the bar: the keyboard is given back once all has settled.
void MenuKeyboardReturn::menuClosed()
{
    QTimer::singleShot(0, this, [this] {
        if (auto* next = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            followMenu(next);
        else
            giveKeyboardBack();
    });
}

void MenuKeyboardReturn::giveKeyboardBack()
{
    const QPointer<QWidget> before = std::exchange(m_keyboardBefore, nullptr);
    // The window's own choice, which is the one that counts while the window system has not
    // yet given the window back its activation. A command from the menu may have moved the
    // keyboard on, or closed the field.
    const QWidget* focus = m_bar.window()->focusWidget();
    if (!before || !before->isVisible() || (focus && focus != &m_bar))
        return;
    before->setFocus(Qt::PopupFocusReason);
}

} // namespace platform

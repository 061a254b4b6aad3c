/*
 * Turns a control's first Show, or an explicit open(), into a single Open callback, and its
 * window's windowClosed signal, or an explicit close(), into a single Close. Parented to the
 * control, this object is destroyed with it; the event filter only watches for the first Show, and
 * opening attaches to the window the control is in at that moment.
 */
#include "platform/ControlLifecycle.h"

#include "platform/UnhandledException.h"
#include "platform/Window.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace platform {

ControlLifecycle::ControlLifecycle(QWidget& control, std::function<void()> open, std::function<void()> close,
                                   Opening opening)
    : QObject(&control), m_control(control), m_open(std::move(open)), m_close(std::move(close))
{
    if (opening == Opening::AtShow)
        control.installEventFilter(this);
}

void ControlLifecycle::open()
{
    // Open comes at most once and never after Close, so a closed control that is shown again stays
    // closed.
    if (m_opened || m_closed)
        return;
    m_opened = true;
    watchWindow();
    if (m_open)
        m_open();
}

void ControlLifecycle::closeFromDestructor()
{
    guardedCall([this] { close(); }, "Control.Close");
}

void ControlLifecycle::close()
{
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    if (m_close)
        m_close();
}

bool ControlLifecycle::ignoresFocusChange(const QFocusEvent& event) const
{
    return m_closed || m_windowGoing || event.reason() == Qt::PopupFocusReason;
}

bool ControlLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the control afterwards, so its own Show handling runs.
    if (watched == &m_control && event->type() == QEvent::Show && !m_opened)
        guardedCall([this] { open(); }, "Control.Open");
    return QObject::eventFilter(watched, event);
}

void ControlLifecycle::watchWindow()
{
    // A control may be moved into another window before it opens; the window it opens in
    // is the one whose closing ends it.
    auto* window = qobject_cast<Window*>(m_control.window());
    if (!window || window == m_window)
        return;
    m_window = window;
    connect(window, &Window::windowClosed, this,
            [this] { guardedCall([this] { close(); }, "Control.Close"); });
    connect(window, &Window::windowGoing, this, [this] { m_windowGoing = true; });
}

} // namespace platform

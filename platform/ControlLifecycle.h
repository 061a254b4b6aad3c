#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;
class QWidget;

namespace platform {

// The life events of a control, as a window layout gives them: Open once, when the control
// is first shown (its window is opening), and Close once, when the window that holds it has
// closed or when the owner ends the control itself. Close never comes without an Open before
// it, and neither comes twice.
class ControlLifecycle final : public QObject {
    Q_OBJECT
public:
    // Where the Open of a shown control comes from. Most controls open as the Show event
    // reaches them, before their own handling of it. A control whose Qt base class does its
    // own work on Show (an item view lays out its rows and scrolls to its current one) opens
    // from its own show handler instead, once that work is done, by calling open() there.
    enum class Opening { AtShow, FromShowHandler };

    // Either callback may be empty: a control with nothing to do at one of the two events
    // passes none.
    ControlLifecycle(QWidget& control, std::function<void()> open, std::function<void()> close = {},
                     Opening opening = Opening::AtShow);

    // For controls made at run time and for owners that end a control before its window.
    void open();
    void close();
    // Close for a control that is going away: nothing it raises escapes the destructor.
    void closeFromDestructor();
    bool isOpen() const { return m_opened && !m_closed; }
    // Whether Open came, closed since or not.
    bool hasOpened() const { return m_opened; }
    bool isClosed() const { return m_closed; }
    // Whether the control should let a focus change pass unheeded: a window that closes
    // takes the focus from its controls after they closed, one deleted while it shows (never
    // closed) takes it while Qt takes the window down, and a menu or list that pops up over
    // the control takes it only for a moment.
    bool ignoresFocusChange(const QFocusEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QWidget& m_control;
    std::function<void()> m_open;
    std::function<void()> m_close;
    QPointer<QWidget> m_window;
    bool m_opened = false;
    bool m_closed = false;
    // The window is being deleted: a control that reacted to the focus it loses then would
    // make widgets, or call its owner, inside Qt's own destructor of the window.
    bool m_windowGoing = false;
};

} // namespace platform

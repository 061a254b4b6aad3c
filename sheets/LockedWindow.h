#pragma once

#include "sheets/WindowLocks.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

// A window whose controls sit at fixed places in its content area, some locked to its
// edges. The locks follow the content area's size whenever it changes, and at once when
// the window resizes itself from code (a hidden window hears of its size only when shown).
template <class Base> class LockedWindow : public Base {
public:
    template <class... Args>
    explicit LockedWindow(QSize designed, Args&&... args)
        : Base(std::forward<Args>(args)...), m_locks(designed)
    {
        this->resize(designed);
        this->content()->installEventFilter(this);
    }

    // Places a control of the content area, locked to the given edges.
    template <class C> C* place(C* control, int left, int top, int width, int height, Qt::Edges locks = {})
    {
        control->setGeometry(left, top, width, height);
        m_locks.setLocks(control, locks);
        return control;
    }

    void setLocks(QWidget* control, Qt::Edges locks) { m_locks.setLocks(control, locks); }

    // Sets the window's size from code, within its minimum and maximum; locked controls
    // follow at once.
    void resizeTo(int width, int height)
    {
        const QSize wanted =
            QSize(width, height).boundedTo(this->maximumSize()).expandedTo(this->minimumSize());
        this->resize(wanted);
        m_locks.follow(QSize(this->width(), this->height() - chromeHeight()));
    }

    // Changes the window's height by delta while the control keeps its place and height, then
    // locks the control to the top and bottom edges: a message that grew takes the window
    // with it, and the controls locked to the bottom follow. What the window cannot grow by
    // (its maximum, the screen's room) the control gives up, so that it ends at the window's
    // bottom as before: a message label then scrolls.
    void growAround(QWidget* control, int delta)
    {
        const int wanted = this->height() + delta;
        setLocks(control, {});
        resizeTo(this->width(), wanted);
        setLocks(control, Qt::TopEdge | Qt::BottomEdge);
        if (const int shortfall = wanted - this->height(); shortfall > 0)
            control->resize(control->width(), std::max(0, control->height() - shortfall));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == this->content() && event->type() == QEvent::Resize)
            m_locks.follow(this->content()->size());
        return Base::eventFilter(watched, event);
    }

    // The height of the menu bar above the content, when one shows.
    int chromeHeight() const
    {
        const QWidget* bar = this->menuWidget();
        return bar && bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
    }

    WindowLocks m_locks;
};

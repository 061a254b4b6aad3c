/*
 * Keeps each control with the edges it is locked to and, on follow, moves or stretches it by how
 * much the window's size changed since the last size told, starting from the constructor's size.
 */
#include "sheets/WindowLocks.h"

#include <algorithm>

void WindowLocks::setLocks(QWidget* control, Qt::Edges edges)
{
    const auto found = std::find_if(m_locks.begin(), m_locks.end(),
                                    [control](const Lock& lock) { return lock.control == control; });
    // An existing entry is updated, even to no edges; a null control is never added.
    if (found != m_locks.end())
        found->edges = edges;
    else if (control)
        m_locks.push_back({control, edges});
}

Qt::Edges WindowLocks::locks(const QWidget* control) const
{
    for (const Lock& lock : m_locks) {
        if (lock.control == control)
            return lock.edges;
    }
    return {};
}

void WindowLocks::follow(QSize windowSize)
{
    const int dw = windowSize.width() - m_size.width();
    const int dh = windowSize.height() - m_size.height();
    // Stored before the early return, so telling the same size again moves nothing.
    m_size = windowSize;
    if (dw == 0 && dh == 0)
        return;
    for (const Lock& lock : m_locks) {
        // A deleted control leaves a null entry, which is skipped.
        if (!lock.control)
            continue;
        QRect r = lock.control->geometry();
        // Locked right only, the control moves by dw; locked left and right, it stretches, never
        // below zero width. A window 40 wider moves a right-locked control 40 to the right.
        if (lock.edges.testFlag(Qt::RightEdge)) {
            if (lock.edges.testFlag(Qt::LeftEdge))
                r.setWidth(std::max(0, r.width() + dw));
            else
                r.moveLeft(r.left() + dw);
        }
        if (lock.edges.testFlag(Qt::BottomEdge)) {
            if (lock.edges.testFlag(Qt::TopEdge))
                r.setHeight(std::max(0, r.height() + dh));
            else
                r.moveTop(r.top() + dh);
        }
        lock.control->setGeometry(r);
    }
}

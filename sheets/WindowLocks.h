#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

// Controls locked to the edges of their window: a control locked to an edge keeps its
// distance to that edge when the window's size changes, from code or by the user; locked to
// two opposite edges it stretches. A window tells the locks its new size after each resize;
// telling the same size twice changes nothing, so a window may do it both where it resizes
// itself and in its resize event. Unlike the framework's edge locks, which follow the
// container's resize events, these also follow a window that lays itself out while still
// hidden (a sheet sizes its button row and its texts before it is first shown).
class WindowLocks final {
public:
    explicit WindowLocks(QSize windowSize = {}) : m_size(windowSize) {}

    // Replaces the control's locks; no edges releases it.
    void setLocks(QWidget* control, Qt::Edges edges);
    Qt::Edges locks(const QWidget* control) const;
    // Moves and sizes the locked controls by the change from the size last told.
    void follow(QSize windowSize);
    QSize size() const { return m_size; }

private:
    struct Lock {
        QPointer<QWidget> control;
        Qt::Edges edges;
    };
    QSize m_size;
    std::vector<Lock> m_locks;
};
